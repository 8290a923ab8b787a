#include "layout/Fields/GNPrinterLayoutField.h"

#include "core/Fonts/GNFont.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Foundation/PlatformException.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

// Print paging: how many pages a field needs for the set being printed, and
// how a page turns into calls of the kind's painters.

namespace {
// The font of the set's child at index, active; null without payload or
// font. A font not active yet (one read from the catalog and not shown
// since) is activated here: its faces and their metrics are known only
// then, and the pages must not depend on which fonts happened to be shown
// or printed before.
std::shared_ptr<GNFont> activeFontOfChild(const std::shared_ptr<GNSetEntry> &set, int index)
{
    const std::shared_ptr<GNFont> font = GNSetEntryData_Font::fontOfChild(set, index);
    if (font && !font->isActive()) {
        try {
            font->activate();
        } catch (const PlatformException &) {
            // Measured with what it has.
        }
    }
    return font;
}

// The faces of the set's child at index; 0 without payload or font.
int facesOfChild(const std::shared_ptr<GNSetEntry> &set, int index)
{
    const std::shared_ptr<GNFont> font = activeFontOfChild(set, index);
    return font ? std::max(0, font->numberFaces()) : 0;
}

int childCount(const std::shared_ptr<GNSetEntry> &set) { return set ? set->numberOfSetEntries() : 0; }

QList<int> rowList(const IndexSet &rows)
{
    QList<int> list;
    list.reserve(int(rows.size()));
    for (uint32_t row : rows)
        list.append(int(row));
    return list;
}

} // namespace

int GNPrinterLayoutField::usableNumberColumns() const
{
    return GNLayoutLimits::drawableColumns(mNumberColumns, imageableBounds().width());
}

namespace {
// The width of each of columns in an inner width; none where margins wider
// than the field leave no room at all.
int columnWidthIn(double width, int columns)
{
    if (columns < 1 || !(width > 0))
        return 0;
    return int(std::min(std::trunc(width / columns), double(std::numeric_limits<int>::max())));
}
} // namespace

int GNPrinterLayoutField::printedColumnWidth() const
{
    return columnWidthIn(imageableBounds().width(), usableNumberColumns());
}

int GNPrinterLayoutField::printedTextWidth() const
{
    const int columnWidth = printedColumnWidth();
    if (usableNumberColumns() < 2)
        return columnWidth;
    return std::max(0, columnWidth - std::max(0, mColumnsBorder));
}

// The items of a list in print order: every child (face 0) of the set, each
// face of every child that has a font, or each face of one child.
class GNPrinterLayoutField::ListItems
{
public:
    enum Kind { Children, AllFaces, OneFont };

    ListItems(Kind kind, const std::shared_ptr<GNSetEntry> &set, int row = 0)
        : mKind(kind), mSet(set), mChildren(childCount(set))
    {
        if (mKind == OneFont) {
            mChild = row;
            mFaces = facesOfChild(set, row);
        } else {
            mChild = 0;
            mFaces = mKind == AllFaces && mChildren > 0 ? facesOfChild(set, 0) : 0;
            settle();
        }
    }

    Kind kind() const { return mKind; }
    bool atEnd() const { return mKind == OneFont ? mFace >= mFaces : mChild >= mChildren; }
    int child() const { return mChild; }
    int face() const { return mFace; }
    void next()
    {
        if (mKind == Children)
            ++mChild;
        else
            ++mFace;
        settle();
    }
    // Starts again at that child and face.
    void moveTo(int child, int face)
    {
        if (mKind != OneFont) {
            mChild = child;
            mFaces = mKind == AllFaces && mChild < mChildren ? facesOfChild(mSet, mChild) : 0;
        }
        mFace = face;
        settle();
    }

private:
    // On to the next (child, face) that exists.
    void settle()
    {
        if (mKind != AllFaces)
            return;
        while (mChild < mChildren && mFace >= mFaces) {
            ++mChild;
            mFace = 0;
            mFaces = mChild < mChildren ? facesOfChild(mSet, mChild) : 0;
        }
    }

    Kind mKind;
    std::shared_ptr<GNSetEntry> mSet;
    int mChildren = 0;
    int mChild = 0;
    int mFace = 0;
    int mFaces = 0;
};

GNPrinterLayoutField::PrintedHeights &GNPrinterLayoutField::printedHeightsFor(const std::shared_ptr<GNSetEntry> &set) const
{
    PrintedHeights &cache = mPrintedHeights;
    // Lines break at the width the column's text is set at, so the
    // heights hold for one.
    const int columnWidth = printedTextWidth();
    if (cache.set != set.get() || cache.singleItemHeight != mSingleItemHeight || cache.columnWidth != columnWidth) {
        cache = PrintedHeights();
        cache.set = set.get();
        cache.singleItemHeight = mSingleItemHeight;
        cache.columnWidth = columnWidth;
    }
    return cache;
}

int GNPrinterLayoutField::printedItemHeight(const std::shared_ptr<GNSetEntry> &set, int childIndex,
                                            int faceIndex) const
{
    PrintedHeights &cache = printedHeightsFor(set);
    const QPair<int, int> key(childIndex, faceIndex);
    const auto found = cache.heights.constFind(key);
    if (found != cache.heights.cend())
        return *found;
    int height = mSingleItemHeight;
    try {
        activeFontOfChild(set, childIndex);
        height = std::max(mSingleItemHeight, printedItemHeightForFace(set, childIndex, faceIndex));
    } catch (const PlatformException &) {
        // A face that cannot be measured takes the height the settings give.
    }
    cache.heights.insert(key, height);
    // Measuring reads the face: a step of the print's work as well.
    LongWork::itemDone();
    return height;
}

// Lays one page of a list out from where `items` stands: column after
// column, an item stands in a column while it and the space after it fit
// (the first item of a column always stands, so a face taller than the
// column still prints, cut at the column's foot, rather than holding up the
// rest). Items step down by their height and, unless `noSpace`, the space
// between items. Calls place(child, face, rect) for each item placed, with
// the column clipped when a painter is given, the rectangle as wide as the
// clip (short of the border between columns), so that names and samples
// are fitted and cut where they are seen; answers whether any was.
// Long work is told of each item drawn (LongWork), and when it is to stop
// the page ends there and answers false.
template<class Place>
bool GNPrinterLayoutField::layOutListPage(QPainter *painter, const QRectF &inner, const std::shared_ptr<GNSetEntry> &set,
                                          ListItems &items, bool noSpace, Place place) const
{
    if (numberItemsPerColumn() <= 0)
        return false;
    const int columns = usableNumberColumns();
    const int columnWidth = columnWidthIn(inner.width(), columns);
    bool placed = false;
    for (int column = 1; column <= columns && !items.atEnd(); ++column) {
        const qreal left = inner.x() + qreal(column - 1) * columnWidth;
        const qreal clipWidth =
            std::max<qreal>(0, column < columns ? qreal(columnWidth) - mColumnsBorder : qreal(columnWidth));
        if (painter) {
            painter->save();
            painter->setClipRect(QRectF(left, inner.y(), clipWidth, inner.height()),
                                 Qt::IntersectClip);
        }
        qreal y = std::trunc(inner.y());
        qreal used = 0;
        for (bool first = true; !items.atEnd(); first = false) {
            if (LongWork::stopped()) {
                if (painter)
                    painter->restore();
                return false;
            }
            const int height = printedItemHeight(set, items.child(), items.face());
            // Summed wide: a height and a space each up to the largest int.
            const qreal step = qreal(height) + mSpaceBetweenItems;
            if (!first && used + step > inner.height())
                break;
            place(items.child(), items.face(), QRectF(left, y, clipWidth, height));
            placed = true;
            used += step;
            y += noSpace ? qreal(height) : step;
            items.next();
            // Each item drawn is a step of the print; once it is to stop,
            // the page ends here.
            if (painter && !LongWork::itemDone()) {
                painter->restore();
                return false;
            }
        }
        if (painter)
            painter->restore();
    }
    return placed;
}

int GNPrinterLayoutField::numberItemsPerColumn() const
{
    // The step summed wide, then kept within an int: a step past the
    // largest int holds no more items than one of it.
    const qint64 step = std::clamp<qint64>(qint64(mSingleItemHeight) + mSpaceBetweenItems,
                                           std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return GNLayoutLimits::drawableItemsPerColumn(imageableBounds().height(), int(step), usableNumberColumns());
}

int GNPrinterLayoutField::numberItemsViewableInView() const
{
    // Whole items per column times the columns, so every item a page
    // counts on has its place in a column.
    return numberItemsPerColumn() * usableNumberColumns();
}

int GNPrinterLayoutField::calcPageCount(const std::shared_ptr<GNSetEntry> &set, const IndexSet &selectedRows)
{
    int pages = 1;
    mPrintedHeights = PrintedHeights();
    if (mControlsPaging || mControlsPagingSingleFamily) {
        const ListItems::Kind kind = mControlsPaging ? (mListAllFaces ? ListItems::AllFaces : ListItems::Children)
                                                     : ListItems::OneFont;
        const int row = selectedRows.empty() ? -1 : int(*selectedRows.begin());
        if (kind != ListItems::OneFont || row >= 0) {
            ListItems items(kind, set, std::max(0, row));
            pages = listPagesBefore(items, set, std::numeric_limits<int>::max());
            pages = std::max(1, pages);
        }
    } else if (mListAllFaces) {
        // One page per face of each selected font; a row without a font
        // still takes its page.
        qint64 faces = 0;
        try {
            for (uint32_t row : selectedRows)
                faces += std::max(1, facesOfChild(set, int(row)));
        } catch (const PlatformException &) {
            // The count so far stands.
        }
        pages = int(std::min<qint64>(faces, std::numeric_limits<int>::max()));
    }
    mNumberPages = pages;
    return pages;
}

int GNPrinterLayoutField::indexSetEntryForPageNumber(int pageNumber, const QList<int> &selectedRows)
{
    if (selectedRows.isEmpty())
        return kNotFound;
    if (pageNumber <= 1)
        return selectedRows.first();
    // Past the selected rows there is no font to show.
    return pageNumber <= selectedRows.size() ? selectedRows.at(pageNumber - 1) : kNotFound;
}

int GNPrinterLayoutField::indexSetEntryForPageNumber(int pageNumber, const IndexSet &selectedRows)
{
    return indexSetEntryForPageNumber(pageNumber, rowList(selectedRows));
}

GNPrinterLayoutField::SingleItemPage GNPrinterLayoutField::singleItemForPage(int pageNumber,
                                                                             const std::shared_ptr<GNSetEntry> &set,
                                                                             const IndexSet &selectedRows) const
{
    SingleItemPage page;
    int remaining = pageNumber - 1;
    int position = 0;
    for (uint32_t row : selectedRows) {
        const int faces = facesOfChild(set, int(row));
        // Listing all faces, a row takes one page per face (at least one);
        // otherwise one page.
        const int span = mListAllFaces ? std::max(1, faces) : 1;
        if (remaining < span) {
            page.rowPosition = position;
            page.faceIndex = mListAllFaces ? remaining : 0;
            page.numberFaces = faces;
            return page;
        }
        remaining -= span;
        ++position;
    }
    return page;
}

void GNPrinterLayoutField::drawInViewPrint(QPainter &painter, const QRectF &pageRect, int pageNumber,
                                           const std::shared_ptr<GNSetEntry> &set, const IndexSet &selectedRows)
{
    const QRectF inner = insetByMargins(pageRect);
    if (mControlsPaging) {
        if (mListAllFaces)
            drawInViewPrintMultiPageAllFaces(painter, inner, pageNumber, set);
        else
            drawInViewPrintMultiPageSingleFace(painter, inner, pageNumber, set);
        return;
    }
    if (mControlsPagingSingleFamily) {
        drawInViewPrintMultiPageAllFacesSingleFamily(painter, inner, pageNumber, set, selectedRows);
        return;
    }

    // A single-item field draws in its bounds moved onto the page, so its
    // imageable bounds (the bounds less the margins) are the inner
    // rectangle: the margins count once, as in the editor.
    // The move is a bounds manipulation, so a field of a document leaves no
    // undo step and asks for no redraw.
    const QRectF kept = mBounds;
    const bool manipulating = !mManipulatingBounds;
    if (manipulating)
        startBoundsManipulation();
    setBounds(pageRect);
    struct RestoreBounds
    {
        GNPrinterLayoutField &field;
        QRectF bounds;
        bool manipulating;
        ~RestoreBounds()
        {
            field.setBounds(bounds);
            if (manipulating)
                field.stopBoundsManipulation();
        }
    } restore{*this, kept, manipulating};

    const QList<int> rows = rowList(selectedRows);
    const SingleItemPage item = singleItemForPage(pageNumber, set, selectedRows);
    mCurrentSelectionSetIndex = item.rowPosition < 0 ? int(rows.size()) : item.rowPosition;
    mCurrentPrintingFaceIndex = item.faceIndex;
    if (item.rowPosition < 0) {
        // Past the selection: the kind draws what does not depend on a font.
        drawInViewPrintSinglePage(painter, set, rows, pageNumber);
        return;
    }
    if (mListAllFaces) {
        if (item.faceIndex < item.numberFaces)
            drawInViewPrintSinglePageMultiFaceNew(painter, GNSetEntryData_Font::payloadOfChild(set, rows.at(item.rowPosition)), pageNumber,
                                                  item.faceIndex, set);
        return;
    }
    drawInViewPrintSinglePage(painter, set, rows, pageNumber);
}

int GNPrinterLayoutField::listPagesBefore(ListItems &items, const std::shared_ptr<GNSetEntry> &set,
                                          int pageNumber) const
{
    // Each page is laid out as it would be drawn, since items grown for
    // their face make some pages hold fewer; with the heights kept, this
    // walks the set once per page asked for.
    const QRectF inner(0, 0, imageableBounds().width(), imageableBounds().height());
    ListPageStart start;
    start.kind = items.kind();
    start.row = items.child();
    start.room = inner.size();
    start.columns = usableNumberColumns();
    start.itemsPerColumn = numberItemsPerColumn();
    start.spaceBetweenItems = mSpaceBetweenItems;
    int pages = 0;
    // Pages are printed in turn: the walk goes on from where the last one
    // started when the list, its heights and its room are the same.
    const ListPageStart &last = printedHeightsFor(set).lastPageStart;
    if (last.kind == start.kind && last.row == start.row && last.room == start.room && last.columns == start.columns
        && last.itemsPerColumn == start.itemsPerColumn && last.spaceBetweenItems == start.spaceBetweenItems
        && last.pages > 0 && last.pages < pageNumber) {
        pages = last.pages;
        items.moveTo(last.child, last.face);
    }
    while (pages + 1 < pageNumber && !items.atEnd()) {
        if (!layOutListPage(nullptr, inner, set, items, false, [](int, int, const QRectF &) {}))
            break;
        ++pages;
        start.pages = pages;
        start.child = items.child();
        start.face = items.face();
        printedHeightsFor(set).lastPageStart = start;
    }
    return pages;
}

void GNPrinterLayoutField::updateNextItemCounter(int pageNumber, const std::shared_ptr<GNSetEntry> &set)
{
    ListItems items(ListItems::Children, set);
    listPagesBefore(items, set, pageNumber);
    mNextItemCounter = items.child();
}

int GNPrinterLayoutField::updateNextItemCounterAllFaces(int pageNumber, const std::shared_ptr<GNSetEntry> &set)
{
    ListItems items(ListItems::AllFaces, set);
    listPagesBefore(items, set, pageNumber);
    mNextItemCounter = items.child();
    return items.atEnd() ? 0 : items.face();
}

int GNPrinterLayoutField::updateNextItemCounterAllFacesSingleFamily(int pageNumber,
                                                                    const std::shared_ptr<GNSetEntry> &set,
                                                                    int selectedRow)
{
    ListItems items(ListItems::OneFont, set, selectedRow);
    listPagesBefore(items, set, pageNumber);
    mNextItemCounter = 0;
    return items.face();
}

void GNPrinterLayoutField::drawInViewPrintMultiPageSingleFace(QPainter &painter, const QRectF &inner, int pageNumber,
                                                              const std::shared_ptr<GNSetEntry> &set)
{
    updateNextItemCounter(pageNumber, set);
    ListItems items(ListItems::Children, set);
    items.moveTo(mNextItemCounter, 0);
    layOutListPage(&painter, inner, set, items, false, [&](int child, int, const QRectF &rect) {
        mNextItemCounter = child;
        drawNextItemPrint(painter, child, rect, set, 0);
        ++mNextItemCounter;
    });
}

void GNPrinterLayoutField::drawInViewPrintMultiPageAllFaces(QPainter &painter, const QRectF &inner, int pageNumber,
                                                            const std::shared_ptr<GNSetEntry> &set)
{
    const int face = updateNextItemCounterAllFaces(pageNumber, set);
    ListItems items(ListItems::AllFaces, set);
    items.moveTo(mNextItemCounter, face);
    // Faces follow each other at their height, without the space between
    // items.
    layOutListPage(&painter, inner, set, items, true, [&](int child, int itemFace, const QRectF &rect) {
        mNextItemCounter = child;
        drawNextItemPrint(painter, child, rect, set, itemFace);
    });
}

void GNPrinterLayoutField::drawInViewPrintMultiPageAllFacesSingleFamily(QPainter &painter, const QRectF &inner,
                                                                        int pageNumber,
                                                                        const std::shared_ptr<GNSetEntry> &set,
                                                                        const IndexSet &selectedRows)
{
    if (selectedRows.empty())
        return;
    const int row = int(*selectedRows.begin());
    const int face = updateNextItemCounterAllFacesSingleFamily(pageNumber, set, row);
    ListItems items(ListItems::OneFont, set, row);
    items.moveTo(row, face);
    layOutListPage(&painter, inner, set, items, false, [&](int child, int itemFace, const QRectF &rect) {
        drawNextItemPrint(painter, child, rect, set, itemFace);
    });
}

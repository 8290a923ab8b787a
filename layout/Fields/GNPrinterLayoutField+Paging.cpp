#include "layout/Fields/GNPrinterLayoutField.h"

#include "core/Fonts/GNFont.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "platform/PlatformException.h"

#include <QPainter>
#include <cmath>

// Print paging: how many pages a field needs for the set being printed, and
// how a page turns into calls of the kind's painters.

namespace {
std::shared_ptr<GNSetEntryData_Font> fontPayload(const std::shared_ptr<GNSetEntry> &set, int index)
{
    const auto child = set ? set->setEntryAtIndex(index) : nullptr;
    return child ? std::dynamic_pointer_cast<GNSetEntryData_Font>(child->setEntryData()) : nullptr;
}

// The faces of the set's child at index; 0 without payload or font.
int facesOfChild(const std::shared_ptr<GNSetEntry> &set, int index)
{
    const auto payload = fontPayload(set, index);
    return payload && payload->font() ? std::max(0, payload->font()->numberFaces()) : 0;
}

int childCount(const std::shared_ptr<GNSetEntry> &set) { return set ? set->numberOfSetEntries() : 0; }

int pagesFor(int total, int perPage)
{
    if (perPage <= 0)
        return 1;
    return std::max(1, (total + perPage - 1) / perPage);
}

QList<int> rowList(const IndexSet &rows)
{
    QList<int> list;
    list.reserve(int(rows.size()));
    for (uint32_t row : rows)
        list.append(int(row));
    return list;
}

// Runs body for each column of the inner rectangle, clipped to the column
// less the gap (except in the last), with the column's left edge and width.
template<class Body>
void forEachColumn(QPainter &painter, const QRectF &inner, int columns, int gap, Body body)
{
    const int columnWidth = columns > 0 ? int(inner.width() / columns) : 0;
    for (int column = 1; column <= columns; ++column) {
        const qreal left = inner.x() + (column - 1) * columnWidth;
        const qreal clipWidth = column < columns ? columnWidth - gap : columnWidth;
        painter.save();
        painter.setClipRect(QRectF(left, inner.y(), std::max<qreal>(0, clipWidth), inner.height()), Qt::IntersectClip);
        body(left, qreal(columnWidth));
        painter.restore();
    }
}
} // namespace

int GNPrinterLayoutField::usableNumberColumns() const
{
    return GNLayoutLimits::drawableColumns(mNumberColumns, imageableBounds().width());
}

int GNPrinterLayoutField::numberItemsPerColumn() const
{
    return GNLayoutLimits::drawableItemsPerColumn(imageableBounds().height(), mSingleItemHeight + mSpaceBetweenItems,
                                                  usableNumberColumns());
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
    if (mControlsPaging) {
        int total = 0;
        if (mListAllFaces) {
            for (int i = 0; i < childCount(set); ++i)
                total += facesOfChild(set, i);
        } else {
            total = childCount(set);
        }
        pages = pagesFor(total, numberItemsViewableInView());
    } else if (mControlsPagingSingleFamily) {
        const int total = selectedRows.empty() ? 0 : facesOfChild(set, int(*selectedRows.begin()));
        pages = pagesFor(total, numberItemsViewableInView());
    } else if (mListAllFaces) {
        // One page per face of each selected font; a row without a font
        // still takes its page.
        pages = 0;
        try {
            for (uint32_t row : selectedRows)
                pages += std::max(1, facesOfChild(set, int(row)));
        } catch (const PlatformException &) {
            // The count so far stands.
        }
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
    const QRectF inner(pageRect.x() + mLeftMargin, pageRect.y() + mTopMargin,
                       pageRect.width() - (mLeftMargin + mRightMargin), pageRect.height() - (mTopMargin + mBottomMargin));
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
            drawInViewPrintSinglePageMultiFaceNew(painter, fontPayload(set, rows.at(item.rowPosition)), pageNumber,
                                                  item.faceIndex, set);
        return;
    }
    drawInViewPrintSinglePage(painter, set, rows, pageNumber);
}

void GNPrinterLayoutField::updateNextItemCounter(int pageNumber, const std::shared_ptr<GNSetEntry> &)
{
    mNextItemCounter = std::max(0, pageNumber - 1) * numberItemsViewableInView();
}

int GNPrinterLayoutField::updateNextItemCounterAllFaces(int pageNumber, const std::shared_ptr<GNSetEntry> &set)
{
    long long before = (long long)std::max(0, pageNumber - 1) * numberItemsViewableInView();
    mNextItemCounter = 0;
    const int children = childCount(set);
    for (int child = 0; child < children; ++child) {
        const int faces = facesOfChild(set, child);
        if (before < faces) {
            mNextItemCounter = child;
            return int(before);
        }
        before -= faces;
    }
    mNextItemCounter = children;
    return 0;
}

int GNPrinterLayoutField::updateNextItemCounterAllFacesSingleFamily(int pageNumber, const std::shared_ptr<GNSetEntry> &,
                                                                    int)
{
    mNextItemCounter = 0;
    return std::max(0, pageNumber - 1) * numberItemsViewableInView();
}

void GNPrinterLayoutField::drawInViewPrintMultiPageSingleFace(QPainter &painter, const QRectF &inner, int pageNumber,
                                                              const std::shared_ptr<GNSetEntry> &set)
{
    updateNextItemCounter(pageNumber, set);
    const int perColumn = numberItemsPerColumn();
    const int children = childCount(set);
    forEachColumn(painter, inner, usableNumberColumns(), mColumnsBorder, [&](qreal left, qreal width) {
        qreal y = std::trunc(inner.y());
        for (int i = 0; i < perColumn && mNextItemCounter < children; ++i) {
            drawNextItemPrint(painter, mNextItemCounter, QRectF(left, y, width, mSingleItemHeight), set, 0);
            ++mNextItemCounter;
            y += mSingleItemHeight + mSpaceBetweenItems;
        }
    });
}

void GNPrinterLayoutField::drawInViewPrintMultiPageAllFaces(QPainter &painter, const QRectF &inner, int pageNumber,
                                                            const std::shared_ptr<GNSetEntry> &set)
{
    int face = updateNextItemCounterAllFaces(pageNumber, set);
    const int perColumn = numberItemsPerColumn();
    const int children = childCount(set);
    int faces = mNextItemCounter < children ? facesOfChild(set, mNextItemCounter) : 0;
    // Moves to the next (child, face) that exists; false when none is left.
    auto settle = [&]() {
        while (mNextItemCounter < children && face >= faces) {
            ++mNextItemCounter;
            face = 0;
            faces = mNextItemCounter < children ? facesOfChild(set, mNextItemCounter) : 0;
        }
        return mNextItemCounter < children;
    };
    forEachColumn(painter, inner, usableNumberColumns(), mColumnsBorder, [&](qreal left, qreal width) {
        qreal y = std::trunc(inner.y());
        for (int i = 0; i < perColumn && settle(); ++i) {
            const QRectF item(left, y, width, mSingleItemHeight);
            if (item.bottom() <= inner.bottom())
                drawNextItemPrint(painter, mNextItemCounter, item, set, face);
            ++face;
            y += mSingleItemHeight;
        }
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
    const int total = facesOfChild(set, row);
    int face = updateNextItemCounterAllFacesSingleFamily(pageNumber, set, row);
    const int perColumn = numberItemsPerColumn();
    forEachColumn(painter, inner, usableNumberColumns(), mColumnsBorder, [&](qreal left, qreal width) {
        qreal y = std::trunc(inner.y());
        for (int i = 0; i < perColumn && face < total; ++i, ++face) {
            drawNextItemPrint(painter, row, QRectF(left, y, width, mSingleItemHeight), set, face);
            y += mSingleItemHeight + mSpaceBetweenItems;
        }
    });
}

#include "layout/Printing/GNPrinterLayoutPrintingView.h"

#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Foundation/PlatformException.h"

#include <QDebug>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

// The layout's fields: reading the layers, counting pages, drawing a page.

std::optional<GNPrinterLayoutPrintingView::LayerList>
GNPrinterLayoutPrintingView::layoutFieldsFromDrawDocumentDictionary(const QVariantMap &dictionary)
{
    const QVariant list = dictionary.value(kLayersListKey);
    if (list.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    LayerList layers;
    for (const QVariant &entry : list.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        try {
            if (auto layer = GNPrinterLayoutLayoutLayer::layoutLayerWithPropertyListRepresentation(entry.toMap()))
                layers.append(layer);
        } catch (const PlatformException &e) {
            qWarning().noquote() << "A layer of a layout could not be read:" << e.reason();
        }
    }
    return layers;
}

GNPrinterLayoutPrintingView::FieldList GNPrinterLayoutPrintingView::firstLayerFields(const LayerList &layers)
{
    return layers.isEmpty() ? FieldList() : layers.first()->layoutFields();
}

IndexSet GNPrinterLayoutPrintingView::rowsFor(const GNPrinterLayoutField &field)
{
    // A field that prints a page per selected font prints the fonts chosen,
    // never the row the list selected by itself on showing the set; a field
    // that pages one family starts at the selected row, whoever chose it.
    GNSetsManager &sets = GNSetsManager::sharedInstance();
    return field.controlsPagingSingleFamily() ? sets.selectedEntryFonts() : sets.printedEntryFonts();
}

void GNPrinterLayoutPrintingView::calcPageCount()
{
    try {
        GNSetsManager &sets = GNSetsManager::sharedInstance();
        const auto set = sets.selectedSetEntry();
        // The largest count a paging field reports; a field that does not
        // page shows one selected row per page, so then the selected rows
        // count too. The order of the fields does not matter.
        // A field that only numbers the pages counts as such only in a
        // layout of nothing else.
        uint32_t count = 0;
        bool anyNonPaging = false;
        bool anyCounted = false;
        for (auto it = mLayoutFields.crbegin(); it != mLayoutFields.crend(); ++it) {
            const auto &field = *it;
            if (field->controlsPaging() || field->listAllFaces()) {
                const IndexSet rows = rowsFor(*field);
                count = std::max<uint32_t>(count, uint32_t(std::max(0, field->calcPageCount(set, rows))));
                anyCounted = true;
            } else if (field->showsSelectedFontPerPage()) {
                anyNonPaging = true;
                anyCounted = true;
            }
        }
        if (anyNonPaging || (!anyCounted && !mLayoutFields.isEmpty()))
            count = std::max<uint32_t>(count, uint32_t(sets.printedEntryFonts().size()));
        // A count stopped part way says nothing of the pages: none is
        // printed until they are counted whole.
        mPagesCounted = !LongWork::stopped();
        setNumberOfPages(mPagesCounted ? count : 0);
        weighDocument();
    } catch (const PlatformException &e) {
        qWarning().noquote() << "The pages could not be counted:" << e.reason();
    }
}

void GNPrinterLayoutPrintingView::weighDocument()
{
    mDocumentGlyphs = 0;
    mCostliestKind.clear();
    mCostliestKindFields = 0;
    if (mNumPages == 0)
        return;
    // The glyphs of each kind of field, in the order the kinds come.
    QStringList kinds;
    QList<qint64> kindGlyphs;
    QList<int> kindFields;
    for (const auto &field : std::as_const(mLayoutFields)) {
        const qint64 fieldGlyphs = field->printedGlyphsEstimate(int(std::min<uint32_t>(mNumPages, INT_MAX)));
        mDocumentGlyphs += fieldGlyphs;
        const QString kind = field->kindName();
        qsizetype at = kinds.indexOf(kind);
        if (at < 0) {
            at = kinds.size();
            kinds.append(kind);
            kindGlyphs.append(0);
            kindFields.append(0);
        }
        kindGlyphs[at] += fieldGlyphs;
        ++kindFields[at];
    }
    if (kinds.isEmpty())
        return;
    const qsizetype most = std::max_element(kindGlyphs.cbegin(), kindGlyphs.cend()) - kindGlyphs.cbegin();
    mCostliestKind = kinds.at(most);
    mCostliestKindFields = kindFields.at(most);
}

qint64 GNPrinterLayoutPrintingView::documentWork() const
{
    return mDocumentGlyphs > WorkMeter::kPastAnyBudget / WorkMeter::kUnitsPerGlyph
        ? WorkMeter::kPastAnyBudget
        : mDocumentGlyphs * WorkMeter::kUnitsPerGlyph;
}

QString GNPrinterLayoutPrintingView::documentOverBudget(int first, int last) const
{
    if (mNumPages == 0)
        return {};
    first = std::max(1, first);
    last = std::min<qint64>(last <= 0 ? mNumPages : last, mNumPages);
    if (first > last)
        return {};
    // A range of pages takes its share of the work.
    const double share = double(last - first + 1) / double(mNumPages);
    if (double(documentWork()) * share <= double(kDocumentWork))
        return {};
    const QString field = mCostliestKindFields == 1 ? QStringLiteral("field") : QStringLiteral("fields");
    return QStringLiteral("The layout is too costly to print: over %1 pages, its %2 %3 would set about %4 million "
                          "characters, more than one print may have. Print fewer fonts or pages at a time, or give "
                          "the %3 less text or fewer items.")
        .arg(last - first + 1)
        .arg(mCostliestKind, field)
        .arg(std::max<qint64>(1, qint64(std::llround(double(mDocumentGlyphs) * share / 1e6))));
}

void GNPrinterLayoutPrintingView::drawRect(QPainter *painter, const QRectF &rect)
{
    if (!painter || rect.height() <= 0)
        return;
    try {
        const int pageNumber = int(rect.y() / rect.height() + 1.0);
        GNSetsManager &sets = GNSetsManager::sharedInstance();
        mFieldOverBudget.clear();
        // Counted in work, so the same page stops at the same field on any
        // machine; a list field asks between its items, so one field
        // cannot run far past it either.
        const GNLayoutLimits::DrawBudget budget(GNLayoutLimits::pageWork());
        const LongWork::Scope withinBudget([&budget] { return !budget.spent(); });
        for (auto it = mLayoutFields.crbegin(); it != mLayoutFields.crend(); ++it) {
            // A print being stopped draws no more of the page.
            if (LongWork::stopped())
                break;
            const auto &field = *it;
            const QRectF moved = field->bounds().translated(rect.topLeft());
            if (!moved.intersects(rect))
                continue;
            painter->save();
            try {
                field->drawInViewPrint(*painter, moved, pageNumber, sets.selectedSetEntry(), rowsFor(*field));
            } catch (const PlatformException &e) {
                qWarning().noquote() << "A field could not be printed:" << e.reason();
            }
            painter->restore();
            if (budget.spent()) {
                // The print stops at this page: what is left is not drawn.
                mFieldOverBudget = field->kindName();
                break;
            }
            // A field drawn is a step of the print (a list field has told of
            // each of its items as well).
            LongWork::itemDone();
        }
    } catch (const PlatformException &e) {
        qWarning().noquote() << "A page could not be printed:" << e.reason();
    }
}

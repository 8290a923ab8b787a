#include "layout/Printing/GNPrinterLayoutPrintingView.h"

#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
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
    } catch (const PlatformException &e) {
        qWarning().noquote() << "The pages could not be counted:" << e.reason();
    }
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
        // The page's pictures are weighed from their headers first: those
        // past its work are left out undecoded, and the rest prints.
        FieldList onPage;
        for (auto it = mLayoutFields.crbegin(); it != mLayoutFields.crend(); ++it) {
            if ((*it)->bounds().translated(rect.topLeft()).intersects(rect))
                onPage.append(*it);
        }
        GNPrintPagewrightImage::leaveOutPicturesPastWork(*painter, onPage, GNLayoutLimits::pageWork());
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

#pragma once

#include "../Documents/EditorTestSupport.h"

#include "editor/UI/GNPrinterLayoutFieldView.h"

#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <memory>

namespace EditorTestSupport {

// The document's layout with its first field only, of a kind no version
// places (as a later one might copy it).
inline QVariantMap layoutOfUnknownKind(const GNPrintPagewrightDocument &document)
{
    QVariantMap dict = document.drawDocumentDictionaryForLayers(false);
    QVariantMap layer = dict.value(QStringLiteral("LayoutLayersList")).toList().first().toMap();
    QVariantMap field = layer.value(QStringLiteral("LayoutFieldsList")).toList().first().toMap();
    field.insert(QStringLiteral("Class"), QStringLiteral("QFile"));
    layer.insert(QStringLiteral("LayoutFieldsList"), QVariantList{field});
    dict.insert(QStringLiteral("LayoutLayersList"), QVariantList{layer});
    return dict;
}

} // namespace EditorTestSupport

// A page view showing a new document, nothing selected anywhere.
class PageViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GNSelectedLayoutFieldManager::defaultManager().reset();
        mDocument = GNPrintPagewrightDocument::make();
        mView = std::make_unique<GNPrinterLayoutFieldView>();
        mView->setDocument(mDocument);
    }
    std::shared_ptr<GNPrinterLayoutLayoutLayer> layer() const { return mDocument->currentLayoutLayer(); }

    std::shared_ptr<GNPrintPagewrightDocument> mDocument;
    std::unique_ptr<GNPrinterLayoutFieldView> mView;
};

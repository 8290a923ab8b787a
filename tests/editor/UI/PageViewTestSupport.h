#pragma once

#include "../Documents/EditorTestSupport.h"

#include "editor/UI/GNPrinterLayoutFieldView.h"

#include <gtest/gtest.h>

#include <memory>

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

#pragma once

#include "editor/Application/GNPrintPagewrightAppController.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/Documents/GNPrintPagewrightWindowController.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Pagewright with one untitled document in its window, the person's
// answers given through the seam (an unexpected question fails the test),
// and a folder for the files the test writes. Every window is closed
// without saving at the end.
class DocumentWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        GNLayoutPictureReader::clearShared();
        GNSelectedLayoutFieldManager::defaultManager().reset();
        mWindow = mApp.openUntitledDocument();
        ASSERT_TRUE(mWindow);
        mDocument = mWindow->document();
    }
    void TearDown() override
    {
        for (auto *window : mApp.windows()) {
            window->document()->markSaved();
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString path(const QString &name) const { return mTemp.filePath(name); }

    QTemporaryDir mTemp;
    GNPrintPagewrightAppController mApp;
    ScriptedUserInteraction mResponder{[](const QString &m) { ADD_FAILURE() << m.toStdString(); }};
    GNPrintPagewrightWindowController *mWindow = nullptr;
    std::shared_ptr<GNPrintPagewrightDocument> mDocument;
};

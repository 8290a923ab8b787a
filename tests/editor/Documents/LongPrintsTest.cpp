// A print or an export of a layout whose pictures take long to draw: the
// windows repaint meanwhile, a progress panel shows once it has run a
// moment, and its Cancel stops the work, nothing written, nothing told, the
// layout as it was. Scripts read the layout meanwhile and change nothing.

#include "DBusTestSupport.h"
#include "DocumentWindowFixture.h"
#include "EditorTestSupport.h"
#include "PdfPictureFixtures.h"
#include "TestSupport.h"

#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Pictures/GNPdfPictureProcess.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const char *const kBusChild = "GN_LONG_PRINTS_DBUS_CHILD";

class LongPrints : public DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A tiling of a hundredth of a point draws till its helper's limit:
        // far longer than the panel waits before it shows.
        mPicture = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
        mPicture->setBounds(QRectF(72, 72, 216, 216));
        const GNLayoutPictureReader::Picture read = GNLayoutPictureReader::checkData(PdfPictureFixtures::tilingPattern());
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        mPicture->setPicture(read);
        mDocument->currentLayoutLayer()->insertLayoutField(mPicture, 0);
        mDocument->markSaved();
    }

    // Triggers the menu action, the print panel (if it comes) answered with
    // file, and calls whileWorking at each turn of the event loop the
    // progress panel shows in, till it answers true: then presses Cancel.
    // How many turns there were.
    int runAndCancel(const char *action, const QString &file, const std::function<bool()> &whileWorking)
    {
        int turns = 0;
        bool cancelled = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (EditorTestSupport::answerPrintPanel(modal, file))
                return;
            auto *progress = qobject_cast<QProgressDialog *>(modal);
            if (!progress || cancelled)
                return;
            ++turns;
            if (whileWorking()) {
                cancelled = true;
                progress->cancel();
            }
        });
        watch.start();
        mWindow->action(action)->trigger();
        EXPECT_TRUE(cancelled) << "the progress panel was never seen";
        return turns;
    }

    std::shared_ptr<GNPrintPagewrightImage> mPicture;
};

} // namespace

TEST_F(LongPrints, ThePanelsCancelStopsAPrintOrAnExportWhileTheWindowRepaints)
{
    const GNPdfPictureProcess::ScopedHelperLimit limit(60);
    struct Case
    {
        const char *action;
        QString file;
        // Asked for through the seam: the save panel of an export.
        bool savePanel;
    };
    const Case cases[] = {
        {"actionPrint", path(QStringLiteral("printed.pdf")), false},
        {"actionExportPDF", path(QStringLiteral("exported.pdf")), true},
        {"actionExportTIFF", path(QStringLiteral("exported.tiff")), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        if (c.savePanel)
            mResponder.answerChooseSaveFile(c.file);
        const qsizetype asked = mResponder.asked().size();
        int turns = 0;
        // Cancel pressed once the panel has been seen a few times.
        EXPECT_GE(runAndCancel(c.action, c.file, [&turns] { return ++turns == 5; }), 5);
        mResponder.verify();
        // Nothing written, nothing told, and the picture stays: stopped,
        // not refused.
        EXPECT_FALSE(QFile::exists(c.file));
        EXPECT_EQ(mResponder.asked().size(), asked + (c.savePanel ? 1 : 0));
        EXPECT_FALSE(mPicture->isPictureMissing()) << mPicture->missingPictureReason().toStdString();
        EXPECT_FALSE(mDocument->isModified());
    }
}

TEST_F(LongPrints, ScriptsReadButChangeNothingWhileALayoutPrints)
{
    if (!DBusTestSupport::isPrivateBusRun(kBusChild)) {
        DBusTestSupport::rerunUnderPrivateBus(kBusChild,
                                              QStringLiteral("LongPrints.ScriptsReadButChangeNothingWhileALayoutPrints"));
        return;
    }
    const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
    if (gdbus.isEmpty())
        GTEST_FAIL() << "gdbus is not installed (scripts/install-deps.sh installs it)";
    mApp.startScripting();
    const GNPdfPictureProcess::ScopedHelperLimit limit(60);
    const auto call = [&gdbus](const QString &method, const QStringList &arguments, int *exitCode) {
        return DBusTestSupport::runServing(
            gdbus,
            QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                        QStringLiteral("org.glyphnest.Pagewright"), QStringLiteral("--object-path"),
                        QStringLiteral("/Scripting"), QStringLiteral("--method"),
                        QStringLiteral("org.glyphnest.Scripting.") + method}
                + arguments,
            exitCode);
    };
    const QString field = QStringLiteral("orderedDocuments[0]/orderedLayoutFields[0]");
    QString read;
    QString changed;
    int readExit = -1;
    int changeExit = -1;
    runAndCancel("actionPrint", path(QStringLiteral("printed.pdf")), [&] {
        read = call(QStringLiteral("Get"), {field, QStringLiteral("xPosition")}, &readExit);
        changed = call(QStringLiteral("Set"), {field, QStringLiteral("xPosition"), QStringLiteral("<300.0>")},
                       &changeExit);
        return true;
    });
    EXPECT_EQ(readExit, 0) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("72"))) << read.toStdString();
    EXPECT_NE(changeExit, 0);
    EXPECT_TRUE(changed.contains(GNPrintPagewrightAppController::kPrintingBusyText)) << changed.toStdString();
    EXPECT_EQ(mPicture->bounds().x(), 72);
    // Once the print has ended, scripts change the layout again.
    const QString after = call(QStringLiteral("Set"), {field, QStringLiteral("xPosition"), QStringLiteral("<300.0>")},
                               &changeExit);
    EXPECT_EQ(changeExit, 0) << after.toStdString();
    EXPECT_EQ(mPicture->bounds().x(), 300);
}

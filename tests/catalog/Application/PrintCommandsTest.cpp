// The print commands of the catalog: which default layout a job takes,
// what a panel-less job answers when it cannot print, and the print panel
// with the layout chooser's tab.

#include "AppTestSupport.h"
#include "FaceGate.h"
#include "PdfPictureFixtures.h"

#include "UnforeseenFailures.h"
#include "WriteFaults.h"
#include "core/Misc/Base64.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "layout/Printing/GNChoosePrinterLayoutManager.h"
#include "layout/Printing/GNPrintProgressPanel.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "layout/Printing/GNShippedLayouts.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Printing/PdfFileOutput.h"
#include "platform/Printing/PrintInfo.h"
#include "platform/Printing/PrintScratchFolder.h"
#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Scripting/ScriptingService.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QPrintDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <utility>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class PrintCommands : public AppControllerTest
{
protected:
    void SetUp() override
    {
        AppControllerTest::SetUp();
        GNChoosePrinterLayoutManager::resetSharedInstance();
        QDir().mkpath(temp(QStringLiteral("Resources")));
        GNChoosePrinterLayoutManager::setResourceFolder(temp(QStringLiteral("Resources")));
        PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    }
    void TearDown() override
    {
        GNChoosePrinterLayoutManager::resetSharedInstance();
        GNChoosePrinterLayoutManager::setResourceFolder(QString());
        PrintInfo::setPrinterAvailableOverride(std::nullopt);
        AppControllerTest::TearDown();
    }
    QString someFile(const QString &relative)
    {
        writeFile(temp(relative), QByteArray("no layout"));
        return temp(relative);
    }
    static void setDefaultLayout(const QString &key, const QString &path)
    {
        GNPreferences *preferences = GNPreferences::sharedInstance();
        preferences->displayedValues().insert(
            key, path.isEmpty() ? QString(QLatin1String("")) : Base64::encodeBase64(AliasRecord::fromPath(path).data()));
        preferences->commitDisplayedValues();
    }
    // The print's progress panel, shown or not yet.
    static QProgressDialog *progressPanel()
    {
        QProgressDialog *panel = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<QProgressDialog *>(window))
                panel = progress;
        return panel;
    }
    // The shipped layouts among the resources, a set of 80 faces selected
    // and an older PDF at stopped.pdf: a print long enough to be stopped
    // while its document is finished. Answers the font list layout.
    QString eightyFacesOverAnOlderPdf()
    {
        EXPECT_TRUE(GNShippedLayouts::writeAll(temp(QStringLiteral("Resources"))));
        QStringList fonts;
        for (int i = 0; i < 40; ++i)
            fonts << QStringLiteral("fonts/GnfixSans.ttf") << QStringLiteral("fonts/GnfixSerif.otf");
        selectSet(fonts, {});
        writeFile(temp(QStringLiteral("stopped.pdf")), QByteArray("%PDF an earlier print"));
        return temp(QStringLiteral("Resources/Font List.gnly"));
    }
    // Started with the shipped layouts among the resources and no printer:
    // the print panel offers a PDF file in the home folder, the temporary
    // one (the caller puts HOME back).
    GNAppController &startPrintingToPdfFromHome()
    {
        qputenv("HOME", temp().toLocal8Bit());
        PrintInfo::setPrinterAvailableOverride(false);
        GNAppController &controller = start();
        EXPECT_TRUE(GNShippedLayouts::writeAll(temp(QStringLiteral("Resources"))));
        GNChoosePrinterLayoutManager::resetSharedInstance();
        return controller;
    }
    // Clicks the progress panel's Cancel button.
    static void clickCancel(QProgressDialog &panel)
    {
        for (QPushButton *button : panel.findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Cancel"))
                button->click();
    }
    // A layout of one list field, a page tall, printing each font with the
    // sample given.
    static QByteArray sampleListLayout(const QString &sample)
    {
        const QVariantMap list{{QStringLiteral("Class"), QStringLiteral("FontListWithTextBlock")},
                               {QStringLiteral("Bounds"), QStringLiteral("{{36, 36}, {540, 720}}")},
                               {QStringLiteral("TextText"), sample}};
        const QVariantMap layer{{QStringLiteral("LayoutLayerName"), QStringLiteral("Layer 1")},
                                {QStringLiteral("LayoutFieldsList"), QVariantList{list}}};
        return PropertyList::writeOpenStep(QVariantMap{{QStringLiteral("LayoutLayersList"), QVariantList{layer}}});
    }
    static QString sampleOf(qsizetype units)
    {
        QString sample;
        while (sample.size() < units)
            sample += QStringLiteral("Sphinx of black quartz, judge my vow. ");
        return sample;
    }
    static std::shared_ptr<GNSetEntry> selectSet(const QStringList &fonts, const IndexSet &rows)
    {
        const auto userSets = category(GNAppController::kUserSetsName);
        auto set = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(QStringLiteral("Print me")), userSets);
        userSets->addSetEntry(set);
        for (const QString &relative : fonts) {
            auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(TestSupport::fixturePath(relative)), false);
            GNFontFilesManager::sharedInstance().addFont(file);
            set->addSetEntry(GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(GNFont::initWithFontFile(file)), set));
        }
        GNSetsManager::sharedInstance().setSelectedSetEntry(set);
        GNSetsManager::sharedInstance().setSelectedEntryFonts(rows);
        return set;
    }
};

TEST_F(PrintCommands, DefaultLayoutFollowsTheSelectionAndThePreferences)
{
    start();
    const QString single = someFile(QStringLiteral("single.gnly"));
    const QString list = someFile(QStringLiteral("list.gnly"));
    selectSet({QStringLiteral("fonts/GnfixSans.ttf")}, {});
    struct Row
    {
        bool rowsSelected;
        bool singleSet;
        bool listSet;
        const char *expected; // file name, or null for none found
    };
    const Row rows[] = {
        {true, true, true, "single.gnly"},
        {true, true, false, "single.gnly"},
        // The single-face preference's empty built-in value means none is
        // chosen: the list layout is used.
        {true, false, true, "list.gnly"},
        {true, false, false, nullptr},
        {false, true, true, "list.gnly"},
        {false, false, true, "list.gnly"},
        {false, true, false, nullptr},
        {false, false, false, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.rowsSelected << row.singleSet << row.listSet);
        GNSetsManager::sharedInstance().setSelectedEntryFonts(row.rowsSelected ? IndexSet{0} : IndexSet{});
        setDefaultLayout(GNAppController::kDefaultSingleFaceLayoutKey, row.singleSet ? single : QString());
        setDefaultLayout(GNAppController::kDefaultListLayoutKey, row.listSet ? list : QString());
        const auto layout = GNAppController::chooseDefaultLayout();
        if (!row.expected) {
            EXPECT_EQ(layout, nullptr);
            continue;
        }
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(QFileInfo(layout->getPath()).fileName(), QLatin1String(row.expected));
    }
    // A preference whose file has gone finds nothing.
    setDefaultLayout(GNAppController::kDefaultListLayoutKey, list);
    GNSetsManager::sharedInstance().setSelectedEntryFonts({});
    QFile::remove(list);
    EXPECT_EQ(GNAppController::chooseDefaultLayout(), nullptr);
}

TEST_F(PrintCommands, DefaultLayoutJobWithoutADefaultSaysSoWithoutAnAlert)
{
    GNAppController &controller = start();
    selectSet({QStringLiteral("fonts/GnfixSans.ttf")}, {0});
    const auto result = controller.printDocumentWithDefaultLayout(temp(QStringLiteral("out.pdf")));
    EXPECT_FALSE(result.printed);
    EXPECT_TRUE(result.problem.contains(QStringLiteral("One of the default layouts could not be found.")));
    EXPECT_FALSE(QFileInfo::exists(temp(QStringLiteral("out.pdf"))));
    EXPECT_TRUE(mResponder->asked().isEmpty());
}

TEST_F(PrintCommands, PanelLessJobsSayWhyTheyPrintNothing)
{
    GNAppController &controller = start();
    selectSet({QStringLiteral("fonts/GnfixSans.ttf")}, {});
    const QString bad = someFile(QStringLiteral("bad.gnly"));
    const QString pdf = temp(QStringLiteral("out.pdf"));

    GNSetsPrinterLayoutRef layout;
    layout.setPath(bad);
    auto result = controller.printDocumentWithLayout(layout, pdf);
    EXPECT_FALSE(result.printed);
    EXPECT_TRUE(result.problem.contains(bad)) << result.problem.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));

    GNSetsPrinterLayoutRef missing;
    missing.setPath(temp(QStringLiteral("gone.gnly")));
    result = controller.printDocumentWithLayout(missing, pdf);
    EXPECT_TRUE(result.problem.contains(temp(QStringLiteral("gone.gnly")))) << result.problem.toStdString();

    // Without a printer and without a file there is nowhere to print.
    PrintInfo::setPrinterAvailableOverride(false);
    const QString good = someFile(QStringLiteral("Resources/Empty.gnly"));
    writeFile(good, QByteArray("{ LayoutLayersList = (); }"));
    GNSetsPrinterLayoutRef empty;
    empty.setPath(good);
    result = controller.printDocumentWithLayout(empty);
    EXPECT_FALSE(result.printed);
    EXPECT_TRUE(result.problem.contains(QStringLiteral("No printer is available"))) << result.problem.toStdString();

    // A layout with no layer has no pages: nothing is written.
    result = controller.printDocumentWithLayout(empty, pdf);
    EXPECT_FALSE(result.printed);
    EXPECT_EQ(result.pages, 0);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(PrintCommands, PrintOpensThePanelWithTheLayoutTabAndTheDefaultLayout)
{
    GNAppController &controller = start();
    someFile(QStringLiteral("Resources/First.gnly"));
    const QString single = someFile(QStringLiteral("single.gnly"));
    setDefaultLayout(GNAppController::kDefaultSingleFaceLayoutKey, single);
    selectSet({QStringLiteral("fonts/GnfixSans.ttf")}, {0});

    EXPECT_TRUE(controller.validateMenuItem(controller.printAction()));
    EXPECT_TRUE(controller.validateMenuItem(controller.pageSetupAction()));
    controller.printAction()->trigger();
    GNPrinterLayoutPrintOperation *operation = controller.runningPrintOperation();
    ASSERT_TRUE(operation);
    QPrintDialog *panel = operation->printPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    auto *popup = panel->findChild<QComboBox *>(QStringLiteral("mPrinterLayoutsPopUp"));
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->count(), 3);
    // The default single-face layout replaced the chooser's first one.
    ASSERT_TRUE(operation->view()->lastLoadError());
    EXPECT_EQ(operation->view()->lastLoadError()->path, single);

    // Cancelled: the user hears that the layout could not be read.
    mResponder->answerAlert(QStringLiteral("OK"), single);
    panel->reject();
    EXPECT_EQ(controller.runningPrintOperation(), nullptr);
}

TEST_F(PrintCommands, PrintWithOnlyAListLayoutChosenUsesIt)
{
    // Selecting a set selects its first row; the single-face preference
    // stays at its built-in empty value.
    GNAppController &controller = start();
    someFile(QStringLiteral("Resources/First.gnly"));
    const QString list = someFile(QStringLiteral("list.gnly"));
    setDefaultLayout(GNAppController::kDefaultSingleFaceLayoutKey, QString());
    setDefaultLayout(GNAppController::kDefaultListLayoutKey, list);
    selectSet({QStringLiteral("fonts/GnfixSans.ttf")}, {0});

    controller.printAction()->trigger();
    GNPrinterLayoutPrintOperation *operation = controller.runningPrintOperation();
    ASSERT_TRUE(operation);
    ASSERT_TRUE(operation->view()->lastLoadError());
    EXPECT_EQ(operation->view()->lastLoadError()->path, list);
    mResponder->answerAlert(QStringLiteral("OK"), list);
    operation->printPanel()->reject();
    EXPECT_EQ(controller.runningPrintOperation(), nullptr);

    // Printing with the default layout finds it too.
    const auto result = controller.printDocumentWithDefaultLayout(temp(QStringLiteral("out.pdf")));
    EXPECT_TRUE(result.problem.contains(list)) << result.problem.toStdString();
}

TEST(PrintInfo, PageSetupCentresThePrintableArea)
{
    QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 20, 26, 16),
                       QPageLayout::Point);
    const QPageLayout centred = PrintInfo::centredMargins(layout);
    EXPECT_EQ(centred.margins(QPageLayout::Point), QMarginsF(18, 18, 18, 18));
    EXPECT_EQ(PrintInfo::paperSize(centred), QSizeF(612, 792));
    layout.setOrientation(QPageLayout::Landscape);
    EXPECT_EQ(PrintInfo::paperSize(layout), QSizeF(792, 612));
}

} // namespace

namespace {

TEST_F(PrintCommands, ThePrintPanelPrintsWhenAccepted)
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", temp().toLocal8Bit());
    PrintInfo::setPrinterAvailableOverride(false);
    GNAppController &controller = start();
    ASSERT_TRUE(GNShippedLayouts::writeAll(temp(QStringLiteral("Resources"))));
    GNChoosePrinterLayoutManager::resetSharedInstance();
    selectSet({QStringLiteral("fonts/GnfixSans.ttf")}, {});

    controller.printDocument();
    ASSERT_TRUE(controller.runningPrintOperation());
    QPrintDialog *panel = controller.runningPrintOperation()->printPanel();
    panel->accept();
    qputenv("HOME", home);
    EXPECT_EQ(controller.runningPrintOperation(), nullptr);
    // Without a printer the panel writes a PDF named after the set.
    const QString pdf = temp(QStringLiteral("Print me.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    if (TestSupport::haveTool(QStringLiteral("pdffonts")))
        EXPECT_TRUE(TestSupport::runTool(QStringLiteral("pdffonts"), {pdf}).contains(QStringLiteral("GnfixSans-Regular")));
}

// An exception that the drawing of a page lets through (memory run out, a
// library's error) ends a print started from the window with its reason:
// the older PDF is left as it was, nothing else is left behind, and the
// program prints again.
TEST_F(PrintCommands, AnExceptionWhileAPageIsDrawnEndsThePrintWithItsReasonAndKeepsTheOlderPdf)
{
    const QByteArray home = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&home] { qputenv("HOME", home); });
    GNAppController &controller = startPrintingToPdfFromHome();
    selectSet(QStringList(3, QStringLiteral("fonts/GnfixSans.ttf")), {});
    const QString pdf = temp(QStringLiteral("Print me.pdf"));
    const QByteArray older("%PDF an earlier print");
    writeFile(pdf, older);
    const auto printFromThePanel = [&controller] {
        controller.printDocument();
        ASSERT_TRUE(controller.runningPrintOperation());
        controller.runningPrintOperation()->printPanel()->accept();
    };

    for (const UnforeseenFailure &f : unforeseenFailures()) {
        SCOPED_TRACE(f.name);
        // The first item drawn on the first page fails.
        bool failed = false;
        const LongWork::Scope failing([&] {
            const GNPrinterLayoutPrintOperation *operation = controller.runningPrintOperation();
            if (operation && operation->isPrintingPages() && !std::exchange(failed, true))
                f.raise();
            return true;
        });
        mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("The print stopped on page 1: ") + f.told);
        printFromThePanel();
        EXPECT_TRUE(failed);
        mResponder->verify();
        ASSERT_FALSE(mResponder->asked().isEmpty());
        EXPECT_TRUE(mResponder->asked().last().text.startsWith(QStringLiteral("The pages could not be printed.")))
            << mResponder->asked().last().text.toStdString();
        EXPECT_EQ(readFile(pdf), older);
        EXPECT_EQ(QDir(temp()).entryList({QStringLiteral("*.pdf*")}, QDir::Files), QStringList{QStringLiteral("Print me.pdf")});
        EXPECT_TRUE(QDir(PrintScratchFolder::path()).entryList({QStringLiteral("pdf-*")}, QDir::Dirs).isEmpty());
        EXPECT_FALSE(controller.isPrinting());
        EXPECT_EQ(controller.runningPrintOperation(), nullptr);
    }
    // Unhindered, the same print writes its pages over the older PDF.
    const qsizetype asked = mResponder->asked().size();
    printFromThePanel();
    EXPECT_EQ(mResponder->asked().size(), asked);
    EXPECT_NE(readFile(pdf), older);
    if (TestSupport::haveTool(QStringLiteral("pdffonts")))
        EXPECT_TRUE(TestSupport::runTool(QStringLiteral("pdffonts"), {pdf}).contains(QStringLiteral("GnfixSans-Regular")));
}

TEST_F(PrintCommands, AnExceptionWhileTheLayoutsPagesAreCountedEndsThePrintWithItsReason)
{
    const QByteArray home = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&home] { qputenv("HOME", home); });
    GNAppController &controller = startPrintingToPdfFromHome();
    // The whole set prints through the list layout, whose pages are
    // counted by measuring its fonts before the print panel shows.
    selectSet(QStringList(3, QStringLiteral("fonts/GnfixSans.ttf")), {});

    for (const UnforeseenFailure &f : unforeseenFailures()) {
        SCOPED_TRACE(f.name);
        bool failed = false;
        const LongWork::Scope failing([&] {
            if (controller.isPrinting() && !controller.runningPrintOperation() && !std::exchange(failed, true))
                f.raise();
            return true;
        });
        mResponder->answerAlert(QStringLiteral("OK"), QStringLiteral("The print stopped before its first page: ") + f.told);
        controller.printDocument();
        EXPECT_TRUE(failed);
        mResponder->verify();
        ASSERT_FALSE(mResponder->asked().isEmpty());
        EXPECT_TRUE(mResponder->asked().last().text.startsWith(QStringLiteral("The pages could not be printed.")))
            << mResponder->asked().last().text.toStdString();
        EXPECT_FALSE(controller.isPrinting());
        EXPECT_EQ(controller.runningPrintOperation(), nullptr);
    }
    // Unhindered, the next print shows its panel and writes its pages.
    controller.printDocument();
    ASSERT_NE(controller.runningPrintOperation(), nullptr);
    controller.runningPrintOperation()->printPanel()->accept();
    EXPECT_TRUE(QFileInfo(temp(QStringLiteral("Print me.pdf"))).size() > 0);
}

TEST_F(PrintCommands, TheProposedPdfIsNamedAfterTheSetInTheHomeFolder)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Print me", "Print me.pdf"}, {"/usr/share/fonts", "fonts.pdf"}, {"/", "Glyphnest.pdf"},
        {"", "Glyphnest.pdf"},        {"a/../..", "Glyphnest.pdf"},
    };
    for (const auto &[title, file] : cases)
        EXPECT_EQ(GNAppController::proposedPdfFileName(QString::fromUtf8(title)), QString::fromUtf8(file)) << title;
}

} // namespace

namespace {

// Cancel in the progress panel of a long print stops it between two items
// of a page: nothing more is drawn, and no PDF is left.
TEST_F(PrintCommands, CancelStopsALongPrintBetweenItemsAndLeavesNoPdf)
{
    GNAppController &controller = start();
    ASSERT_TRUE(GNShippedLayouts::writeAll(temp(QStringLiteral("Resources"))));
    const QStringList fonts(150, QStringLiteral("fonts/GnfixSans.ttf"));
    selectSet(fonts, {});
    GNSetsPrinterLayoutRef layout;
    layout.setPath(temp(QStringLiteral("Resources/Font List.gnly")));
    const QString pdf = temp(QStringLiteral("stopped.pdf"));
    writeFile(pdf, QByteArray("%PDF an earlier print"));

    // The button, or Escape, as the user stops it.
    const std::pair<const char *, std::function<void(QProgressDialog &)>> stops[] = {
        {"the button", clickCancel},
        {"Escape", [](QProgressDialog &panel) { QTest::keyClick(&panel, Qt::Key_Escape); }},
    };
    for (const auto &entry : stops) {
        const char *how = entry.first;
        const auto &stop = entry.second;
        SCOPED_TRACE(how);
        // Counts the items drawn; stops the print after the seventh, in the
        // middle of its first page.
        int drawn = 0;
        int drawnWhenStopped = -1;
        const LongWork::Scope counting([&] {
            GNPrinterLayoutPrintOperation *operation = controller.runningPrintOperation();
            if (!operation || !operation->isPrintingPages())
                return true;
            if (++drawn == 7) {
                QProgressDialog *panel = progressPanel();
                EXPECT_TRUE(panel);
                if (panel)
                    stop(*panel);
                drawnWhenStopped = drawn;
            }
            return true;
        });
        const auto result = controller.printDocumentWithLayout(layout, pdf);
        EXPECT_EQ(drawnWhenStopped, 7);
        EXPECT_EQ(drawn, drawnWhenStopped) << "no item is drawn after Cancel";
        EXPECT_FALSE(result.printed);
        EXPECT_EQ(result.pages, 0);
        EXPECT_EQ(result.problem, GNPrinterLayoutPrintOperation::kCancelledText);
        // The file that was there is left as it was, and nothing else.
        EXPECT_EQ(readFile(pdf), QByteArray("%PDF an earlier print"));
        EXPECT_EQ(QDir(temp()).entryList({QStringLiteral("*.pdf*")}, QDir::Files),
                  QStringList{QStringLiteral("stopped.pdf")});
        EXPECT_FALSE(controller.isPrinting());
    }
    // Uninterrupted, the same print writes its pages.
    const auto result = controller.printDocumentWithLayout(layout, pdf);
    EXPECT_TRUE(result.printed) << result.problem.toStdString();
    EXPECT_GE(result.pages, 2);
}

// A scripted print is stopped while its document is finished (its faces
// embedded) as while its pages are drawn: by Cancel in its progress panel,
// or by a quit (a logout's SIGTERM reaches the controller as terminate()).
// The stop is honoured at once: nothing more is written, no face embedded
// though the writer still goes over the faces left, the pace not asked
// again, and the script hears at once that the print was cancelled. The
// older PDF is left as it was, and the quit then ends the program.
TEST_F(PrintCommands, AScriptedPrintStoppedWhileItsDocumentIsFinishedAnswersAtOnce)
{
    GNAppController &controller = start();
    ASSERT_TRUE(controller.scriptingService());
    const QString layout = eightyFacesOverAnOlderPdf();
    const QString pdf = temp(QStringLiteral("stopped.pdf"));

    const std::pair<const char *, std::function<void(QProgressDialog &)>> stops[] = {
        {"Cancel", clickCancel},
        {"a quit", [&controller](QProgressDialog &) { controller.terminate(); }},
    };
    for (const auto &entry : stops) {
        // A plain reference: the watch below takes it into a lambda.
        const std::function<void(QProgressDialog &)> &stop = entry.second;
        SCOPED_TRACE(entry.first);
        // Stops the finishing once the writer has written its first face
        // (held there), and counts the times it asks after that.
        FaceGate gate(1);
        bool stopped = false;
        int askedAfterStop = 0;
        quint64 facesAtStop = 0;
        const LongWork::Scope watching([&] {
            QProgressDialog *panel = progressPanel();
            if (!panel || panel->labelText() != GNPrintProgressPanel::kFinishingText)
                return true;
            if (stopped) {
                ++askedAfterStop;
            } else if (gate.reached()) {
                stopped = true;
                facesAtStop = PdfFileOutput::facesEmbedded();
                stop(*panel);
            }
            return true;
        });
        const ScriptReply reply = controller.scriptingService()->engine()->command(
            {}, QStringLiteral("printWithLayout"),
            {{QStringLiteral("layoutFiles"), QStringList{layout}}, {QStringLiteral("toFile"), pdf}});
        EXPECT_TRUE(stopped);
        EXPECT_EQ(PdfFileOutput::documentsBeingFinished(), 1) << "answered before the writer went over the faces left";
        gate.release();
        EXPECT_TRUE(PdfFileOutput::waitForFinishedDocuments());
        EXPECT_EQ(askedAfterStop, 0);
        EXPECT_EQ(PdfFileOutput::facesEmbedded(), facesAtStop) << "no face is written after the stop";
        EXPECT_FALSE(reply.ok());
        EXPECT_TRUE(reply.errorMessage.contains(GNPrinterLayoutPrintOperation::kCancelledText))
            << reply.errorMessage.toStdString();
        EXPECT_EQ(readFile(pdf), QByteArray("%PDF an earlier print"));
        EXPECT_EQ(QDir(temp()).entryList({QStringLiteral("*.pdf*")}, QDir::Files), QStringList{QStringLiteral("stopped.pdf")});
        EXPECT_FALSE(controller.isPrinting());
    }
    // The quit asked for during the print follows it.
    for (int turn = 0; turn < 10 && !controller.hasTerminated(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(controller.hasTerminated());
}

// Over D-Bus, a scripted print stopped while its document is finished is
// answered at once, before the event loop turns again and with its
// progress panel gone, though the PDF writer still goes over the faces it
// has not written (writing nothing) on a thread of its own: the program
// answers meanwhile. A print the script asks for on hearing of the stop
// waits for that and prints whole. A quit is answered the same way, the
// print it stopped keeping the older PDF; then the program ends, the
// waiting print answered as stopped.
TEST_F(PrintCommands, AStopWhileADocumentIsFinishedIsAnsweredOverDBusBeforeTheWriterEnds)
{
    GNAppController &controller = start();
    ScriptingService *service = controller.scriptingService();
    ASSERT_TRUE(service);
    const QString layout = eightyFacesOverAnOlderPdf();
    const QString pdf = temp(QStringLiteral("stopped.pdf"));
    const QString next = temp(QStringLiteral("next.pdf"));
    auto print = [&](const QString &to, const ScriptCommand::Resumption &answered) {
        return service->engine()->command(
            {}, QStringLiteral("printWithLayout"),
            {{QStringLiteral("layoutFiles"), QStringList{layout}}, {QStringLiteral("toFile"), to}}, answered);
    };

    const struct
    {
        const char *how;
        std::function<void(QProgressDialog &)> stop;
        bool quits;
    } stops[] = {
        {"Cancel", clickCancel, false},
        {"a quit", [&controller](QProgressDialog &) { controller.terminate(); }, true},
    };
    for (const auto &entry : stops) {
        SCOPED_TRACE(entry.how);
        QFile::remove(next);
        // Counts the turns of the event loop from the stop on.
        int turns = 0;
        QTimer ticking;
        ticking.setInterval(0);
        QObject::connect(&ticking, &QTimer::timeout, [&turns] { ++turns; });
        std::optional<ScriptReply> stopped;
        std::optional<ScriptReply> following;
        int turnsAtReply = -1;
        bool panelShownAtReply = true;
        std::optional<bool> answeredMeanwhile;
        // Stops the finishing once the writer has written its first face,
        // holding it there until the event loop has turned after the reply.
        FaceGate gate(1);
        bool stopping = false;
        const std::function<void(QProgressDialog &)> &stop = entry.stop;
        const LongWork::Scope watching([&] {
            QProgressDialog *panel = progressPanel();
            if (stopping || !panel || panel->labelText() != GNPrintProgressPanel::kFinishingText)
                return true;
            if (gate.reached()) {
                stopping = true;
                turns = 0;
                ticking.start();
                // Shown, as it is once the print has taken a moment: the
                // stop takes it down before it is answered.
                panel->show();
                stop(*panel);
            }
            return true;
        });
        const ScriptReply suspended = print(pdf, [&](const ScriptReply &reply) {
            stopped = reply;
            turnsAtReply = turns;
            panelShownAtReply = progressPanel() && progressPanel()->isVisible();
            // Whether a turn of the event loop comes while the stopped
            // print's writer still runs; it then goes on.
            QTimer::singleShot(0, &controller, [&answeredMeanwhile, &gate] {
                answeredMeanwhile = PdfFileOutput::documentsBeingFinished() == 1;
                gate.release();
            });
            const ScriptReply queued = print(next, [&following](const ScriptReply &reply) { following = reply; });
            EXPECT_TRUE(queued.suspended) << queued.errorText().toStdString();
        });
        EXPECT_TRUE(suspended.suspended) << suspended.errorText().toStdString();
        for (int turn = 0; turn < 100000 && (!following || !answeredMeanwhile); ++turn)
            QCoreApplication::processEvents();
        ticking.stop();

        ASSERT_TRUE(stopped);
        EXPECT_TRUE(stopping);
        EXPECT_FALSE(stopped->ok());
        EXPECT_TRUE(stopped->errorMessage.contains(GNPrinterLayoutPrintOperation::kCancelledText))
            << stopped->errorMessage.toStdString();
        EXPECT_EQ(turnsAtReply, 0) << "answered before the event loop turned again";
        EXPECT_FALSE(panelShownAtReply);
        EXPECT_EQ(answeredMeanwhile, true) << "the event loop turns while the stopped print's writer ends";
        EXPECT_EQ(readFile(pdf), QByteArray("%PDF an earlier print"));

        ASSERT_TRUE(following);
        if (entry.quits) {
            EXPECT_FALSE(following->ok());
            EXPECT_TRUE(following->errorMessage.contains(GNPrinterLayoutPrintOperation::kCancelledText))
                << following->errorMessage.toStdString();
            EXPECT_EQ(QDir(temp()).entryList({QStringLiteral("*.pdf*")}, QDir::Files),
                      QStringList{QStringLiteral("stopped.pdf")});
            for (int turn = 0; turn < 10 && !controller.hasTerminated(); ++turn)
                QCoreApplication::processEvents();
            EXPECT_TRUE(controller.hasTerminated());
        } else {
            ASSERT_TRUE(following->ok()) << following->errorMessage.toStdString();
            EXPECT_GE(following->result.toMap().value(QStringLiteral("pages")).toInt(), 2);
            EXPECT_TRUE(readFile(next).trimmed().endsWith("%%EOF"));
            if (TestSupport::haveTool(QStringLiteral("pdffonts"))) {
                const QString faces = TestSupport::runTool(QStringLiteral("pdffonts"), {next});
                EXPECT_TRUE(faces.contains(QStringLiteral("GnfixSans-Regular"))) << faces.toStdString();
                EXPECT_TRUE(faces.contains(QStringLiteral("GnfixSerif"))) << faces.toStdString();
            }
            EXPECT_EQ(QDir(temp()).entryList({QStringLiteral("*.pdf*")}, QDir::Files),
                      (QStringList{QStringLiteral("next.pdf"), QStringLiteral("stopped.pdf")}));
            EXPECT_FALSE(controller.isPrinting());
        }
    }
}

// Run by the test below in a process of its own, with TMPDIR a folder of
// that test: a long print through the shipped font list, killed in the
// middle of its first page, once its faces are copied and its PDF begun.
TEST_F(PrintCommands, APrintKilledPartWayInAProcessOfItsOwn)
{
    if (qEnvironmentVariableIsEmpty("GN_TEST_KILLED_PRINT"))
        GTEST_SKIP() << "not a test of its own: a step that only runs in the child process "
                        "WhatAKilledPrintLeftIsRemovedAtTheNextStart starts";
    GNAppController &controller = start();
    ASSERT_TRUE(GNShippedLayouts::writeAll(temp(QStringLiteral("Resources"))));
    selectSet(QStringList(150, QStringLiteral("fonts/GnfixSans.ttf")), {});
    GNSetsPrinterLayoutRef layout;
    layout.setPath(temp(QStringLiteral("Resources/Font List.gnly")));
    int drawn = 0;
    const LongWork::Scope killing([&] {
        GNPrinterLayoutPrintOperation *operation = controller.runningPrintOperation();
        if (operation && operation->isPrintingPages() && ++drawn == 10)
            ::raise(SIGKILL);
        return true;
    });
    controller.printDocumentWithLayout(layout, temp(QStringLiteral("killed.pdf")));
    ADD_FAILURE() << "the process was not killed";
}

// A print killed part way leaves its scratch folder (the faces it copied,
// its PDF) in the temporary folder: the next start removes it, links inside
// it removed without being followed, and nothing else there, not even a
// folder of the same name another running program holds, one without the
// mark, or a link.
TEST_F(PrintCommands, WhatAKilledPrintLeftIsRemovedAtTheNextStart)
{
    const QString folder = temp(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto scratchFolders = [&folder] {
        return QDir(folder).entryList({QStringLiteral("glyphnest-print-*")},
                                      QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("GN_TEST_KILLED_PRINT"), QStringLiteral("1"));
    ASSERT_TRUE(runSaveCutShort(QStringLiteral("PrintCommands.APrintKilledPartWayInAProcessOfItsOwn"), variables,
                                folder));
    ASSERT_EQ(scratchFolders().size(), 1);
    const QDir killed(QDir(folder).filePath(scratchFolders().first()));
    EXPECT_TRUE(QFileInfo(killed.filePath(QLatin1String(PrintScratchFolder::kMarkName))).isFile());
    EXPECT_FALSE(killed.entryList({QStringLiteral("*.font")}, QDir::Files).isEmpty()) << "the faces it copied";
    EXPECT_FALSE(killed.entryList({QStringLiteral("pdf-*")}, QDir::Dirs).isEmpty()) << "its PDF";

    // Of the same name: one with the mark that a running program holds,
    // one without the mark, and a link to a marked one.
    const auto marked = [&folder](const QString &name) {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(path);
        writeFile(QDir(path).filePath(QLatin1String(PrintScratchFolder::kMarkName)), QByteArray());
        writeFile(QDir(path).filePath(QStringLiteral("1.font")), QByteArray("a face"));
        return path;
    };
    const QString held = marked(QStringLiteral("glyphnest-print-Held00"));
    const int holding = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holding, 0);
    const auto release = qScopeGuard([holding] { ::close(holding); });
    ASSERT_EQ(::flock(holding, LOCK_EX | LOCK_NB), 0);
    const QString unmarked = QDir(folder).filePath(QStringLiteral("glyphnest-print-NoMark"));
    QDir().mkpath(unmarked);
    writeFile(QDir(unmarked).filePath(QStringLiteral("1.font")), QByteArray("a face"));
    const QString elsewhere = marked(QStringLiteral("elsewhere"));
    const QString link = QDir(folder).filePath(QStringLiteral("glyphnest-print-Link00"));
    ASSERT_TRUE(QFile::link(elsewhere, link));
    // Links inside the killed print's folder, and inside its PDF's, to the
    // folder elsewhere and to a file of it: removed, never followed.
    const QString pdfFolder = killed.filePath(killed.entryList({QStringLiteral("pdf-*")}, QDir::Dirs).first());
    ASSERT_TRUE(QFile::link(elsewhere, killed.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QFile::link(QDir(elsewhere).filePath(QStringLiteral("1.font")), pdfFolder + QStringLiteral("/1.font")));

    // The next start, with the same temporary folder.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder));
    const auto restore = qScopeGuard([&tmpdir] {
        if (tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
    });
    start();
    EXPECT_FALSE(killed.exists());
    EXPECT_EQ(scratchFolders(), (QStringList{QStringLiteral("glyphnest-print-Held00"), QStringLiteral("glyphnest-print-Link00"),
                                             QStringLiteral("glyphnest-print-NoMark")}));
    for (const QString &kept : {held, unmarked, elsewhere})
        EXPECT_EQ(readFile(QDir(kept).filePath(QStringLiteral("1.font"))), QByteArray("a face")) << kept.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(elsewhere).filePath(QLatin1String(PrintScratchFolder::kMarkName))).isFile());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Where in a scripted print the program is asked to end, in the test below.
const char *const kTerminatedPrintVariable = "GN_TEST_TERMINATED_PRINT";
// The layout it prints, when not the shipped font list.
const char *const kTerminatedPrintLayoutVariable = "GN_TEST_TERMINATED_PRINT_LAYOUT";
const char *const kBeforeItsLayout = "before its layout is read";
const char *const kReadingItsLayout = "reading its layout";
const char *const kCountingPages = "counting its pages";
const char *const kDrawingPages = "drawing its pages";
const char *const kWaitingForPictures = "waiting for its pictures";
const char *const kFinishing = "finishing the document";

// Writes the shipped font list layout with a PDF picture under the list,
// a drawing that takes its helper a while: a print in another process
// reads it with its layout and waits for its drawing on the page.
QString fontListWithAPicture(const QString &folder)
{
    const QString picture = QDir(folder).filePath(QStringLiteral("strokes.pdf"));
    TestSupport::writeFile(picture, PdfPictureFixtures::shortStrokes(60000));
    auto image = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
    image->setImagePath(picture);
    image->setBounds(QRectF(36, 600, 150, 150));
    QVariantMap document = GNShippedLayouts::fontListLayout();
    QVariantList layers = document.value(QStringLiteral("LayoutLayersList")).toList();
    QVariantMap layer = layers.first().toMap();
    layer.insert(QStringLiteral("LayoutFieldsList"),
                 layer.value(QStringLiteral("LayoutFieldsList")).toList() + QVariantList{image->propertyListRepresentation()});
    layers[0] = layer;
    document.insert(QStringLiteral("LayoutLayersList"), layers);
    const QString layout = QDir(folder).filePath(QStringLiteral("Font List With A Picture.gnly"));
    TestSupport::writeFile(layout, PropertyList::writeOpenStep(document));
    return layout;
}

// Run by the test below in a process of its own, with TMPDIR a folder of
// that test holding an older PDF: a scripted print of 80 faces over it, the
// program asked to end (as its signals do) at the phase named, then ended
// as the program's main() ends it. A document being finished is held by its
// writer's thread, so the end comes while that thread still runs. A layout
// with a PDF picture has it read and drawn by a helper process.
TEST_F(PrintCommands, APrintTerminatedPartWayInAProcessOfItsOwn)
{
    const QByteArray phase = qgetenv(kTerminatedPrintVariable);
    if (phase.isEmpty())
        GTEST_SKIP() << "not a test of its own: a step that only runs in the child process "
                        "EveryWayAPrintEndsRemovesItsScratchFolderAndTheCatalogsLock starts";
    GNAppController &controller = start();
    EXPECT_TRUE(controller.holdsCatalogLock());
    ScriptingService *service = controller.scriptingService();
    ASSERT_TRUE(service);
    ASSERT_TRUE(GNShippedLayouts::writeAll(temp(QStringLiteral("Resources"))));
    const QString layoutFile = qEnvironmentVariable(kTerminatedPrintLayoutVariable,
                                                    temp(QStringLiteral("Resources/Font List.gnly")));
    QStringList fonts;
    for (int i = 0; i < 40; ++i)
        fonts << QStringLiteral("fonts/GnfixSans.ttf") << QStringLiteral("fonts/GnfixSerif.otf");
    selectSet(fonts, {});
    const QString pdf = QDir(QDir::tempPath()).filePath(QStringLiteral("older.pdf"));
    ASSERT_EQ(readFile(pdf), QByteArray("%PDF an earlier print"));

    // A print not stopped where it should be ends whole, the test failing
    // at once.
    std::optional<FaceGate> gate;
    if (phase == kFinishing)
        gate.emplace(1);
    bool asked = false;
    // What a termination signal does once the event loop has turned.
    const auto terminate = [&] {
        asked = true;
        controller.terminate();
    };
    int drawn = 0;
    const LongWork::Scope watching([&] {
        GNPrinterLayoutPrintOperation *operation = controller.runningPrintOperation();
        QProgressDialog *panel = progressPanel();
        if (asked)
            return true;
        const bool pictureDrawn = GNPdfPictureProcess::helpersRunning() > 0;
        if (phase == kCountingPages && !operation)
            terminate();
        else if (phase == kReadingItsLayout && !operation && pictureDrawn)
            terminate();
        else if (phase == kDrawingPages && operation && operation->isPrintingPages() && ++drawn == 10)
            terminate();
        else if (phase == kWaitingForPictures && operation && operation->isPrintingPages() && pictureDrawn)
            terminate();
        else if (phase == kFinishing && panel && panel->labelText() == GNPrintProgressPanel::kFinishingText
                 && gate->reached())
            terminate();
        return true;
    });
    std::optional<ScriptReply> reply;
    const ScriptReply suspended = service->engine()->command(
        {}, QStringLiteral("printWithLayout"),
        {{QStringLiteral("layoutFiles"), QStringList{layoutFile}}, {QStringLiteral("toFile"), pdf}},
        [&reply](const ScriptReply &answer) { reply = answer; });
    ASSERT_TRUE(suspended.suspended) << suspended.errorText().toStdString();
    // The print starts from the event loop: asked before it reads its layout.
    if (phase == kBeforeItsLayout)
        terminate();
    for (int turn = 0; turn < 100000 && !controller.hasTerminated(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(asked) << phase.constData();
    EXPECT_TRUE(controller.hasTerminated());
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok());
    EXPECT_TRUE(reply->errorMessage.contains(GNPrinterLayoutPrintOperation::kCancelledText))
        << reply->errorMessage.toStdString();
    EXPECT_EQ(PdfFileOutput::documentsBeingFinished(), phase == kFinishing ? 1 : 0);
    // Returns when nothing is being finished; the process ends as the
    // program's does from here.
    controller.endRun(::testing::Test::HasFailure() ? 1 : 0);
}

// The program asked to end (SIGTERM, SIGINT, SIGHUP) at any phase of a
// print ends it as Cancel does, then ends as it does otherwise: the older
// PDF is kept whole, and neither the print's scratch folder nor the
// catalog's lock is left behind, also when the program ends while the
// stopped document's writer still runs on its thread.
TEST_F(PrintCommands, EveryWayAPrintEndsRemovesItsScratchFolderAndTheCatalogsLock)
{
    for (const char *phase :
         {kBeforeItsLayout, kReadingItsLayout, kCountingPages, kDrawingPages, kWaitingForPictures, kFinishing}) {
        SCOPED_TRACE(phase);
        const QString folder = temp(QString::fromLatin1(phase).replace(QLatin1Char(' '), QLatin1Char('-')));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString pdf = QDir(folder).filePath(QStringLiteral("older.pdf"));
        writeFile(pdf, QByteArray("%PDF an earlier print"));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kTerminatedPrintVariable), QString::fromLatin1(phase));
        environment.insert(QStringLiteral("TMPDIR"), folder);
        if (phase == kReadingItsLayout || phase == kWaitingForPictures)
            environment.insert(QString::fromLatin1(kTerminatedPrintLayoutVariable), fontListWithAPicture(folder));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=PrintCommands.APrintTerminatedPartWayInAProcessOfItsOwn")});
        ASSERT_TRUE(child.waitForFinished(TestSupport::kHangMsecs));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);

        EXPECT_EQ(readFile(pdf), QByteArray("%PDF an earlier print"));
        QStringList left;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            const QString base = QFileInfo(name).fileName();
            if (base.startsWith(PrintScratchFolder::namePrefix()) || base.startsWith(QStringLiteral("pdf-"))
                || base.endsWith(QStringLiteral(".lock")))
                left << QDir(folder).relativeFilePath(name);
        }
        EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(", ")).toStdString();
    }
}

// A count that takes long (many fonts, each measured with its long sample)
// and an item that takes long (a page of sample lines) are each stopped by
// Escape in the progress panel: the count at the next font it measures, the
// item at its next line. Nothing is printed and no PDF is left.
TEST_F(PrintCommands, CancelStopsALongCountOrALongItemAtOnceAndLeavesNoPdf)
{
    GNAppController &controller = start();
    selectSet(QStringList(150, QStringLiteral("fonts/GnfixSans.ttf")), {});
    const QString path = temp(QStringLiteral("Resources/Long sample.gnly"));
    writeFile(path, sampleListLayout(sampleOf(50000)));
    GNSetsPrinterLayoutRef layout;
    layout.setPath(path);
    const QString pdf = temp(QStringLiteral("stopped.pdf"));

    for (const bool whileCounting : {true, false}) {
        SCOPED_TRACE(whileCounting ? "while the pages are counted" : "while the first item is drawn");
        // The steps of the phase watched; Escape at its third.
        int steps = 0;
        const LongWork::Scope watching([&] {
            GNPrinterLayoutPrintOperation *operation = controller.runningPrintOperation();
            if ((operation && operation->isPrintingPages()) == whileCounting)
                return true;
            if (++steps == 3) {
                QProgressDialog *panel = progressPanel();
                EXPECT_TRUE(panel);
                if (panel)
                    QTest::keyClick(panel, Qt::Key_Escape);
            }
            return true;
        });
        const auto result = controller.printDocumentWithLayout(layout, pdf);
        EXPECT_EQ(steps, 3) << "no step after Escape";
        EXPECT_FALSE(result.printed);
        EXPECT_EQ(result.problem, GNPrinterLayoutPrintOperation::kCancelledText);
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_FALSE(controller.isPrinting());
    }
}

} // namespace

namespace {

// Another layout chosen in the print panel's layout tab has its pages
// counted under the print's progress panel, whose Cancel stops the count
// at the font being measured. The print panel stays up and usable, the tab
// says the pages are not counted, and Print counts them before printing.
TEST_F(PrintCommands, ALayoutChosenInThePrintPanelIsCountedUnderAPanelWhoseCancelStopsTheCount)
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", temp().toLocal8Bit());
    const auto restoreHome = qScopeGuard([&home] { qputenv("HOME", home); });
    PrintInfo::setPrinterAvailableOverride(false);
    GNAppController &controller = start();
    writeFile(temp(QStringLiteral("Resources/A short sample.gnly")), sampleListLayout(sampleOf(40)));
    writeFile(temp(QStringLiteral("Resources/Long sample.gnly")), sampleListLayout(sampleOf(3000)));
    GNChoosePrinterLayoutManager::resetSharedInstance();
    selectSet(QStringList(12, QStringLiteral("fonts/GnfixSans.ttf")), {});

    controller.printDocument();
    GNPrinterLayoutPrintOperation *operation = controller.runningPrintOperation();
    ASSERT_TRUE(operation);
    const auto view = operation->view();
    QPrintDialog *panel = operation->printPanel();
    ASSERT_TRUE(panel);
    auto *popup = panel->findChild<QComboBox *>(QStringLiteral("mPrinterLayoutsPopUp"));
    auto *name = panel->findChild<QLabel *>(QStringLiteral("mLayoutNameLabel"));
    ASSERT_TRUE(popup && name);
    ASSERT_EQ(popup->count(), 4);

    // The fonts measured while the chosen layout is counted; the panel's
    // Cancel at the third.
    bool choosing = false;
    int measured = 0;
    bool panelShown = false;
    const LongWork::Scope watching([&] {
        if (!choosing)
            return true;
        if (++measured == 3) {
            QProgressDialog *progress = progressPanel();
            EXPECT_TRUE(progress);
            if (progress) {
                panelShown = progress->windowModality() != Qt::NonModal && progress->parentWidget() == panel;
                for (QPushButton *button : progress->findChildren<QPushButton *>())
                    if (button->text() == QStringLiteral("Cancel"))
                        button->click();
            }
        }
        return true;
    });
    choosing = true;
    popup->setFocus();
    QTest::keyClick(popup, Qt::Key_End);
    choosing = false;
    EXPECT_EQ(popup->currentIndex(), 3);
    EXPECT_EQ(measured, 3) << "no font is measured after Cancel";
    EXPECT_TRUE(panelShown) << "the progress panel stands over the print panel";
    EXPECT_FALSE(view->pagesCounted());
    EXPECT_EQ(view->numberOfPages(), 0u);
    EXPECT_EQ(name->text(), QStringLiteral("Long sample (pages not counted)"));
    EXPECT_EQ(progressPanel(), nullptr);
    EXPECT_EQ(controller.runningPrintOperation(), operation);
    EXPECT_TRUE(panel->isVisible());

    // Print: the pages are counted, then printed.
    panel->accept();
    EXPECT_EQ(controller.runningPrintOperation(), nullptr);
    EXPECT_TRUE(view->pagesCounted());
    EXPECT_GE(view->numberOfPages(), 2u);
    const QString pdf = temp(QStringLiteral("Print me.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    if (TestSupport::haveTool(QStringLiteral("pdfinfo")))
        EXPECT_TRUE(TestSupport::runTool(QStringLiteral("pdfinfo"), {pdf})
                        .contains(QRegularExpression(QStringLiteral("Pages: +%1\\n").arg(view->numberOfPages()))));
}

} // namespace

// The editor's shell: the page-size dialog, the tool palette, and the
// document windows (sizing, the modified mark, saving and closing, opening
// damaged files and relative paths, the guide in the Help menu).

#include "../Documents/EditorTestSupport.h"

#include "editor/Application/GNExceptionReporter.h"
#include "editor/Application/GNPrintPagewrightAppController.h"
#include "editor/Application/GNPrintPagewrightDocumentSizeController.h"
#include "editor/Application/GNPrintPagewrightToolPaletteController.h"
#include "editor/Documents/GNPrintPagewrightWindowController.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "MenuAndIconSupport.h"
#include "platform/Interface/HelpWindow.h"
#include "platform/Files/AtomicFileWriter.h"
#include "TestSupport.h"
#include "WriteFaults.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Interface/ScriptedUserInteraction.h"
#include "platform/Coding/StringTable.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPrinter>
#include <QSpinBox>
#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cerrno>
#include <stdexcept>

using namespace EditorTestSupport;

// What is typed stays in the dialog's fields until doOKButton() takes it over into the controller,
// so the test looks at the fields and at the controller's own values separately.
TEST(DocumentSizeDialog, PopupAndFieldsFollowEachOther)
{
    GNPrintPagewrightDocumentSizeController sizes;
    // Starts from the page-size preferences.
    EXPECT_EQ(sizes.width(), 612);
    EXPECT_EQ(sizes.height(), 792);
    EXPECT_EQ(sizes.leftMargin(), 36);
    // The widgets are found by object name, and findChild() gives null for a name that no child
    // has. Renaming one in the dialog has to be matched here.
    struct Outlets
    {
        QComboBox *mPageSizePopupButton;
        QSpinBox *mWidthEditField;
        QSpinBox *mHeightEditField;
        QSpinBox *mLeftMarginEditField;
    };
    auto outlets = [&] {
        QDialog *dialog = sizes.dialog();
        return Outlets{dialog->findChild<QComboBox *>(QStringLiteral("mPageSizePopupButton")),
                       dialog->findChild<QSpinBox *>(QStringLiteral("mWidthEditField")),
                       dialog->findChild<QSpinBox *>(QStringLiteral("mHeightEditField")),
                       dialog->findChild<QSpinBox *>(QStringLiteral("mLeftMarginEditField"))};
    };
    sizes.prepareDialog();
    Outlets o = outlets();
    // ui points at o itself, so assigning o again after the second prepareDialog() also renews
    // what ui reads.
    Outlets *ui = &o;
    // Three paper sizes and "Custom", which is the last entry at index 3.
    EXPECT_EQ(ui->mPageSizePopupButton->count(), 4);
    EXPECT_EQ(ui->mPageSizePopupButton->currentText(), QStringLiteral("Letter"));

    sizes.handlePageSizePopupSelection(1);
    // Choosing an entry writes its size into the edit fields; index 1 keeps the width of 612 and
    // changes the height to 1008.
    EXPECT_EQ(ui->mWidthEditField->value(), 612);
    EXPECT_EQ(ui->mHeightEditField->value(), 1008);
    sizes.handlePageSizePopupSelection(2);
    ui->mPageSizePopupButton->setCurrentIndex(2);
    ui->mHeightEditField->setValue(1224);
    EXPECT_EQ(ui->mPageSizePopupButton->currentText(), QStringLiteral("Tabloid"));
    // No paper in the list is 700 by 1224, so editing a field turns the popup to "Custom".
    ui->mWidthEditField->setValue(700);
    EXPECT_EQ(ui->mPageSizePopupButton->currentText(), QStringLiteral("Custom"));
    // "Custom" changes nothing.
    sizes.handlePageSizePopupSelection(3);
    EXPECT_EQ(ui->mWidthEditField->value(), 700);
    ui->mLeftMarginEditField->setValue(50);
    // OK copies the fields into the controller. The top margin was not edited and keeps its 36.
    sizes.doOKButton();
    EXPECT_EQ(sizes.result(), GNPrintPagewrightDocumentSizeController::OK);
    EXPECT_EQ(sizes.width(), 700);
    EXPECT_EQ(sizes.height(), 1224);
    EXPECT_EQ(sizes.leftMargin(), 50);
    EXPECT_EQ(sizes.topMargin(), 36);

    // Cancel keeps what the last run chose.
    sizes.prepareDialog();
    o = outlets();
    // The dialog is filled from the last accepted size, not from the preferences again.
    EXPECT_EQ(ui->mWidthEditField->value(), 700);
    ui->mWidthEditField->setValue(100);
    // The 100 just typed is dropped, and width() still gives the 700 accepted before.
    sizes.doCancelButton();
    EXPECT_EQ(sizes.result(), GNPrintPagewrightDocumentSizeController::Cancelled);
    EXPECT_EQ(sizes.width(), 700);
    EXPECT_EQ(sizes.height(), 1224);

    // Both sides must match in this order: 612 by 792 is entry 0, but the same sheet turned to 792
    // by 612 counts as custom, and so does an empty size.
    const struct
    {
        int width, height, index;
    } table[] = {{612, 792, 0}, {612, 1008, 1}, {792, 1224, 2}, {792, 612, 3}, {0, 0, 3}};
    for (const auto &row : table)
        EXPECT_EQ(GNPrintPagewrightDocumentSizeController::paperIndexForSize(row.width, row.height), row.index);
}

TEST(ToolPalette, TwentySevenKindsAndTheArrowLitByTheRegistry)
{
    // The palette is shared by the whole process, so a tool left selected here would still be
    // selected in later tests.
    auto *palette = GNPrintPagewrightToolPaletteController::sharedToolPaletteController();
    QStringList kinds;
    for (int row = 0; row < GNPrintPagewrightToolPaletteController::kRows; ++row) {
        for (int column = 0; column < GNPrintPagewrightToolPaletteController::kColumns; ++column) {
            const QString name = GNPrintPagewrightToolPaletteController::classNameForCell(row, column);
            QToolButton *button = palette->buttonAtCell(row, column);
            ASSERT_TRUE(button);
            if (!name.isEmpty())
                kinds.append(name);
            // A cell without a kind stays enabled. A cell with one is enabled only if the registry
            // knows the class, so this holds whichever kinds are registered.
            EXPECT_EQ(button->isEnabled(), name.isEmpty() || GNPrinterLayoutFieldRegistry::shared().contains(name))
                << name.toStdString();
        }
    }
    EXPECT_EQ(kinds.size(), 27);
    // removeDuplicates() returns how many entries it took out, so 0 means that no kind sits in two
    // cells.
    EXPECT_EQ(kinds.removeDuplicates(), 0);
    EXPECT_EQ(GNPrintPagewrightToolPaletteController::classNameForCell(0, 1), QStringLiteral("GNPrintPagewrightWaterfall"));
    EXPECT_EQ(GNPrintPagewrightToolPaletteController::classNameForCell(13, 1), QStringLiteral("GNPrintPagewrightCircle"));
    EXPECT_TRUE(GNPrintPagewrightToolPaletteController::classNameForCell(14, 0).isEmpty());

    // The observer's callback holds a reference to this counter, which goes up once for the tool
    // and once for the arrow.
    int changes = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        GNPrintPagewrightToolPaletteController::kSelectedToolDidChangeNotification, [&](const Notification &) { ++changes; });
    palette->selectToolAtCell(1, 0);
    EXPECT_EQ(palette->currentLayoutFieldClass(), QStringLiteral("GNPrintPagewrightFontList"));
    // The arrow stands for no field class, hence the empty name, and it also leaves the shared
    // palette neutral for the next test.
    palette->selectArrowTool();
    EXPECT_TRUE(palette->currentLayoutFieldClass().isEmpty());
    EXPECT_EQ(changes, 2);
}

// Gives a test a temporary folder, an application controller and a responder that answers dialogs
// from a script. Answers have to be queued before the action that asks, because the question is
// put and answered inside that call.
class DocumentWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        registerTestKind();
        GNSelectedLayoutFieldManager::defaultManager().reset();
    }
    void TearDown() override
    {
        // A window with changes would ask about them when closed, and no answer is scripted for
        // that here. Marking the document saved avoids the question.
        for (auto *window : mApp.windows()) {
            window->document()->markSaved();
            window->close();
        }
        // Closed windows are deleted through a posted event. No event loop runs in the test, so
        // the event has to be delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString path(const char *name) const { return mTemp.filePath(QString::fromLatin1(name)); }
    // Declared first and so destroyed last: the folder outlives the controller and the windows
    // that have files in it.
    QTemporaryDir mTemp;
    GNPrintPagewrightAppController mApp;
    // Whatever the responder complains about becomes a failure of the running test.
    ScriptedUserInteraction mResponder{[](const QString &m) { ADD_FAILURE() << m.toStdString(); }};
};

TEST_F(DocumentWindows, ContentSizeFollowsThePageWithinTheScreen)
{
    // The content is the page plus 40 each way, but at most the screen less 100. So 612 by 792
    // gives 652 by 832, a screen 778 high cuts the height to 678, and a page 2000 wide is held to
    // 1280 - 100 = 1180.
    const struct
    {
        QSizeF page;
        QSize screen;
        QSize content;
    } table[] = {{{612, 792}, {1280, 1024}, {652, 832}},
                 {{612, 792}, {1280, 778}, {652, 678}},
                 {{2000, 300}, {1280, 1024}, {1180, 340}}};
    for (const auto &row : table)
        EXPECT_EQ(GNPrintPagewrightWindowController::contentSizeForPage(row.page, row.screen), row.content);
}

TEST_F(DocumentWindows, TheTitleMarksChangesAndClosingAsksAboutThem)
{
    auto *window = mApp.openUntitledDocument();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(window->layoutFieldView()->rulersVisible());
    auto field = addField(*window->document(), QRectF(10, 10, 50, 50));
    field->moveBy(QPointF(5, 5));
    EXPECT_TRUE(window->isWindowModified());
    // The texts of the menu actions are brought up to date here. Moving a field is recorded as a
    // change of its bounds, which gives the undo step its name.
    window->validateActions();
    EXPECT_EQ(window->action("actionUndo")->text(), QStringLiteral("Undo Set Bounds"));

    // The second argument is text that the alert must contain. Cancel has to keep the window open,
    // so close() returns false.
    mResponder.answerAlert(QStringLiteral("Cancel"), QStringLiteral("save the changes"));
    EXPECT_FALSE(window->close());
    // The document has no file yet, so Save leads on to the file dialog, and both answers are
    // needed before close() can succeed.
    mResponder.answerAlert(QStringLiteral("Save"), QStringLiteral("Untitled"));
    mResponder.answerChooseSaveFile(path("saved.gnly"));
    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mApp.windows().isEmpty());
    EXPECT_TRUE(QFile::exists(path("saved.gnly")));
    // The latest file comes first. value(0) gives an empty string for an empty list, where at(0)
    // would stop the test program.
    EXPECT_EQ(mApp.recentDocuments().value(0), path("saved.gnly"));

    // Opened again: the field is there, and an unchanged window closes
    // without a question.
    auto *again = mApp.openDocument(path("saved.gnly"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->document()->currentLayerFields().size(), 1);
    EXPECT_TRUE(again->windowTitle().startsWith(QStringLiteral("saved.gnly")));
    // A path that is already open gives back its window and does not load the file a second time.
    EXPECT_EQ(mApp.openDocument(path("saved.gnly")), again);
    EXPECT_TRUE(again->close());
    mResponder.verify();
}

TEST_F(DocumentWindows, DamagedFilesSayWhatWentWrong)
{
    // The first file breaks off in the middle of a list and can't be parsed. The second parses
    // well but has a dictionary where the list of layers belongs.
    const struct
    {
        const char *name;
        const char *bytes;
    } damaged[] = {
        {"broken.gnly", "{ LayoutLayersList = ( "},
        // A list of layers of another shape is as damaged, not an empty layout.
        {"shaped.gnly", "{ LayoutLayersList = { Layer = { LayoutFieldsList = (); }; }; }"},
    };
    for (const auto &file : damaged) {
        SCOPED_TRACE(file.name);
        TestSupport::writeFile(path(file.name), file.bytes);
        // The alert must name the file's full path, so that the user can tell which one failed.
        mResponder.answerAlert(QStringLiteral("OK"), path(file.name));
        EXPECT_EQ(mApp.openDocument(path(file.name)), nullptr);
        EXPECT_TRUE(mApp.windows().isEmpty());
    }
    // last() may not be called on an empty list. The last alert belongs to the second file, the
    // one of the wrong shape.
    ASSERT_FALSE(mResponder.asked().isEmpty());
    EXPECT_TRUE(mResponder.asked().last().text.contains(QStringLiteral("not a list")))
        << mResponder.asked().last().text.toStdString();

    auto document = GNPrintPagewrightDocument::make();
    addField(*document, QRectF(1, 1, 10, 10));
    // A sound layout is taken apart to add one field of an unknown class. These containers are
    // copies, so the changed list has to be put back into the layer and the layer into the
    // dictionary.
    QVariantMap dict = document->drawDocumentDictionaryForLayers(false);
    QVariantMap layer = dict.value(QStringLiteral("LayoutLayersList")).toList().first().toMap();
    QVariantList fields = layer.value(QStringLiteral("LayoutFieldsList")).toList();
    fields.append(QVariantMap{{QStringLiteral("Class"), QStringLiteral("Nothing")}});
    layer.insert(QStringLiteral("LayoutFieldsList"), fields);
    dict.insert(QStringLiteral("LayoutLayersList"), QVariantList{layer});
    QFile partly(path("partly.gnly"));
    ASSERT_TRUE(partly.open(QIODevice::WriteOnly));
    partly.write(PropertyList::writeOpenStep(dict));
    // Closing writes out what is still buffered; without it the editor could read a shorter file.
    partly.close();
    // One field that can't be read does not stop the layout from opening. The alert tells how many
    // were left out, and the good one is there afterwards.
    mResponder.answerAlert(QStringLiteral("OK"), QStringLiteral("1 field"));
    auto *window = mApp.openDocument(path("partly.gnly"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->document()->currentLayerFields().size(), 1);
    mResponder.verify();
}

TEST(ExceptionReport, AlertsAndLogsANamedReportWithASymbolisedTrace)
{
    ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    responder.answerAlert(QStringLiteral("OK"), QStringLiteral("An std::runtime_error has occurred"));
    GNExceptionReporter::reportException(QStringLiteral("std::runtime_error"), QStringLiteral("it broke"));
    // One exception must give one alert. The size is asserted because first() needs an entry.
    ASSERT_EQ(responder.asked().size(), 1);
    EXPECT_TRUE(responder.asked().first().text.contains(QStringLiteral("it broke")));
    EXPECT_TRUE(responder.asked().first().text.contains(QStringLiteral("STACK TRACE ---->")));

    // The trace names this test's own frames without any outside tool.
    const QStringList trace = GNExceptionReporter::stackTrace();
    ASSERT_FALSE(trace.isEmpty());
    const QStringList lines = GNExceptionReporter::reportLines(QStringLiteral("Name"), {QStringLiteral("frame")});
    // The positions hold for a report with one frame: rule, opening line, name at 3, frame at 4,
    // closing line at 6. More frames would push the closing line down.
    EXPECT_EQ(lines.first(), QString(121, QLatin1Char('=')));
    EXPECT_EQ(lines.at(1), QStringLiteral("<----------------> BEGIN EXCEPTION REPORT HERE <---------------->"));
    EXPECT_EQ(lines.at(3), QStringLiteral("Name"));
    EXPECT_EQ(lines.at(4), QStringLiteral("frame"));
    EXPECT_EQ(lines.at(6), QStringLiteral("<----------------> END EXCEPTION REPORT HERE <---------------->"));

    // An exception out of an event handler is reported and the program goes on.
    responder.answerAlert(QStringLiteral("OK"), QStringLiteral("handler failed"));
    // A handler that throws counts as returning false, while a normal result is passed through, as
    // the next check shows.
    EXPECT_FALSE(GNExceptionReporter::callReportingExceptions([]() -> bool { throw std::runtime_error("handler failed"); }));
    EXPECT_TRUE(GNExceptionReporter::callReportingExceptions([] { return true; }));
    responder.answerAlert(QStringLiteral("OK"), QStringLiteral("An NSRangeException has occurred"));
    // The lambda has no return statement, so its bool result must be spelled out. The alert shows
    // the platform exception by its own name and not by its C++ type.
    EXPECT_FALSE(GNExceptionReporter::callReportingExceptions(
        []() -> bool { PlatformException::raise(PlatformException::RangeException, QStringLiteral("index 9")); }));
    responder.verify();
}

// The palette belongs to no single window, so one selection has to change the cursor in both.
TEST_F(DocumentWindows, EveryWindowFollowsThePalettesTool)
{
    auto *first = mApp.openUntitledDocument();
    auto *second = mApp.openUntitledDocument();
    auto *palette = GNPrintPagewrightToolPaletteController::sharedToolPaletteController();
    palette->selectToolAtCell(1, 0);
    EXPECT_EQ(first->layoutFieldView()->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(second->layoutFieldView()->cursor().shape(), Qt::CrossCursor);
    palette->selectArrowTool();
    EXPECT_EQ(first->layoutFieldView()->cursor().shape(), Qt::ArrowCursor);

    palette->show();
    // The palette can be shown or hidden without the window's menu being told, so the text is
    // right only after the actions are validated.
    first->validateActions();
    EXPECT_EQ(first->action("actionShowOrHideToolPalette")->text(), QStringLiteral("Hide Tools"));
    palette->hide();
    first->validateActions();
    EXPECT_EQ(first->action("actionShowOrHideToolPalette")->text(), QStringLiteral("Show Tools"));
    EXPECT_EQ(first->action("actionShowOrHideRulers")->text(), QStringLiteral("Hide Ruler"));
    // Triggering the action changes its text at once, with no validateActions() in between.
    first->action("actionShowOrHideRulers")->trigger();
    EXPECT_EQ(first->action("actionShowOrHideRulers")->text(), QStringLiteral("Show Ruler"));
    first->action("actionShowOrHideGuides")->trigger();
    // Guides are visible in a new window, so a single trigger hides them and the action then
    // offers to show them.
    EXPECT_EQ(first->action("actionShowOrHideGuides")->text(), QStringLiteral("Show Guides"));
    EXPECT_FALSE(first->layoutFieldView()->guidesVisible());
    // Changing the page size resizes the page view.
    first->document()->setDocumentSize(QSizeF(300, 200));
    // The view is one pixel for each unit of the page here, so both have the same numbers.
    EXPECT_EQ(first->layoutFieldView()->size(), QSize(300, 200));
}

// Checks the guide's text as well as its window, so a new kind on the palette fails here until the
// guide describes it.
TEST_F(DocumentWindows, HelpOpensThePagewrightGuideInItsOwnWindow)
{
    auto *window = mApp.openUntitledDocument();
    ASSERT_TRUE(window);
    QAction *guide = MenuAndIconSupport::menuAction(window->menuBar(), QStringLiteral("Help"),
                                                    QStringLiteral("Pagewright Guide"));
    ASSERT_TRUE(guide);
    guide->trigger();
    // The window is looked up by the guide's resource path, which lets the test reach the one that
    // the menu opened.
    HelpWindow *help = HelpWindow::windowForGuide(QStringLiteral(":/help/PagewrightGuide.html"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Pagewright Guide"));
    const QString text = help->browser()->toPlainText();
    for (const char *expected : {"Designing a layout", "The inspectors", "Layers, guides and the grid",
                                 "org.glyphnest.Pagewright", "Ctrl+Alt+5"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    // Every kind on the palette is in the guide, by the name its tool tip shows.
    for (int row = 0; row < GNPrintPagewrightToolPaletteController::kRows; ++row)
        for (int column = 0; column < GNPrintPagewrightToolPaletteController::kColumns; ++column)
            if (const QString className = GNPrintPagewrightToolPaletteController::classNameForCell(row, column);
                !className.isEmpty()) {
                // The lookup takes the class name without its common prefix, so that is cut off
                // first.
                const QString name = StringTable::fieldClassName(className.mid(GNPrinterLayoutField::kClassPrefix.size()));
                EXPECT_TRUE(text.contains(name)) << name.toStdString();
            }
    // The contents list leads to its sections.
    help->browser()->setSource(QUrl(QStringLiteral("#inspectors")));
    // Following the link must have added a step to the browser's history.
    EXPECT_TRUE(help->browser()->isBackwardAvailable());
    // Asked again, the same window comes forward.
    guide->trigger();
    EXPECT_EQ(HelpWindow::windowForGuide(QStringLiteral(":/help/PagewrightGuide.html")), help);
    // TearDown closes document windows only, so the help window has to be closed here.
    help->close();
}

TEST_F(DocumentWindows, ALayoutNamedRelativeToTheStartingFolderOpens)
{
    auto *window = mApp.openUntitledDocument();
    ASSERT_TRUE(window);
    addField(*window->document(), QRectF(10, 10, 50, 50));
    mResponder.answerChooseSaveFile(path("relative.gnly"));
    window->action("actionSaveAs")->trigger();
    ASSERT_TRUE(QFile::exists(path("relative.gnly")));
    window->close();
    // The first window must be gone, or opening the same path would simply return it and read
    // nothing from the file.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // As the desktop or a shell passes it: relative to the starting folder.
    const QString startFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(mTemp.path()));
    auto *opened = mApp.openDocument(QStringLiteral("relative.gnly"));
    QDir::setCurrent(startFolder);
    ASSERT_TRUE(opened);
    // The document has to keep the full path. A relative one would point elsewhere now that the
    // folder has changed back, and the next save would go there.
    EXPECT_EQ(opened->document()->filePath(), path("relative.gnly"));
    EXPECT_EQ(opened->document()->currentLayerFields().size(), 1);
    mResponder.verify();
}
namespace {
// A file that can't be read gives the same empty result as an empty file, so callers that compare
// contents first check that they have some.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder's entries other than the given names.
QStringList othersIn(const QString &folder, const QStringList &names)
{
    // Hidden entries are listed too, so a temporary file whose name starts with a dot is not
    // missed.
    QStringList others = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        others.removeAll(name);
    return others;
}
} // namespace

TEST_F(DocumentWindows, AFailedSaveOrExportSaysTheSystemsMessageAndKeepsTheFileAndTheChanges)
{
    // A saved layout, then a change.
    auto *window = mApp.openUntitledDocument();
    addField(*window->document(), QRectF(10, 10, 50, 50));
    ASSERT_TRUE(window->document()->writeToFile(path("kept.gnly"), nullptr));
    // The file's bytes before the change serve as the measure: after a failed save they must be
    // the same, and after a good one they must differ.
    const QByteArray before = bytesOf(path("kept.gnly"));
    ASSERT_FALSE(before.isEmpty());
    window->document()->currentLayerFields().first()->moveBy(QPointF(5, 5));
    ASSERT_TRUE(window->isWindowModified());
    // Creates an empty file for the export to replace. Its size of 0 shows later whether a failed
    // export touched it.
    ASSERT_TRUE(QFile(path("picture.pdf")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(path("picture.pdf")).resize(0));

    for (const WriteFault &fault : kWriteFaults) {
        SCOPED_TRACE(fault.said);
        // The fault stays set for both the save and the export below, and both must show the same
        // system message.
        AtomicFileWriter::setFailingStep(fault.step, fault.error);
        // Ctrl+S.
        mResponder.answerAlert(QStringLiteral("OK"), QString::fromLatin1(fault.said));
        window->action("actionSave")->trigger();
        mResponder.verify();
        EXPECT_EQ(bytesOf(path("kept.gnly")), before);
        // Had the failed save cleared the mark, the window would later close without a question
        // and the change would be lost.
        EXPECT_TRUE(window->document()->isModified());
        EXPECT_TRUE(window->isWindowModified());
        // The picture export goes the same way.
        mResponder.answerChooseSaveFile(path("picture.pdf"));
        mResponder.answerAlert(QStringLiteral("OK"), QString::fromLatin1(fault.said));
        window->action("actionExportPDF")->trigger();
        mResponder.verify();
        EXPECT_EQ(QFileInfo(path("picture.pdf")).size(), 0);
        // Both files are named because they belong here; any other entry would be a leftover of
        // the failed writing.
        EXPECT_EQ(othersIn(mTemp.path(), {QStringLiteral("kept.gnly"), QStringLiteral("picture.pdf")}), QStringList())
            << "no temporary file is left";
    }
    // An error of 0 switches the fault off, so the same two actions now succeed and the document
    // is no longer modified.
    AtomicFileWriter::setFailingStep(AtomicFileWriter::Step::Write, 0);
    window->action("actionSave")->trigger();
    EXPECT_FALSE(window->document()->isModified());
    EXPECT_NE(bytesOf(path("kept.gnly")), before);
    mResponder.answerChooseSaveFile(path("picture.pdf"));
    window->action("actionExportPDF")->trigger();
    EXPECT_TRUE(bytesOf(path("picture.pdf")).startsWith("%PDF"));
    mResponder.verify();
}

// Run by the test below in a process of its own, with GN_TEST_LAYOUT_PATH
// set: a layout saved there again, the save cut short by a kill just
// before the new file is put in place.
TEST_F(DocumentWindows, ASaveKilledBeforeItsEndInAProcessOfItsOwn)
{
    const QString target = qEnvironmentVariable("GN_TEST_LAYOUT_PATH");
    if (target.isEmpty())
        GTEST_SKIP() << "not a test of its own: a step that only runs in the child process "
                        "OpeningALayoutRemovesOnlyWhatACutShortSaveLeftBesideIt starts";
    auto *window = mApp.openDocument(target);
    ASSERT_TRUE(window);
    addField(*window->document(), QRectF(20, 20, 10, 10));
    // Set after the layout is open and changed, so that the kill falls in the save that follows.
    killBeforeRename();
    window->action("actionSave")->trigger();
    // Reached only if the save came back, which means that the kill did not happen.
    ADD_FAILURE() << "the process was not killed";
}

TEST_F(DocumentWindows, OpeningALayoutRemovesOnlyWhatACutShortSaveLeftBesideIt)
{
    auto document = GNPrintPagewrightDocument::make();
    addField(*document, QRectF(1, 1, 10, 10));
    ASSERT_TRUE(document->writeToFile(path("mine.gnly"), nullptr));
    const QByteArray saved = bytesOf(path("mine.gnly"));
    // Copies the user made beside it, under any name.
    const char *const kept[] = {"mine.gnly.201512", "mine.gnly.Backup", "mine.gnly.v2copy", "mine.gnly.OLD001",
                                "mine.gnly.Ab3dE9", "other.gnly.Ab3dE9"};
    // The names resemble what a temporary file beside the layout might be called, some with six
    // characters after the last dot. Opening must not take them for leftovers.
    for (const char *name : kept) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's copy");
    }
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("GN_TEST_LAYOUT_PATH"), path("mine.gnly"));
    // The name selects the test above in the child process and has to follow if that test is
    // renamed. The path variable is what keeps it from being skipped there.
    ASSERT_TRUE(runSaveCutShort(QStringLiteral("DocumentWindows.ASaveKilledBeforeItsEndInAProcessOfItsOwn"), variables,
                                mTemp.path()));
    const QStringList leftover = othersIn(mTemp.path(), {QStringLiteral("mine.gnly")}).filter(QStringLiteral(".gnsave-"));
    // The killed save must have left one file of its own; without it, the removal checked below
    // would prove nothing.
    ASSERT_EQ(leftover.size(), 1);
    // The kill came before the new file took the old one's place, so the layout still has its
    // first contents.
    EXPECT_EQ(bytesOf(path("mine.gnly")), saved);

    auto *window = mApp.openDocument(path("mine.gnly"));
    ASSERT_TRUE(window);
    // One field and not two: the one added in the child process was only in the file that never
    // got its final name.
    EXPECT_EQ(window->document()->currentLayerFields().size(), 1);
    EXPECT_FALSE(QFile::exists(mTemp.filePath(leftover.first())));
    for (const char *name : kept)
        EXPECT_EQ(bytesOf(path(name)), "the user's copy") << name;
}

// As an ordinary account makes files, with the umask 022: a new layout, a
// picture exported from it and a PDF printed from it can be read by
// others; a file the user made private stays so when it is written again.
TEST_F(DocumentWindows, LayoutsExportsAndPrintsAreMadeAsTheUmaskSays)
{
    // With this mask a new file gets 0666 without 022, which is 0644. The fixed value makes the
    // test independent of the account that runs it.
    const TestSupport::ScopedUmask mask(022);
    auto *window = mApp.openUntitledDocument();
    addField(*window->document(), QRectF(10, 10, 50, 50))->setFillColor(Qt::red);
    // Three file dialogs follow one another, and each answer is queued just before the action that
    // needs it.
    mResponder.answerChooseSaveFile(path("new.gnly"));
    window->action("actionSaveAs")->trigger();
    mResponder.answerChooseSaveFile(path("new.pdf"));
    window->action("actionExportPDF")->trigger();
    mResponder.answerChooseSaveFile(path("new.tiff"));
    window->action("actionExportTIFF")->trigger();
    mResponder.verify();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("printed.pdf"));
    ASSERT_TRUE(window->document()->printCurrentLayer(printer, nullptr));
    for (const char *name : {"new.gnly", "new.pdf", "new.tiff", "printed.pdf"}) {
        EXPECT_FALSE(bytesOf(path(name)).isEmpty()) << name;
        EXPECT_EQ(TestSupport::modeOf(path(name)), 0644) << name;
    }

    for (const char *name : {"new.gnly", "new.pdf", "printed.pdf"})
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), 0640), 0);
    // Gives the document a change to save.
    window->document()->currentLayerFields().first()->moveBy(QPointF(5, 5));
    window->action("actionSave")->trigger();
    EXPECT_FALSE(window->document()->isModified());
    mResponder.answerChooseSaveFile(path("new.pdf"));
    window->action("actionExportPDF")->trigger();
    mResponder.verify();
    // The same printer still has its file name, so this prints over the file whose mode was just
    // narrowed.
    ASSERT_TRUE(window->document()->printCurrentLayer(printer, nullptr));
    for (const char *name : {"new.gnly", "new.pdf", "printed.pdf"})
        EXPECT_EQ(TestSupport::modeOf(path(name)), 0640) << name;
    // Writing over existing files must not leave temporary ones beside them either.
    EXPECT_EQ(othersIn(mTemp.path(), {QStringLiteral("new.gnly"), QStringLiteral("new.pdf"), QStringLiteral("new.tiff"),
                                      QStringLiteral("printed.pdf")}),
              QStringList());
}

TEST_F(DocumentWindows, PrintingToAFileThatCannotBeWrittenSaysSo)
{
    auto document = GNPrintPagewrightDocument::make();
    addField(*document, QRectF(10, 10, 100, 100))->setFillColor(Qt::red);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // On Linux /dev/full can be opened but refuses data as if the disk were full. The second
    // target fails earlier, since its folder does not exist.
    const struct
    {
        QString target;
        const char *said;
    } table[] = {{QStringLiteral("/dev/full"), "No space left on device"},
                 {path("no/such/folder/out.pdf"), "No such file or directory"}};
    for (const auto &row : table) {
        SCOPED_TRACE(row.target.toStdString());
        printer.setOutputFileName(row.target);
        QString error;
        EXPECT_FALSE(document->printCurrentLayer(printer, &error));
        EXPECT_TRUE(error.contains(QLatin1String(row.said))) << error.toStdString();
        // The caller's printer must come back with the file name it was given, also when printing
        // failed.
        EXPECT_EQ(printer.outputFileName(), row.target);
    }
    printer.setOutputFileName(path("out.pdf"));
    QString error;
    // The printer that failed twice is used again, so this also shows that a failure leaves it fit
    // for the next run.
    ASSERT_TRUE(document->printCurrentLayer(printer, &error)) << error.toStdString();
    // A PDF ends with this marker, so a file cut short would lack it. Trimming allows for a line
    // end after it.
    EXPECT_TRUE(bytesOf(path("out.pdf")).trimmed().endsWith("%%EOF"));
}

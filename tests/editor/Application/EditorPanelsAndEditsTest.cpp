// Pagewright as a new user meets it: the panels' first places on a wide
// screen (and as the Field panel changes panes, and as a second document
// opens), the panes after page gestures that involve guides, text typed
// into a pane kept as a change of the document, the version in the
// about panel, alerts in the palette's words, and scripts answered while an
// alert waits for the person.

#include "EditorAppTestSupport.h"
#include "../Documents/EditorTestSupport.h"
#include "AlertAnswerer.h"
#include "DBusTestSupport.h"
#include "PrintPanelAnswerer.h"
#include "TestSupport.h"

#include "editor/Application/GNPrintPagewrightAboutPanelController.h"
#include "editor/Application/GNPrintPagewrightApplication.h"
#include "editor/Application/GNPrintPagewrightToolPaletteController.h"
#include "editor/Panes/PW_InspectorBase.h"
#include "editor/Panes/PW_Inspectors.h"
#include "editor/Preferences/GNPrintPagewrightPreferencesUIController.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "editor/UI/GNRulerView.h"
#include "editor/UI/GNZoomingScrollView.h"
#include "layout/Fields/GNPrintPagewrightAlphabet.h"
#include "layout/Fields/GNPrintPagewrightCharGrid.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrintPagewrightRectangle.h"
#include "layout/Fields/GNPrintPagewrightTextBlock.h"
#include "layout/Fields/GNPrintPagewrightWaterfall.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Interface/PanePanelController.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

const char *const kWideScreenChild = "GN_EDITOR_WIDE_SCREEN_CHILD";
const char *const kBusChild = "GN_EDITOR_LAUNCH_DBUS_CHILD";

// Runs the one test again in a program of its own whose offscreen screen is
// 1600 × 1000, as a user's screen at 100 %.
void rerunOnAWideScreen(const QString &testName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    TestSupport::writeFile(config, R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1600, "height": 1000,
                                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kWideScreenChild), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    ASSERT_TRUE(child.waitForStarted(TestSupport::kHangMsecs));
    ASSERT_TRUE(child.waitForFinished(TestSupport::kHangMsecs));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// Answers the page-size dialog of File ▸ New with its OK button.
void answerNewDocumentSize(QTimer &answer)
{
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("mOKButton"))) {
                answer.stop();
                ok->click();
            }
    });
    answer.start();
}

// The version the build gives the project: project(… VERSION x.y …).
QString buildVersion()
{
    const QString lists = QString::fromUtf8(TestSupport::readFile(QStringLiteral(GN_SOURCE_DIR "/CMakeLists.txt")));
    const auto match = QRegularExpression(QStringLiteral("project\\(\\w+ VERSION ([0-9.]+)")).match(lists);
    return match.captured(1);
}

} // namespace

class EditorPanelsAndEdits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        registerTestKind();
        GNSelectedLayoutFieldManager::defaultManager().reset();
    }
    void TearDown() override { EditorTestSupport::quitWithoutQuestions(mApp); }
    void start()
    {
        mWindow = mApp.openUntitledDocument();
        mApp.applicationDidFinishLaunching();
        mWindow->raise();
        mWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mWindow, TestSupport::kHangMsecs));
        mPage = mWindow->layoutFieldView();
    }
    PanePanelController &propertyPanes() { return PW_Inspectors::sharedController(); }
    QString path(const char *name) const { return mTemp.filePath(QString::fromLatin1(name)); }
    // Layouts of one rectangle each, opened together at the start as the
    // program opens the files it is given.
    void openTogether(int count);
    // A field of the kind at the bounds in front of the current layer, with
    // nothing to undo and nothing selected.
    template<class Kind>
    std::shared_ptr<Kind> add(const QRectF &bounds)
    {
        auto field = GNPrinterLayoutField::make<Kind>();
        field->setBounds(bounds);
        auto layer = mWindow->document()->currentLayoutLayer();
        layer->insertLayoutField(field, 0);
        layer->clearSelection();
        mWindow->document()->undoManager()->removeAllActions();
        return field;
    }

    // A mouse event at a page point, sent to the page view or to a ruler.
    void mouse(QWidget *target, QEvent::Type type, QPointF pagePoint, Qt::KeyboardModifiers modifiers = {})
    {
        const QPoint global = mPage->mapToGlobal((pagePoint * mPage->zoom()).toPoint());
        const QPointF local = target->mapFromGlobal(global);
        QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        QApplication::sendEvent(target, &event);
    }
    void drag(QWidget *target, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {})
    {
        mouse(target, QEvent::MouseButtonPress, from, modifiers);
        mouse(target, QEvent::MouseMove, (from + to) / 2, modifiers);
        mouse(target, QEvent::MouseMove, to, modifiers);
        mouse(target, QEvent::MouseButtonRelease, to, modifiers);
    }
    // The panes that show one field, by class name, with the field
    // each shows.
    QMap<QString, GNPrinterLayoutField *> inspected()
    {
        QMap<QString, GNPrinterLayoutField *> shown;
        for (Pane *propertyPane : propertyPanes().propertyPanes()) {
            const QString name = QString::fromLatin1(propertyPane->metaObject()->className());
            if (name == QLatin1String("PW_AlignmentInspector") || name == QLatin1String("PW_LayersInspector"))
                continue; // they show the selection and the layers, never one field
            if (auto *field = qobject_cast<PW_InspectorBase *>(propertyPane))
                shown.insert(name, field->fieldBeingInspected().get());
        }
        return shown;
    }
    QList<QWidget *> panels()
    {
        QList<QWidget *> list{GNPrintPagewrightToolPaletteController::sharedToolPaletteController()};
        for (const QString &group : propertyPanes().groups())
            list.append(propertyPanes().panel(group));
        return list;
    }

    QTemporaryDir mTemp;
    GNPrintPagewrightAppController mApp;
    ScriptedUserInteraction mResponder{[](const QString &m) { ADD_FAILURE() << m.toStdString(); }};
    GNPrintPagewrightWindowController *mWindow = nullptr;
    GNPrinterLayoutFieldView *mPage = nullptr;
};

TEST_F(EditorPanelsAndEdits, AtFirstStartNoPanelOrWindowCoversAnotherOnAWideScreen)
{
    if (qEnvironmentVariableIsEmpty(kWideScreenChild)) {
        rerunOnAWideScreen(QStringLiteral("EditorPanelsAndEdits.AtFirstStartNoPanelOrWindowCoversAnotherOnAWideScreen"));
        return;
    }
    ASSERT_EQ(QApplication::primaryScreen()->geometry(), QRect(0, 0, 1600, 1000));
    start();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // Every frame on the screen, and no two meeting: checked at first, with
    // each kind's pane in the Field panel (it grows to fit), and with a
    // second document open.
    auto expectApart = [&](const char *when) {
        SCOPED_TRACE(when);
        QList<QWidget *> windows = panels();
        const qsizetype panelCount = windows.size();
        for (auto *window : mApp.windows())
            windows.append(window);
        for (qsizetype i = 0; i < windows.size(); ++i) {
            const QRect a = windows[i]->frameGeometry();
            const std::string name = windows[i]->objectName().toStdString() + " " + windows[i]->windowTitle().toStdString()
                + QStringLiteral(" at %1,%2 %3×%4").arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height()).toStdString();
            EXPECT_TRUE(windows[i]->isVisible()) << name;
            EXPECT_TRUE(screen.contains(a)) << name;
            // (Document windows may stand on each other, cascaded.)
            for (qsizetype j = i + 1; j < windows.size() && i < panelCount; ++j)
                EXPECT_FALSE(a.intersects(windows[j]->frameGeometry()))
                    << name << " meets " << windows[j]->objectName().toStdString() << " "
                    << windows[j]->windowTitle().toStdString();
        }
    };
    expectApart("at first");

    auto layer = mWindow->document()->currentLayoutLayer();
    const QList<std::shared_ptr<GNPrinterLayoutField>> fields{
        add<GNPrintPagewrightWaterfall>(QRectF(40, 40, 200, 200)), add<GNPrintPagewrightCharGrid>(QRectF(40, 260, 200, 200)),
        add<GNPrintPagewrightImage>(QRectF(260, 40, 200, 200)), add<GNPrintPagewrightTextBlock>(QRectF(260, 260, 200, 200))};
    for (const auto &field : fields) {
        layer->clearSelection();
        layer->selectLayoutField(field);
        QCoreApplication::processEvents();
        expectApart(qPrintable(field->layoutFieldType()));
    }

    // File ▸ New, the size dialog answered with its OK button.
    QTimer answer;
    answerNewDocumentSize(answer);
    mWindow->action("actionNew")->trigger();
    ASSERT_EQ(mApp.windows().size(), 2);
    QCoreApplication::processEvents();
    expectApart("with a second document");
}

// A guide pulled from a ruler, then a field dragged: every pane shows
// the field, as it does after a plain click on it. Also after a shift-click
// left one field of two selected.
TEST_F(EditorPanelsAndEdits, AfterGuideAndFieldDragsEveryPaneShowsTheSelectedField)
{
    start();
    auto rectangle = add<GNPrintPagewrightRectangle>(QRectF(100, 100, 120, 80));
    auto other = add<GNPrintPagewrightRectangle>(QRectF(300, 100, 120, 80));
    drag(mPage, QPointF(150, 140), QPointF(150, 140)); // a click selects it
    for (const auto &[name, field] : inspected().asKeyValueRange())
        ASSERT_EQ(field, rectangle.get()) << name.toStdString();

    GNRulerView *ruler = mWindow->scrollView()->horizontalRuler();
    drag(ruler, QPointF(200, -5), QPointF(200, 300));
    ASSERT_EQ(mWindow->document()->currentLayoutLayer()->horizontalGuides().size(), 1);
    drag(mPage, QPointF(150, 140), QPointF(170, 150));
    EXPECT_EQ(rectangle->bounds().topLeft(), QPointF(120, 110));
    for (const auto &[name, field] : inspected().asKeyValueRange())
        EXPECT_EQ(field, rectangle.get()) << name.toStdString();
    QWidget *fillView = propertyPanes().propertyPane(QStringLiteral("PW_FillInspector"))->propertyPaneView();
    QWidget *strokeView = propertyPanes().propertyPane(QStringLiteral("PW_StrokeInspector"))->propertyPaneView();
    EXPECT_TRUE(fillView->findChild<QCheckBox *>(QStringLiteral("mFillCheckbox"))->isEnabled());
    EXPECT_TRUE(strokeView->findChild<QCheckBox *>(QStringLiteral("mStrokeCheckbox"))->isEnabled());

    // Both selected, then one shift-clicked away: the panes show none
    // until the remaining one is dragged.
    drag(mPage, QPointF(350, 140), QPointF(350, 140), Qt::ShiftModifier);
    drag(mPage, QPointF(350, 140), QPointF(350, 140), Qt::ShiftModifier);
    ASSERT_EQ(mWindow->document()->currentLayoutLayer()->selectedLayoutFields().size(), 1);
    drag(mPage, QPointF(150, 140), QPointF(160, 140));
    for (const auto &[name, field] : inspected().asKeyValueRange())
        EXPECT_EQ(field, rectangle.get()) << name.toStdString();
    EXPECT_EQ(other->bounds().topLeft(), QPointF(300, 100));
}

// Text typed in the Text pane is a change of the document: the title
// marks it, Close asks, and Save keeps the text. It is no undo step.
TEST_F(EditorPanelsAndEdits, TextTypedInTheTextPaneIsAChangeCloseAsksAbout)
{
    start();
    auto alphabet = add<GNPrintPagewrightAlphabet>(QRectF(50, 50, 300, 100));
    drag(mPage, QPointF(60, 60), QPointF(60, 60));
    ASSERT_FALSE(mWindow->document()->isModified());
    auto *text = propertyPanes().propertyPane(QStringLiteral("PW_Alphabet_TextInspector"))
                     ->propertyPaneView()
                     ->findChild<QPlainTextEdit *>(QStringLiteral("mAlphabetTextTextField"));
    ASSERT_TRUE(text);
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral(" typed"));
    EXPECT_TRUE(alphabet->textText().endsWith(QStringLiteral(" typed")));
    EXPECT_TRUE(mWindow->document()->isModified());
    EXPECT_TRUE(mWindow->isWindowModified());
    EXPECT_EQ(mWindow->document()->undoManager()->undoCount(), 0);

    mResponder.answerAlert(QStringLiteral("Cancel"), QStringLiteral("save the changes"));
    mWindow->activateWindow();
    mWindow->action("actionClose")->trigger();
    EXPECT_EQ(mApp.windows().size(), 1);
    EXPECT_TRUE(mWindow->document()->isModified());

    // Saved, the text is in the file and the document is unchanged again.
    mResponder.answerChooseSaveFile(path("typed.gnly"));
    mWindow->action("actionSave")->trigger();
    EXPECT_FALSE(mWindow->document()->isModified());
    EXPECT_FALSE(mWindow->isWindowModified());
    auto saved = GNPrintPagewrightDocument::make();
    ASSERT_TRUE(saved->readFromFile(path("typed.gnly"), nullptr));
    ASSERT_EQ(saved->currentLayerFields().size(), 1);
    EXPECT_EQ(saved->currentLayerFields().first()->textText(), alphabet->textText());
    mResponder.verify();
}

TEST_F(EditorPanelsAndEdits, TheAboutPanelShowsTheVersionOfTheBuild)
{
    const QString name = QCoreApplication::applicationName();
    const QString organization = QCoreApplication::organizationName();
    const QString version = QCoreApplication::applicationVersion();
    GNPrintPagewrightApplication::identifyProgram();
    start();
    ASSERT_FALSE(buildVersion().isEmpty());
    EXPECT_EQ(QCoreApplication::applicationVersion(), buildVersion());
    mWindow->action("actionAbout")->trigger();
    auto *about = GNPrintPagewrightAboutPanelController::sharedInstance();
    EXPECT_TRUE(about->panelToDisplay()->isVisible());
    EXPECT_EQ(about->shortInfoField()->text(), QStringLiteral("Version ") + buildVersion());
    about->hidePanel();
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationVersion(version);
}

// A layout with an over-long text opens with the rest and says what was
// left out in the words of the tool palette and the panes.
TEST_F(EditorPanelsAndEdits, AnOverLongTextIsReportedInThePalettesWords)
{
    start();
    auto document = GNPrintPagewrightDocument::make();
    auto block = GNPrinterLayoutField::make<GNPrintPagewrightTextBlock>();
    block->setBounds(QRectF(10, 10, 100, 100));
    document->currentLayoutLayer()->insertLayoutField(block, 0);
    // The setter holds a text to the limit, so the file is made one
    // character longer than a save can write, as another program might.
    const QString text(GNLayoutLimits::kMaxTextLength, QLatin1Char('x'));
    block->setTextText(text);
    ASSERT_TRUE(document->writeToFile(path("long.gnly"), nullptr));
    {
        QFile file(path("long.gnly"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        const QByteArray run = text.toLatin1();
        const qsizetype at = bytes.indexOf(run);
        ASSERT_GE(at, 0);
        bytes.insert(at, 'x');
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    mResponder.answerChooseFiles({path("long.gnly")});
    mResponder.answerAlert(QStringLiteral("OK"), QStringLiteral("A Text Block field: its “Text” is"));
    mWindow->action("actionOpen")->trigger();
    mResponder.verify();
    ASSERT_FALSE(mResponder.asked().isEmpty());
    const QString said = mResponder.asked().last().text;
    EXPECT_FALSE(said.contains(QStringLiteral("TextBlock"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("TextText"))) << said.toStdString();
}

namespace {

// Answers every alert as a person would, late: first a script asks the
// program how many documents it has, over the session bus, and the answer
// is kept.
class ScriptWhileAlerting : public AlertAnswerer
{
public:
    int alert(QWidget *, const AlertRequest &request) override
    {
        alerts.append(request.messageText);
        const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
        int exitCode = -1;
        scriptAnswers.append(DBusTestSupport::runServing(
            gdbus,
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
             QStringLiteral("org.glyphnest.Pagewright"), QStringLiteral("--object-path"), QStringLiteral("/Scripting"),
             QStringLiteral("--method"), QStringLiteral("org.glyphnest.Scripting.Count"), QString(),
             QStringLiteral("orderedDocuments")},
            &exitCode));
        scriptExitCodes.append(exitCode);
        return 0;
    }

    QStringList alerts;
    QStringList scriptAnswers;
    QList<int> scriptExitCodes;
};

} // namespace

// Started on a file it refuses, the program answers scripts while the
// refusal waits for the person.
TEST_F(EditorPanelsAndEdits, ScriptsAreAnsweredWhileARefusalAtStartWaits)
{
    if (!DBusTestSupport::isPrivateBusRun(kBusChild)) {
        DBusTestSupport::rerunUnderPrivateBus(kBusChild,
                                              QStringLiteral("EditorPanelsAndEdits.ScriptsAreAnsweredWhileARefusalAtStartWaits"));
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        GTEST_FAIL() << "gdbus is not installed (scripts/install-deps.sh installs it)";
    TestSupport::writeFile(path("broken.gnly"), "{ LayoutLayersList = ( ");
    ScriptWhileAlerting person;
    mApp.launch({path("broken.gnly")});
    ASSERT_EQ(person.alerts.size(), 1);
    EXPECT_TRUE(person.alerts.first().contains(QStringLiteral("broken.gnly")));
    ASSERT_EQ(person.scriptExitCodes.size(), 1);
    EXPECT_EQ(person.scriptExitCodes.first(), 0) << person.scriptAnswers.first().toStdString();
    EXPECT_EQ(person.scriptAnswers.first().trimmed(), QStringLiteral("(0,)"));
    // Then the program goes on as it would: an untitled document, the panels.
    ASSERT_EQ(mApp.windows().size(), 1);
    mWindow = mApp.windows().first();
    EXPECT_TRUE(GNPrintPagewrightToolPaletteController::sharedToolPaletteController()->isVisible());
}

namespace {

// A layout file of the page size holding one rectangle.
// A layout of the one field on a page of that size.
void writeLayoutOf(const QString &file, const std::shared_ptr<GNPrinterLayoutField> &field,
                   const QSizeF &page = QSizeF(612, 792))
{
    auto document = GNPrintPagewrightDocument::make();
    document->setDocumentSize(page);
    document->currentLayoutLayer()->insertLayoutField(field, 0);
    QString error;
    ASSERT_TRUE(document->writeToFile(file, &error)) << error.toStdString();
}

void writeOneFieldLayout(const QString &file, const QSizeF &page, const QRectF &bounds)
{
    auto field = GNPrinterLayoutField::make<GNPrintPagewrightRectangle>();
    field->setBounds(bounds);
    writeLayoutOf(file, field, page);
}

} // namespace

void EditorPanelsAndEdits::openTogether(int count)
{
    for (int i = 0; i < count; ++i) {
        const QString file = mTemp.filePath(QStringLiteral("%1.gnly").arg(QChar(u'a' + i)));
        writeOneFieldLayout(file, QSizeF(612, 792), QRectF(50, 60, 70, 80));
        ASSERT_TRUE(mApp.openDocument(file));
    }
    mApp.applicationDidFinishLaunching();
    QCoreApplication::processEvents();
}

// Typing in Geometry after File ▸ Open and after File ▸ New reaches no
// field: the new window is in front and nothing in it is selected.
TEST_F(EditorPanelsAndEdits, AfterOpenAndNewTypingInGeometryChangesNoDocument)
{
    start();
    auto first = add<GNPrintPagewrightRectangle>(QRectF(100, 100, 120, 80));
    drag(mPage, QPointF(150, 140), QPointF(150, 140)); // selected, as the user clicks it
    ASSERT_EQ(inspected().value(QStringLiteral("PW_BoundsInspector")), first.get());
    const QString layout = path("opened.gnly");
    writeOneFieldLayout(layout, QSizeF(612, 792), QRectF(50, 60, 70, 80));
    QLineEdit *x = propertyPanes().propertyPane(QStringLiteral("PW_BoundsInspector"))
                       ->propertyPaneView()
                       ->findChild<QLineEdit *>(QStringLiteral("mHorPositionTextField"));
    ASSERT_TRUE(x);
    const auto typeX = [x] {
        x->setFocus();
        x->selectAll();
        QTest::keyClicks(x, QStringLiteral("100"));
        QTest::keyClick(x, Qt::Key_Return);
    };

    mResponder.answerChooseFiles({layout});
    mWindow->action("actionOpen")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(mApp.windows().size(), 2);
    GNPrintPagewrightWindowController *opened = mApp.windows().last();
    const auto read = opened->document()->currentLayerFields().value(0);
    ASSERT_TRUE(read);
    typeX();
    EXPECT_EQ(first->bounds(), QRectF(100, 100, 120, 80));
    EXPECT_EQ(read->bounds(), QRectF(50, 60, 70, 80));
    EXPECT_FALSE(mWindow->document()->isModified());
    EXPECT_FALSE(opened->document()->isModified());
    for (const auto &[name, field] : inspected().asKeyValueRange())
        EXPECT_EQ(field, nullptr) << name.toStdString();

    // Ctrl+N from the first window: neither the field there nor the one
    // read moves.
    mWindow->activateWindow();
    QCoreApplication::processEvents();
    mWindow->document()->currentLayoutLayer()->selectLayoutField(first);
    QTimer answer;
    answerNewDocumentSize(answer);
    mWindow->action("actionNew")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(mApp.windows().size(), 3);
    typeX();
    EXPECT_EQ(first->bounds(), QRectF(100, 100, 120, 80));
    EXPECT_EQ(read->bounds(), QRectF(50, 60, 70, 80));
    for (auto *window : mApp.windows())
        EXPECT_FALSE(window->document()->isModified()) << window->windowTitle().toStdString();
    mResponder.verify();
}

// Three layouts given together open side by side in the room the panels
// leave, none meeting a panel or another, all on the screen.
TEST_F(EditorPanelsAndEdits, ThreeLayoutsOpenedTogetherMeetNoPanelAndNoOtherWindow)
{
    if (qEnvironmentVariableIsEmpty(kWideScreenChild)) {
        rerunOnAWideScreen(QStringLiteral("EditorPanelsAndEdits.ThreeLayoutsOpenedTogetherMeetNoPanelAndNoOtherWindow"));
        return;
    }
    ASSERT_EQ(QApplication::primaryScreen()->geometry(), QRect(0, 0, 1600, 1000));
    // As `pagewright a.gnly b.gnly c.gnly` opens them.
    openTogether(3);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const QList<GNPrintPagewrightWindowController *> documents = mApp.windows();
    ASSERT_EQ(documents.size(), 3);
    QList<QWidget *> others = panels();
    for (auto *window : documents) {
        const QRect frame = window->frameGeometry();
        const std::string name = window->windowTitle().toStdString();
        EXPECT_TRUE(screen.contains(frame)) << name;
        EXPECT_GE(frame.width(), 300) << name;
        EXPECT_GE(frame.height(), 300) << name;
        for (QWidget *other : others)
            EXPECT_FALSE(frame.intersects(other->frameGeometry()))
                << name << " meets " << other->objectName().toStdString() << " " << other->windowTitle().toStdString();
        others.append(window);
    }

    // A window opened later is never put exactly on another.
    for (int i = 0; i < 2; ++i) {
        QTimer answer;
        answerNewDocumentSize(answer);
        mApp.windows().last()->action("actionNew")->trigger();
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(mApp.windows().size(), 5);
    const auto all = mApp.windows();
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(screen.contains(all[i]->frameGeometry())) << i;
        for (qsizetype j = i + 1; j < all.size(); ++j)
            EXPECT_NE(all[i]->frameGeometry().topLeft(), all[j]->frameGeometry().topLeft()) << i << " " << j;
    }
}

// A layout from someone else naming a picture outside its folder opens
// with a bar saying so; Show Pictures shows it, and the choice lasts.
TEST_F(EditorPanelsAndEdits, AReceivedLayoutsOutsidePictureShowsOnceAllowed)
{
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("received")));
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("pictures")));
    const QString picture = path("pictures/stamp.png");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(picture));
    const QString layout = path("received/received.gnly");
    {
        auto document = GNPrintPagewrightDocument::make();
        auto field = GNPrinterLayoutField::make<GNPrintPagewrightImage>();
        field->setBounds(QRectF(40, 40, 100, 100));
        field->setImageFileAlias(AliasRecord::fromPath(picture));
        document->currentLayoutLayer()->insertLayoutField(field, 0);
        QString error;
        ASSERT_TRUE(document->writeToFile(layout, &error)) << error.toStdString();
    }
    start();
    GNPrintPagewrightWindowController *window = mApp.openDocument(layout);
    ASSERT_TRUE(window);
    QCoreApplication::processEvents();
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightImage>(window->document()->currentLayerFields().value(0));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->image().isNull());
    EXPECT_TRUE(field->missingPictureReason().contains(QLatin1String("outside the layout's folder")));
    auto *bar = window->findChild<QWidget *>(QStringLiteral("mPicturesOutsideBar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    auto *named = bar->findChild<QPlainTextEdit *>(QStringLiteral("mPicturesOutsideList"));
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->toPlainText().contains(QStringLiteral("stamp.png")));
    // The first window has no bar.
    EXPECT_FALSE(mWindow->findChild<QWidget *>(QStringLiteral("mPicturesOutsideBar")));

    bar->findChild<QPushButton *>(QStringLiteral("mShowPicturesButton"))->click();
    EXPECT_FALSE(field->image().isNull()) << field->imageError().toStdString();
    EXPECT_TRUE(field->missingPictureReason().isEmpty());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(window->document()->isModified());
    EXPECT_EQ(window->document()->undoManager()->undoCount(), 0);

    // Opened again, the picture shows with no bar.
    auto again = GNPrintPagewrightDocument::make();
    QString error;
    ASSERT_TRUE(again->readFromFile(layout, &error)) << error.toStdString();
    EXPECT_TRUE(again->picturesOutsideFolder().isEmpty());
    EXPECT_FALSE(std::static_pointer_cast<GNPrintPagewrightImage>(again->currentLayerFields().value(0))->image().isNull());
}

// Pagewright's Preferences close with Escape and with Close (Ctrl+W), and
// open whole on the screen.
TEST_F(EditorPanelsAndEdits, EscapeAndCloseCloseThePreferences)
{
    start();
    QWidget *preferences = GNPrintPagewrightPreferencesUIController::sharedController()->window();
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        mApp.showPreferencePanel();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences, TestSupport::kHangMsecs));
        preferences->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(preferences, TestSupport::kHangMsecs));
        EXPECT_TRUE(QApplication::primaryScreen()->availableGeometry().contains(preferences->frameGeometry()));
        QTest::keySequence(preferences, keys);
        EXPECT_FALSE(preferences->isVisible());
    }
}

// Export starts in the layout's folder.
TEST_F(EditorPanelsAndEdits, ExportStartsInTheLayoutsFolder)
{
    ASSERT_TRUE(QDir(mTemp.path()).mkpath(QStringLiteral("layouts")));
    const QString layout = path("layouts/sheet.gnly");
    writeOneFieldLayout(layout, QSizeF(612, 792), QRectF(50, 60, 70, 80));
    start();
    GNPrintPagewrightWindowController *window = mApp.openDocument(layout);
    ASSERT_TRUE(window);
    mResponder.answerChooseSaveFile(std::nullopt);
    window->action("actionExportPDF")->trigger();
    ASSERT_EQ(mResponder.asked().size(), 1);
    EXPECT_EQ(mResponder.asked().first().folder, QFileInfo(layout).absolutePath());
    mResponder.verify();
}

// The Text pane follows the window in front: another window brought
// forward (or the one in front closed) shows its selection or nothing, and
// what is typed reaches only a field selected in the window in front.
TEST_F(EditorPanelsAndEdits, TheTextPaneFollowsTheWindowInFront)
{
    start();
    auto first = add<GNPrintPagewrightAlphabet>(QRectF(50, 50, 300, 100));
    first->setTextText(QStringLiteral("first window"));
    mWindow->document()->markSaved();
    drag(mPage, QPointF(60, 60), QPointF(60, 60));
    auto *text = propertyPanes().propertyPane(QStringLiteral("PW_Alphabet_TextInspector"))
                     ->propertyPaneView()
                     ->findChild<QPlainTextEdit *>(QStringLiteral("mAlphabetTextTextField"));
    ASSERT_TRUE(text);
    ASSERT_EQ(text->toPlainText(), QStringLiteral("first window"));
    const auto type = [text](const QString &typed) {
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, typed);
        // Also as a paste would change it, whether or not it takes keys.
        text->setPlainText(text->toPlainText() + typed);
    };

    // File ▸ Open: the window opened is in front, nothing selected in it.
    const QString layout = path("second.gnly");
    auto written = GNPrinterLayoutField::make<GNPrintPagewrightAlphabet>();
    written->setBounds(QRectF(50, 50, 300, 100));
    written->setTextText(QStringLiteral("second window"));
    writeLayoutOf(layout, written);
    mResponder.answerChooseFiles({layout});
    mWindow->action("actionOpen")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(mApp.windows().size(), 2);
    GNPrintPagewrightWindowController *opened = mApp.windows().last();
    const auto second = opened->document()->currentLayerFields().value(0);
    ASSERT_TRUE(second);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_FALSE(text->isEnabled());
    type(QStringLiteral(" typed"));
    EXPECT_EQ(first->textText(), QStringLiteral("first window"));
    EXPECT_EQ(second->textText(), QStringLiteral("second window"));
    EXPECT_FALSE(mWindow->document()->isModified());
    EXPECT_FALSE(opened->document()->isModified());

    // Its own field selected, the pane shows and edits that one.
    opened->document()->currentLayoutLayer()->selectLayoutField(second);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("second window"));
    EXPECT_TRUE(text->isEnabled());
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral("!"));
    EXPECT_EQ(second->textText(), QStringLiteral("second window!"));
    EXPECT_EQ(first->textText(), QStringLiteral("first window"));

    // That window closed: the first is in front again, nothing selected.
    opened->document()->markSaved();
    opened->action("actionClose")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(mApp.windows().size(), 1);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_FALSE(text->isEnabled());
    type(QStringLiteral(" typed"));
    EXPECT_EQ(first->textText(), QStringLiteral("first window"));
    EXPECT_FALSE(mWindow->document()->isModified());
    mResponder.verify();
}

// File ▸ Print, the print panel answered with a file: the window keeps the
// place and size it had among the windows opened together.
TEST_F(EditorPanelsAndEdits, APrintLeavesTheWindowWhereAndAsLargeAsItWas)
{
    openTogether(3);
    GNPrintPagewrightWindowController *window = mApp.windows().at(1);
    window->activateWindow();
    QCoreApplication::processEvents();
    const QRect before = window->geometry();
    const QString pdf = path("printed.pdf");

    const PrintPanelAnswerer answer(pdf);
    window->action("actionPrint")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(window->geometry(), before);
    mResponder.verify();
}

// Five layouts opened together on a screen with room for two columns of
// windows: each is at least as wide as its menus, cascaded rather than
// squeezed, and all on the screen, none over a panel.
TEST_F(EditorPanelsAndEdits, FiveLayoutsOpenedTogetherShowTheirMenus)
{
    if (qEnvironmentVariableIsEmpty(kWideScreenChild)) {
        rerunOnAWideScreen(QStringLiteral("EditorPanelsAndEdits.FiveLayoutsOpenedTogetherShowTheirMenus"));
        return;
    }
    openTogether(5);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const auto documents = mApp.windows();
    ASSERT_EQ(documents.size(), 5);
    for (auto *window : documents) {
        const std::string name = window->windowTitle().toStdString();
        EXPECT_GE(window->menuBar()->width(), window->menuBar()->sizeHint().width()) << name;
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << name;
        for (QWidget *panel : panels())
            EXPECT_FALSE(window->frameGeometry().intersects(panel->frameGeometry()))
                << name << " meets " << panel->objectName().toStdString();
    }
}

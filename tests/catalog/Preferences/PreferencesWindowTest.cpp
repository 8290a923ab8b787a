// The preferences window and its panes: the panes are found from the pane
// list, fill from and write to the displayed values, and a closed window's
// changes are committed before the views hear of them.

#include "../Application/AppTestSupport.h"

#include "catalog/Preferences/GNClassificationPanePreferences.h"
#include "catalog/Preferences/GNFontListPanePreferences.h"
#include "catalog/Preferences/GNFontPropertiesPanePreferences.h"
#include "catalog/Preferences/GNPreferencesUIController.h"
#include "catalog/Preferences/GNPrintLayoutPanePreferences.h"
#include "layout/Printing/GNChoosePrinterLayoutManager.h"
#include "catalog/Preferences/GNQuickViewPanePreferences.h"
#include "catalog/Preferences/GNSlideShowPanePreferences.h"
#include "catalog/Preferences/GNUpdatesPanePreferences.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Foundation/SoftwareUpdater.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

// Every notification of the given names, with what the preferences held
// when it arrived.
struct Heard
{
    QString name;
    // Whatever the sender attached; the font list test casts it to bool to read the new setting.
    std::any object;
    // Read inside the observer, not after the close, so a notification posted before the commit
    // would show the old value here.
    QVariant valueThen;
};

// Holds one preferences window at a time. A test calls open() first, then show() to reach a pane
// by its class, edits the pane's widgets, and calls listen() just before closing, so that mHeard
// holds what the close posted and nothing from the editing.
class PreferencesWindow : public AppControllerTest
{
protected:
    void TearDown() override
    {
        // The window goes first, while what the base fixture set up for the test still stands.
        mWindow.reset();
        AppControllerTest::TearDown();
    }

    // The new controller is built before the one it replaces is destroyed. The reference returned
    // is good until the next open() or reset of mWindow, and so are the pane pointers taken from
    // that window.
    GNPreferencesUIController &open(const QString &paneList = GNPreferencesUIController::DefaultPaneListPath)
    {
        mWindow = std::make_unique<GNPreferencesUIController>(paneList);
        mWindow->showWindow();
        return *mWindow;
    }

    // Needs a window from open(). A pane of another class, or none, gives a null pointer and a
    // recorded failure, but EXPECT_TRUE lets the test run on, so a caller that must not
    // dereference null has to assert on the result itself.
    template<class Pane>
    Pane *show(const QString &identifier)
    {
        mWindow->selectPane(identifier);
        auto *pane = dynamic_cast<Pane *>(mWindow->pane(identifier));
        EXPECT_TRUE(pane) << identifier.toStdString();
        return pane;
    }

    // Adds one observer for each name, all reading the same key when they are called. Calls add to
    // the observers already there, and mHeard keeps the order of arrival across all the names.
    void listen(const QStringList &names, const QString &key)
    {
        for (const QString &name : names)
            mObservers.push_back(NotificationCenter::defaultCenter().addObserver(name, [this, key](const Notification &n) {
                mHeard.append({n.name, n.object, GNPreferences::objectForKey(key)});
            }));
    }

    // A reference to the shared instance's own map, not a copy: a test can put a value in before a
    // pane fills from it, and can see what a pane has written before the window closes.
    static QVariantMap &displayed() { return GNPreferences::sharedInstance()->displayedValues(); }

    // QLineEdit::setText does not emit editingFinished, so the signal is sent by hand to stand for
    // the user leaving the field. A test that calls setText alone leaves the edit unfinished,
    // which the classification test does on purpose.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        field->setText(text);
        Q_EMIT field->editingFinished();
    }

    // A file's bytes and modification time, the time first set far back,
    // so that a rewrite shows however soon it comes.
    struct FileState
    {
        QByteArray bytes;
        QDateTime modified;
        // Compares both members, so a file rewritten with the very same bytes still counts as
        // changed through its time.
        bool operator==(const FileState &) const = default;
    };
    // Returns the state read back after the time was set, so it can be compared directly with a
    // later state(). The file must exist already, or utimensat fails and the expectation with it.
    static FileState backdated(const QString &path)
    {
        // The first entry is the access time, the second the modification time; both get the same
        // old value, so a later write, stamped with the present time, cannot match it.
        const timespec longAgo[2] = {{978307200, 0}, {978307200, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), longAgo, AT_SYMLINK_NOFOLLOW), 0)
            << path.toStdString();
        return state(path);
    }
    static FileState state(const QString &path)
    {
        return {readFile(path), QFileInfo(path).fileTime(QFileDevice::FileModificationTime)};
    }

    std::unique_ptr<GNPreferencesUIController> mWindow;
    // Keeps the handles of the observers for the length of the test; their callbacks capture the
    // fixture and append to its mHeard.
    std::vector<NotificationObserverHandle> mObservers;
    QList<Heard> mHeard;
};

} // namespace

TEST_F(PreferencesWindow, TheToolbarListsThePanesInCaseInsensitiveOrderAndSkipsUnknownClasses)
{
    const QString list = temp(QStringLiteral("panes.plist"));
    // The keys mix upper and lower case on purpose. A case-sensitive sort, which is also how the
    // map orders them, would give A_list, C_shell, b_updates; the window must give A_list,
    // b_updates, C_shell. QProcess is a real Qt class but not a pane.
    const QVariantMap panes = {
        {QStringLiteral("b_updates"), QVariantMap{{QStringLiteral("ClassName"), QStringLiteral("GNUpdatesPanePreferences")},
                                                  {QStringLiteral("Title"), QStringLiteral("Updates")}}},
        {QStringLiteral("A_list"), QVariantMap{{QStringLiteral("ClassName"), QStringLiteral("GNFontListPanePreferences")},
                                               {QStringLiteral("Title"), QStringLiteral("Font List")}}},
        {QStringLiteral("C_shell"), QVariantMap{{QStringLiteral("ClassName"), QStringLiteral("QProcess")},
                                                {QStringLiteral("Title"), QStringLiteral("Nothing")}}},
    };
    writeFile(list, PropertyList::writeXml(panes));
    GNPreferencesUIController &window = open(list);
    EXPECT_EQ(window.paneIdentifiers(),
              (QStringList{QStringLiteral("A_list"), QStringLiteral("b_updates"), QStringLiteral("C_shell")}));
    QStringList titles;
    // The entry with the unusable class keeps its toolbar item, "Nothing"; it is selecting it that
    // has no effect.
    for (QAction *item : window.toolbar()->actions())
        titles.append(item->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Font List"), QStringLiteral("Updates"), QStringLiteral("Nothing")}));
    EXPECT_EQ(window.selectedIdentifier(), QStringLiteral("A_list"));
    EXPECT_EQ(window.window()->windowTitle(), QStringLiteral("Preferences"));

    // A class outside the closed list makes no pane; the window stays.
    window.selectPane(QStringLiteral("C_shell"));
    EXPECT_EQ(window.selectedIdentifier(), QStringLiteral("A_list"));
    EXPECT_EQ(window.pane(QStringLiteral("C_shell")), nullptr);
    // An identifier absent from the list is treated more strictly than one whose class is unknown:
    // it throws, where the other leaves the selection alone.
    EXPECT_THROW(window.selectPane(QStringLiteral("missing")), PlatformException);

    // A pane never shown writes nothing at closing.
    displayed().insert(QStringLiteral("Glyphnest_Startup_CheckInterval"), 9);
    window.windowWillClose();
    // The 9 was put into the displayed values alone, so finding it here also shows that closing
    // commits values that no pane touched.
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("Glyphnest_Startup_CheckInterval")), 9);
}

TEST_F(PreferencesWindow, AMissingOrEmptyPaneListIsAnAssertion)
{
    GNPreferencesUIController missing(temp(QStringLiteral("none.plist")));
    // The constructor takes the path without complaint; the list is judged when the window is
    // first asked for. The empty list below behaves the same way.
    EXPECT_THROW(missing.window(), PlatformException);
    const QString empty = temp(QStringLiteral("empty.plist"));
    writeFile(empty, PropertyList::writeXml(QVariantMap()));
    GNPreferencesUIController nothing(empty);
    EXPECT_THROW(nothing.window(), PlatformException);
}

TEST_F(PreferencesWindow, TheResourceListsEveryPaneClassOnce)
{
    GNPreferencesUIController &window = open();
    QStringList classes;
    for (const QString &identifier : window.paneIdentifiers()) {
        window.selectPane(identifier);
        ASSERT_TRUE(window.pane(identifier)) << identifier.toStdString();
        classes.append(window.pane(identifier)->metaObject()->className());
        // Looks the action up by the identifier's index, which holds as long as the toolbar and
        // the identifiers share one order.
        EXPECT_FALSE(window.toolbar()->actions().value(window.paneIdentifiers().indexOf(identifier))->icon().isNull());
    }
    classes.sort();
    // Both lists are sorted and compared whole, not as sets, so a class left out fails and so does
    // one listed twice.
    QStringList expected = GNPreferencesUIController::paneClassNames();
    expected.sort();
    EXPECT_EQ(classes, expected);
}

TEST_F(PreferencesWindow, SwitchingPanesResizesTheWindowBelowItsTopEdge)
{
    GNPreferencesUIController &window = open();
    QMainWindow *shown = window.window();
    shown->move(40, 60);
    // Taken with the first pane on show, the font list, which is taller than the updates pane
    // selected next. Resizing must move the bottom edge and leave the top where the move put it.
    const QRect tall = shown->geometry();
    window.selectPane(QStringLiteral("7_Updates"));
    const QRect shortPane = shown->geometry();
    EXPECT_LT(shortPane.height(), tall.height());
    EXPECT_EQ(shortPane.top(), tall.top());
    EXPECT_TRUE(window.toolbar()->actions().last()->isChecked());
    EXPECT_FALSE(window.toolbar()->actions().first()->isChecked());

    // Selecting the pane on show changes nothing.
    shown->resize(shortPane.width() + 50, shortPane.height() + 50);
    window.selectPane(QStringLiteral("7_Updates"));
    // The extra 50 pixels each way make a needless resize visible: had the pane been laid out
    // again, the window would have returned to its own size.
    EXPECT_EQ(shown->size(), QSize(shortPane.width() + 50, shortPane.height() + 50));
    window.selectPane(QStringLiteral("1_FontList"));
    EXPECT_EQ(shown->height(), tall.height());
}

TEST_F(PreferencesWindow, TheFontListPaneFillsWritesAndPostsAfterTheCommit)
{
    // Set before the window opens, because the font list pane is shown at opening and fills its
    // fields then.
    displayed().insert(QStringLiteral("FontListingTable_InitialFontSize"), 24);
    displayed().insert(QStringLiteral("Autoscroll_TimeInterval"), 0.75f);
    GNPreferencesUIController &window = open();
    auto *pane = show<GNFontListPanePreferences>(QStringLiteral("1_FontList"));
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->fontListingInitialPointSizeTextField()->text(), QStringLiteral("24"));
    EXPECT_EQ(pane->fontListingInitialPointSizeStepper()->value(), 24);
    EXPECT_EQ(pane->autoscrollIntervalTextField()->text(), QStringLiteral("0.75"));
    EXPECT_EQ(pane->fontFacesAlphabetTextView()->toPlainText(), GNPreferences::alphabetText());
    EXPECT_TRUE(pane->mapSymbolFontToUnicodeCharsCheckBox()->isChecked());

    // A field and its stepper go together; the other pairs stay.
    typeInto(pane->fontFacesAlphabetSizeTextField(), QStringLiteral("24"));
    EXPECT_EQ(pane->fontFacesAlphabetSizeStepper()->value(), 24);
    // This pair was not edited, so its 18 shows that the 24 typed above reached its own stepper
    // and no other.
    EXPECT_EQ(pane->fontFacesFontNameSizeStepper()->value(), 18);
    pane->autoscrollNumberRowsStepper()->setValue(3);
    EXPECT_EQ(pane->autoscrollNumberRowsTextField()->text(), QStringLiteral("3"));
    typeInto(pane->autoscrollIntervalTextField(), QStringLiteral("0.25"));
    pane->listSystemFontsCheckBox()->setChecked(true);
    pane->fontNameInCapsCheckBox()->setChecked(true);

    listen({QStringLiteral("Preferences_ListSystemFontsChanged"), QStringLiteral("ReloadTablesData"),
            QStringLiteral("Preferences_DataChanged")},
           QStringLiteral("FontSetsTable_ListSystemFonts"));
    // Closes the real window, where other tests call windowWillClose() directly; the commit and
    // the notifications must follow from this path as well.
    window.window()->close();

    // The interval is stored as text with six decimals, so a typed 0.25 becomes "0.250000". Code
    // that compares the stored object must expect this form; floatForKey reads it back as a
    // number.
    EXPECT_EQ(GNPreferences::objectForKey(QStringLiteral("Autoscroll_TimeInterval")), QVariant(QStringLiteral("0.250000")));
    EXPECT_FLOAT_EQ(GNPreferences::floatForKey(QStringLiteral("Autoscroll_TimeInterval")), 0.25f);
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("FontFaceDisplay_FontFaceFaceFontSize")), 24);
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("Autoscroll_NumberRows")), 3);
    EXPECT_TRUE(GNPreferences::boolForKey(QStringLiteral("FontListingTable_FontInCaps")));
    ASSERT_EQ(mHeard.size(), 3);
    EXPECT_EQ(mHeard[0].name, QStringLiteral("Preferences_ListSystemFontsChanged"));
    EXPECT_EQ(std::any_cast<bool>(mHeard[0].object), true);
    EXPECT_EQ(mHeard[1].name, QStringLiteral("ReloadTablesData"));
    EXPECT_EQ(mHeard[2].name, QStringLiteral("Preferences_DataChanged"));
    // Every observer saw the committed value.
    for (const Heard &heard : mHeard)
        EXPECT_TRUE(heard.valueThen.toBool()) << heard.name.toStdString();

    // The values were saved: a new run reads them.
    forgetRun();
    EXPECT_FLOAT_EQ(GNPreferences::floatForKey(QStringLiteral("Autoscroll_TimeInterval")), 0.25f);
    EXPECT_TRUE(GNPreferences::boolForKey(QStringLiteral("FontSetsTable_ListSystemFonts")));
}

TEST_F(PreferencesWindow, AClosedWindowsChangesReachTheRunningCatalogAtOnce)
{
    // The catalog is started before the window opens, so the new interval and row count have to
    // reach a running controller; values read at startup alone would fail the checks.
    GNAppController &controller = start();
    GNPreferencesUIController &window = open();
    auto *pane = show<GNFontListPanePreferences>(QStringLiteral("1_FontList"));
    typeInto(pane->autoscrollIntervalTextField(), QStringLiteral("2.5"));
    typeInto(pane->autoscrollNumberRowsTextField(), QStringLiteral("4"));
    window.window()->close();
    EXPECT_FLOAT_EQ(controller.autoscrollInterval(), 2.5f);
    EXPECT_EQ(controller.autoscrollNumberRows(), 4);
}

TEST_F(PreferencesWindow, FontPropertiesAndQuickViewWriteAtOnceAndPostNothing)
{
    GNPreferencesUIController &window = open();
    auto *properties = show<GNFontPropertiesPanePreferences>(QStringLiteral("2_FontProperties"));
    EXPECT_EQ(properties->fontPropertiesGridViewMatrixSizePopup()->currentIndex(), 4);
    EXPECT_EQ(properties->fontPropertiesGridViewMatrixSizePopup()->currentText(), QStringLiteral("16 × 16"));
    properties->fontPropertiesForeColorWell()->setColor(Qt::red);
    // Sent by hand to stand for the user picking a colour. The preference holds the colour as
    // archived data, so the check compares against an archive of the same red.
    Q_EMIT properties->fontPropertiesForeColorWell()->colorChanged(Qt::red);
    EXPECT_EQ(displayed().value(QStringLiteral("FontProperties_ForegroundColor")),
              QVariant(SequentialArchiver::archivedDataWithColor(QColor(Qt::red))));
    properties->fontPropertiesPointSizeStepper()->setValue(30);
    EXPECT_EQ(displayed().value(QStringLiteral("FontProperties_InitialFontSize")), QVariant(QStringLiteral("30")));
    properties->fontPropertiesGridViewMatrixSizePopup()->setCurrentIndex(2);
    // The popup is the exception to writing at once: with index 2 chosen, the displayed value is
    // still the 4 it opened with. The 2 is found in the preferences after the close, as checked
    // below.
    EXPECT_EQ(displayed().value(QStringLiteral("FontProperties_GridViewMatrixSize")).toInt(), 4);

    auto *quickView = show<GNQuickViewPanePreferences>(QStringLiteral("3_QuickView"));
    quickView->quickViewAlphabetTextView()->setPlainText(QStringLiteral("Hamburgefonstiv"));
    EXPECT_EQ(displayed().value(QStringLiteral("QuickView_AlphabetText")), QVariant(QStringLiteral("Hamburgefonstiv")));

    listen({QStringLiteral("Preferences_DataChanged"), QStringLiteral("ReloadTablesData")}, QString());
    window.windowWillClose();
    // Only the font list pane, on show when the window opened, posts.
    ASSERT_EQ(mHeard.size(), 2);
    EXPECT_EQ(mHeard[0].name, QStringLiteral("ReloadTablesData"));
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("FontProperties_GridViewMatrixSize")), 2);
    EXPECT_EQ(GNPreferences::colorForKey(QStringLiteral("FontProperties_ForegroundColor")), QColor(Qt::red));
}

TEST_F(PreferencesWindow, SlideShowAndClassificationsAreWrittenAtClosing)
{
    GNPreferencesUIController &window = open();
    auto *slides = show<GNSlideShowPanePreferences>(QStringLiteral("4_SlideShow"));
    EXPECT_TRUE(slides->showAllFacesCheckBox()->isChecked());
    slides->showAllFacesCheckBox()->setChecked(false);
    typeInto(slides->slideShowDelayTextField(), QStringLiteral("1.5"));
    // The stepper follows the typed text here too, with a fractional value: 1.5, which is stored
    // as "1.500000" at closing.
    EXPECT_DOUBLE_EQ(slides->slideShowDelayStepper()->value(), 1.5);

    auto *classes = show<GNClassificationPanePreferences>(QStringLiteral("5_Classifications"));
    EXPECT_EQ(classes->classificationTextField(2)->text(), QStringLiteral("Serif"));
    // Renamed without pressing Return: taken at closing.
    classes->classificationTextField(7)->setText(QStringLiteral("Grotesque"));
    // No editingFinished was sent, so the classification still has its old name until the window
    // closes.
    EXPECT_EQ(GNPreferences::sharedInstance()->classification(7)->name(), QStringLiteral("User 1"));

    listen({QStringLiteral("Preferences_DataChanged")}, QStringLiteral("SlideShow_ShowAllFaces"));
    window.windowWillClose();
    EXPECT_EQ(GNPreferences::sharedInstance()->classification(7)->name(), QStringLiteral("Grotesque"));
    EXPECT_FALSE(GNPreferences::boolForKey(QStringLiteral("SlideShow_ShowAllFaces")));
    EXPECT_EQ(GNPreferences::objectForKey(QStringLiteral("SlideShow_TimeInterval")), QVariant(QStringLiteral("1.500000")));
    // The font list pane (shown at opening), the slide show and the
    // classifications each post once, after the commit.
    ASSERT_EQ(mHeard.size(), 3);
    // The box was checked when the pane was first shown, so reading false at each arrival means
    // the unchecked state was already committed.
    for (const Heard &heard : mHeard)
        EXPECT_FALSE(heard.valueThen.toBool());

    // Closing again writes the same values again.
    window.windowWillClose();
    EXPECT_EQ(GNPreferences::sharedInstance()->classification(7)->name(), QStringLiteral("Grotesque"));
    forgetRun();
    EXPECT_EQ(GNPreferences::sharedInstance()->classification(7)->name(), QStringLiteral("Grotesque"));
}

TEST_F(PreferencesWindow, TheUpdatesPaneHandsItsSettingsToTheUpdateChecker)
{
    GNPreferencesUIController &window = open();
    auto *updates = show<GNUpdatesPanePreferences>(QStringLiteral("7_Updates"));
    EXPECT_TRUE(updates->checkForUpdatesAtStartupCheckBox()->isChecked());
    EXPECT_EQ(updates->checkForUpdatesDayIntervalTextField()->text(), QStringLiteral("1"));
    QWidget *pane = updates->checkForUpdatesDayIntervalTextField()->window();
    // Found by its object name in the field's top-level widget. The label has to follow the
    // number: "day" at 1, "days" once the stepper has gone to 2.
    auto *days = pane->findChild<QLabel *>(QStringLiteral("daysLabel"));
    ASSERT_TRUE(days);
    EXPECT_EQ(days->text(), QStringLiteral("day")) << "every 1 day";
    updates->checkForUpdatesDayIntervalStepper()->stepUp();
    EXPECT_EQ(days->text(), QStringLiteral("days")) << "every 2 days";
    updates->checkForUpdatesAtStartupCheckBox()->setChecked(false);
    typeInto(updates->checkForUpdatesDayIntervalTextField(), QStringLiteral("7"));
    window.windowWillClose();
    EXPECT_FALSE(SoftwareUpdater::sharedUpdater().automaticallyChecksForUpdates());
    // The pane counts in days and the updater in seconds: 7 days are 604800 seconds. The
    // preference itself keeps the 7.
    EXPECT_DOUBLE_EQ(SoftwareUpdater::sharedUpdater().updateCheckInterval(), 7 * 86400.0);
    EXPECT_EQ(GNPreferences::integerForKey(QStringLiteral("Glyphnest_Startup_CheckInterval")), 7);
    EXPECT_FALSE(GNPreferences::boolForKey(QStringLiteral("kPreference_CheckForUpdatesAtStartup")));
}

TEST_F(PreferencesWindow, AChosenDefaultLayoutIsStoredAsAnAliasThatPrintingFinds)
{
    const QString chosen = temp(QStringLiteral("Specimen.gnly"));
    const QString other = temp(QStringLiteral("Other.gnly"));
    writeFile(chosen, "<plist/>");
    writeFile(other, "<plist/>");

    GNPreferencesUIController &window = open();
    auto *layouts = show<GNPrintLayoutPanePreferences>(QStringLiteral("6_PrintLayouts"));
    EXPECT_TRUE(layouts->listPrintLayoutFieldTextField()->text().isEmpty());
    // Of two files chosen, the first is kept; Cancel changes nothing.
    mResponder->answerChooseFiles({chosen, other});
    // The answer must be scripted before the click, since the panel is asked for and answered
    // within it. The empty list scripted next stands for Cancel.
    layouts->listPrintLayoutFieldButton()->click();
    EXPECT_EQ(layouts->listPrintLayoutFieldTextField()->text(), chosen);
    mResponder->answerChooseFiles({});
    layouts->listPrintLayoutFieldButton()->click();
    EXPECT_EQ(layouts->listPrintLayoutFieldTextField()->text(), chosen);
    ASSERT_EQ(mResponder->asked().size(), 2);
    EXPECT_EQ(mResponder->asked()[0].text, QStringLiteral("Please choose a printer layout file."));
    // The first panel opens where the shipped layouts are, the next one
    // where the chosen layout is.
    EXPECT_EQ(mResponder->asked()[0].folder, GNChoosePrinterLayoutManager::resourceFolder());
    EXPECT_EQ(mResponder->asked()[1].folder, QFileInfo(chosen).absolutePath());

    listen({QStringLiteral("Preferences_DataChanged")}, GNPrintLayoutPanePreferences::ListLayoutKey);
    window.window()->close();
    EXPECT_EQ(GNPrintLayoutPanePreferences::defaultLayoutPath(GNPrintLayoutPanePreferences::ListLayoutKey), chosen);
    EXPECT_EQ(GNPrintLayoutPanePreferences::defaultLayoutPath(GNPrintLayoutPanePreferences::SingleFaceLayoutKey), std::nullopt);
    // Two posts, because the font list pane was shown at opening and posts as well as the print
    // layout pane.
    ASSERT_EQ(mHeard.size(), 2);
    for (const Heard &heard : mHeard)
        EXPECT_FALSE(heard.valueThen.toString().isEmpty());

    // The next run shows it again, and an emptied field keeps it.
    mWindow.reset();
    // The old window is gone before the run is forgotten, so the reopened one has to fill its
    // field from what was saved.
    forgetRun();
    GNPreferencesUIController &again = open();
    layouts = show<GNPrintLayoutPanePreferences>(QStringLiteral("6_PrintLayouts"));
    EXPECT_EQ(layouts->listPrintLayoutFieldTextField()->text(), chosen);
    layouts->listPrintLayoutFieldTextField()->clear();
    again.windowWillClose();
    EXPECT_EQ(GNPrintLayoutPanePreferences::defaultLayoutPath(GNPrintLayoutPanePreferences::ListLayoutKey), chosen);

    // A file moved away no longer resolves.
    ASSERT_TRUE(QFile::rename(chosen, temp(QStringLiteral("Moved.gnly"))));
    EXPECT_EQ(GNPrintLayoutPanePreferences::defaultLayoutPath(GNPrintLayoutPanePreferences::ListLayoutKey), std::nullopt);
}

// Closing the window writes only the files that hold what changed: nothing
// when nothing did, whichever panes were shown; the preferences file alone
// for a preference; the catalog as well for listing the system fonts, which
// fills or empties the catalog's "System Sets".
TEST_F(PreferencesWindow, ClosingWritesOnlyTheFilesHoldingWhatChanged)
{
    const QString fonts = temp(QStringLiteral("home/.fonts"));
    copyFixture(QStringLiteral("GnfixSans.ttf"), fonts);
    // Set before start(), so that the catalog knows this folder, with its one font file, as the
    // place for the user's fonts. That is why a single entry is expected under "System Sets" later
    // on.
    GNAppController::setFontFolderCandidates(GNAppController::UserDomain, {fonts});
    GNAppController &controller = start();
    const QString preferencesFile = UserDefaults::standardFilePath();
    // A first change leaves a preferences file beside the catalog.
    open();
    show<GNFontListPanePreferences>(QStringLiteral("1_FontList"))->autoscrollNumberRowsStepper()->setValue(3);
    mWindow->window()->close();
    // Both files must exist before the table runs, because backdated() can set the time of an
    // existing file only.
    ASSERT_TRUE(QFileInfo::exists(preferencesFile));
    ASSERT_TRUE(QFileInfo::exists(catalogPath()));

    auto fontList = [this] { return show<GNFontListPanePreferences>(QStringLiteral("1_FontList")); };
    auto everyPane = [this] {
        for (QAction *item : mWindow->toolbar()->actions())
            item->trigger();
        // Triggering the items in toolbar order has to end on the last pane; this confirms that
        // the walk really switched panes.
        EXPECT_EQ(mWindow->selectedIdentifier(), mWindow->paneIdentifiers().last());
    };
    // The rows run in order within one run of the program, and each starts from what the one
    // before left behind. The last two depend on the system fonts row, so rows cannot be reordered
    // or dropped freely.
    const struct
    {
        const char *change;
        std::function<void()> make;
        bool preferencesWritten;
        bool catalogWritten;
    } cases[] = {
        {"nothing, every pane shown", everyPane, false, false},
        {"font names in capitals", [&] { fontList()->fontNameInCapsCheckBox()->setChecked(true); }, true, false},
        {"a classification renamed",
         [&] {
             // The new name is left without editingFinished, so it is the close that takes it.
             // Classification names live in the preferences file, and the catalog must stay
             // untouched.
             auto *pane = show<GNClassificationPanePreferences>(QStringLiteral("5_Classifications"));
             pane->classificationTextField(7)->setText(QStringLiteral("Grotesque"));
         },
         true, false},
        {"system fonts listed", [&] { fontList()->listSystemFontsCheckBox()->setChecked(true); }, true, true},
        {"nothing again, the system fonts read meanwhile",
         [&] {
             ASSERT_NE(controller.systemFontLoadingStartTimer(), nullptr);
             // Called directly instead of waiting for the timer asserted above. Reading the fonts
             // changes the sets and marks them dirty.
             controller.beginSystemFontLoading();
             ASSERT_EQ(category(QStringLiteral("System Sets"))->numberOfSetEntries(), 1);
             ASSERT_TRUE(GNSetsManager::sharedInstance().isDirty());
             // Saved before the row's files are backdated, so this write is not counted as the
             // close's. Without it the sets would still be dirty when the window closes.
             ASSERT_TRUE(controller.saveSetsToFile());
             everyPane();
         },
         false, false},
        {"system fonts no longer listed", [&] { fontList()->listSystemFontsCheckBox()->setChecked(false); }, true, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.change);
        open();
        row.make();
        // Taken after the change is made and before the close, so whatever the editing itself
        // wrote is left out and a difference below can be laid to the close.
        const FileState preferencesBefore = backdated(preferencesFile);
        const FileState catalogBefore = backdated(catalogPath());
        mWindow->window()->close();
        // A mismatch in either direction fails: a file written without need as much as one left
        // stale.
        EXPECT_EQ(state(preferencesFile) != preferencesBefore, row.preferencesWritten);
        EXPECT_EQ(state(catalogPath()) != catalogBefore, row.catalogWritten);
        // Nor is the catalog left to the save timer.
        EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
    }
    EXPECT_EQ(category(QStringLiteral("System Sets"))->numberOfSetEntries(), 0);
    // Emptying the set in memory is not enough; the font folder's path must also be gone from the
    // saved catalog.
    EXPECT_FALSE(readFile(catalogPath()).contains(fonts.toUtf8()));
}

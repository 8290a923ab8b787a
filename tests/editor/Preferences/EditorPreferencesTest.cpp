/*
 * Works the preferences window as a user would: a test opens it, selects a pane, types into or
 * clicks its controls, closes it, and then reads the results from the preferences, the user
 * defaults and the updater. Edits stay with the displayed values until the window closes, so
 * stored values are checked after close(). The preferences and the defaults are shared by the
 * whole process, which is why the fixture resets them around each test.
 */
#include "editor/Preferences/GNPrintPagewrightPreferencesUIController.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Interface/ColorWell.h"
#include "platform/Interface/PreferencePane.h"
#include "platform/Foundation/SoftwareUpdater.h"
#include "platform/Foundation/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EditorPreferencesTest : public ::testing::Test
{
protected:
    // The defaults are reset first, so that a preferences instance made afterwards works with the
    // reset ones.
    void SetUp() override
    {
        UserDefaults::resetStandardUserDefaults();
        GNPrintPagewrightPreferences::resetSharedInstance();
    }
    void TearDown() override
    {
        // The window goes first, while the preferences it edits still exist.
        controller.reset();
        GNPrintPagewrightPreferences::resetSharedInstance();
    }
    GNPrintPagewrightPreferencesUIController &open()
    {
        // The new controller is built before the assignment destroys an old one, so a test that
        // imitates a later run has to reset the member itself beforehand.
        controller = std::make_unique<GNPrintPagewrightPreferencesUIController>();
        controller->showWindow();
        return *controller;
    }
    QWidget *paneView(const QString &identifier)
    {
        // The pane is selected before its window is asked for. The result is the root that
        // outlet() searches, so a test that moves to another pane fetches it again.
        controller->selectPane(identifier);
        return controller->pane(identifier)->window();
    }
    template<class T>
    static T *outlet(QWidget *view, const char *name)
    {
        T *control = view->findChild<T *>(QString::fromLatin1(name));
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    static void enter(QLineEdit *field, const QString &text)
    {
        // Real key clicks make the line edit send its editing signals, which setText() would not
        // do in full. Selecting everything first makes the typed text replace the old value
        // instead of adding to it.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    std::unique_ptr<GNPrintPagewrightPreferencesUIController> controller;
};

TEST_F(EditorPreferencesTest, TheWindowListsTheEditorsThreePanes)
{
    auto &window = open();
    EXPECT_EQ(window.paneIdentifiers(), QStringList({"1_General", "2_GuidesAndGrids", "3_Updates"}));
    EXPECT_EQ(window.selectedIdentifier(), "1_General");
    for (const QString &identifier : window.paneIdentifiers()) {
        window.selectPane(identifier);
        EXPECT_NE(window.pane(identifier), nullptr) << identifier.toStdString();
    }
}

TEST_F(EditorPreferencesTest, PaperSizesFollowTheFieldsAndTheSizeIsSavedAtClosing)
{
    open();
    QWidget *view = paneView("1_General");
    auto *popup = outlet<QComboBox>(view, "mDefaultPaperSizesPopupButton");
    auto *width = outlet<QLineEdit>(view, "mDefaultDocumentWidthTextField");
    auto *height = outlet<QLineEdit>(view, "mDefaultDocumentHeightTextField");
    EXPECT_EQ(popup->currentText(), "Letter");
    // Sizes are in points, 72 to the inch: 612 × 1008 is 8.5 × 14 inches, hence Legal. With the
    // width at 600 no listed size matches and the popup falls back to Custom.
    enter(width, "612");
    enter(height, "1008");
    EXPECT_EQ(popup->currentText(), "Legal");
    enter(width, "600");
    EXPECT_EQ(popup->currentText(), "Custom");

    // Qt sends activated() only for a user's choice, not for setCurrentIndex(), so it is emitted
    // by hand. This entry sets 792 × 1224, or 11 × 17 inches.
    popup->setCurrentIndex(2);
    Q_EMIT popup->activated(2);
    EXPECT_EQ(width->text(), "792");
    EXPECT_EQ(outlet<QSpinBox>(view, "mDefaultDocumentHeightStepper")->value(), 1224);
    // Choosing this entry leaves the fields as they are: the height still reads 1224, and 792 ×
    // 1224 is what gets saved below.
    popup->setCurrentIndex(3);
    Q_EMIT popup->activated(3);
    EXPECT_EQ(height->text(), "1224");
    enter(outlet<QLineEdit>(view, "mDefaultDocumentTopMarginTextField"), "18");

    controller->window()->close();
    EXPECT_EQ(GNPrintPagewrightPreferences::integerForKey("Pagewright_Document_DefaultWidth"), 792);
    EXPECT_EQ(GNPrintPagewrightPreferences::integerForKey("Pagewright_Document_DefaultHeight"), 1224);
    EXPECT_EQ(GNPrintPagewrightPreferences::integerForKey("Pagewright_Document_TopMargin"), 18);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey("Pagewright_Document_DefaultHeight"), 1224);

    // A later run opens on the stored size.
    controller.reset();
    // With both the controller and the preferences instance gone, the popup can show Tabloid only
    // if 792 × 1224 was read back from the stored defaults.
    GNPrintPagewrightPreferences::resetSharedInstance();
    open();
    view = paneView("1_General");
    EXPECT_EQ(outlet<QComboBox>(view, "mDefaultPaperSizesPopupButton")->currentText(), "Tabloid");
}

TEST_F(EditorPreferencesTest, GuidesGridsAndUpdatesTakeEffectOnClose)
{
    open();
    QWidget *view = paneView("2_GuidesAndGrids");
    auto *well = outlet<ColorWell>(view, "mGridLinesColorWell");
    well->setColor(Qt::darkRed);
    Q_EMIT well->colorChanged(Qt::darkRed);
    // Written to the displayed values at once, current only after closing.
    EXPECT_NE(GNPrintPagewrightPreferences::colorForKey("Pagewright_Grid_GridLinesColor"), QColor(Qt::darkRed));
    outlet<QCheckBox>(view, "mGuideLinesInBackCheckBox")->click();
    enter(outlet<QLineEdit>(view, "mGridDivisionsTextField"), "4");

    view = paneView("3_Updates");
    auto *check = outlet<QCheckBox>(view, "mCheckForUpdatesAtStartupCheckBox");
    EXPECT_TRUE(check->isChecked());
    check->click();
    enter(outlet<QLineEdit>(view, "mCheckForUpdatesDayIntervalTextField"), "7");

    // Observed only from here on, so the count covers the closing alone. Five settings in two
    // panes have changed by then, yet a single notification goes out.
    int changes = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        GNPrintPagewrightPreferences::kPreferencesChangedNotification, [&](const Notification &) { ++changes; });
    controller->window()->close();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(GNPrintPagewrightPreferences::colorForKey("Pagewright_Grid_GridLinesColor"), QColor(Qt::darkRed));
    EXPECT_TRUE(GNPrintPagewrightPreferences::boolForKey("Pagewright_Guides_GuidesInFront"));
    EXPECT_EQ(GNPrintPagewrightPreferences::integerForKey("Pagewright_Grid_GridLineDivisions"), 4);
    // Four divisions of a 72-point grid give a step of 18 points.
    EXPECT_DOUBLE_EQ(GNPrintPagewrightPreferences::gridStep(), 72.0 / 4);
    // The update settings are saved with the layout preferences.
    EXPECT_EQ(GNPrintPagewrightPreferences::integerForKey("Pagewright_Startup_CheckForUpdatesAtStartup"), 0);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey("Glyphnest_Startup_CheckInterval"), 7);
    EXPECT_FALSE(SoftwareUpdater::sharedUpdater().automaticallyChecksForUpdates());
    // The pane takes the interval in days and the updater holds it in seconds: 7 days are 604,800.
    EXPECT_DOUBLE_EQ(SoftwareUpdater::sharedUpdater().updateCheckInterval(), 7 * 86400.0);
}

} // namespace

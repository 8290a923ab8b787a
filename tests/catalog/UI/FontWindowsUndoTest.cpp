// Undo in the font windows: every face, size and colour change is one step
// of the window's own undo manager, named after the change, and undo and
// redo bring the controls back with the views.
#include "FontWindowsTestSupport.h"
#include "catalog/UI/GNFontPropertiesController.h"
#include "catalog/UI/GNFontProperties_GridViewMatrix.h"
#include "catalog/UI/GNFontProperties_InfoView.h"
#include "catalog/UI/GNFontProperties_WaterfallView.h"
#include "catalog/UI/GNQuickViewController.h"
#include "catalog/UI/GNQuickview.h"
#include "catalog/UI/GNSlideShowController.h"
#include "catalog/UI/GNSlideShowView.h"
#include "platform/Interface/ColorWell.h"
#include "platform/Foundation/UndoManager.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>

using namespace FontWindowsTest;

namespace {

// What a window shows of one setting, read from its view and its control.
struct Setting
{
    // Serves as the trace label and as the exact text expected from undoActionName and
    // redoActionName, so it must match the window's wording letter for letter.
    const char *name;
    // Runs twice for each setting, so it must set a fixed value and not step from the current one;
    // a relative change would add a second step on the repeat.
    std::function<void()> change;
    // Joins the values of view and control into one string, so that either of them left behind by
    // an undo or redo makes the comparison fail.
    std::function<QString()> shown;
};

// Takes each setting through change, undo, redo and a repeat of the same change. The last redo is
// kept, so the settings pile up on the one manager and their order is the order of its steps.
// Counts are taken relative to the start of each round: with 2 steps before, 3 are expected after
// the change and still 3 after the repeat.
void checkUndoRedo(UndoManager &manager, const QList<Setting> &settings)
{
    for (const Setting &s : settings) {
        SCOPED_TRACE(s.name);
        const QString before = s.shown();
        const int steps = manager.undoCount();
        s.change();
        const QString after = s.shown();
        // A change to the value already shown would prove nothing, so each setting needs a value
        // unlike the window's starting one. A failure here leaves only this helper; the calling
        // test carries on.
        ASSERT_NE(after, before);
        EXPECT_EQ(manager.undoCount(), steps + 1);
        EXPECT_EQ(manager.undoActionName(), QString::fromLatin1(s.name));
        manager.undo();
        EXPECT_EQ(s.shown(), before);
        EXPECT_EQ(manager.redoActionName(), QString::fromLatin1(s.name));
        manager.redo();
        EXPECT_EQ(s.shown(), after);
        // The same value again is no step.
        s.change();
        EXPECT_EQ(manager.undoCount(), steps + 1);
    }
}

// QColor::name() gives #rrggbb without alpha, so red in both places reads "#ff0000/#ff0000".
QString colorText(const QColor &a, const QColor &b)
{
    return a.name() + QLatin1Char('/') + b.name();
}

class FontWindowsUndo : public FontWindowsTestBase
{
protected:
    void TearDown() override
    {
        // The slide show controller is shared between callers, so it is dropped after each test,
        // before the base fixture goes, to keep its undo steps out of the next one.
        GNSlideShowController::resetSharedController();
        FontWindowsTestBase::TearDown();
    }
};

} // namespace

TEST_F(FontWindowsUndo, QuickViewSettings)
{
    GNQuickViewController *c = GNQuickViewController::showQuickViews({entry(fixture(QStringLiteral("GnfixSans.dfont")))})
                                   .first();
    QWidget *w = c->window();
    auto *faces = w->findChild<QComboBox *>(QStringLiteral("mQuickViewFacesPopup"));
    auto *size = w->findChild<QSpinBox *>(QStringLiteral("mQuickViewSizeStepper"));
    auto *fore = w->findChild<ColorWell *>(QStringLiteral("mQuickViewForeColorWell"));
    auto *back = w->findChild<ColorWell *>(QStringLiteral("mQuickViewBackColorWell"));
    GNQuickview *view = c->quickView();
    // The size is changed through its spin box, while the face and the colours go through the
    // controller, so for those the popup and the wells have to follow. The lambdas capture locals
    // by reference, which holds because they run only inside this call.
    checkUndoRedo(c->undoManager(),
                  {{"Set Face", [&] { c->fontFaceSelected(1); },
                    [&] { return QStringLiteral("%1/%2").arg(view->faceIndex()).arg(faces->currentIndex()); }},
                   {"Set Font Size", [&] { size->setValue(44); },
                    [&] { return QStringLiteral("%1/%2").arg(view->fontSize()).arg(size->value()); }},
                   {"Set Foreground Color", [&] { c->foregroundColorWellAction(Qt::red); },
                    [&] { return colorText(view->foregroundColor(), fore->color()); }},
                   {"Set Background Color", [&] { c->backgroundColorWellAction(Qt::yellow); },
                    [&] { return colorText(view->backgroundColor(), back->color()); }}});

    // The window's Undo command on the standard key.
    QAction *undo = nullptr;
    for (QAction *action : w->actions())
        if (action->shortcut() == QKeySequence(QKeySequence::Undo))
            undo = action;
    ASSERT_NE(undo, nullptr);
    // The four settings above were each left redone, so there is a step to take back: 4 would
    // become 3.
    const int steps = c->undoManager().undoCount();
    undo->trigger();
    EXPECT_EQ(c->undoManager().undoCount(), steps - 1);
}

TEST_F(FontWindowsUndo, SlideShowSettings)
{
    selectedSet({entry(fixture(QStringLiteral("GnfixSans.ttf")))});
    GNSlideShowController &c = GNSlideShowController::sharedController();
    c.showWindow();
    QWidget *w = c.window();
    auto *size = w->findChild<QSpinBox *>(QStringLiteral("mSlideShowFontSizeStepper"));
    auto *fore = w->findChild<ColorWell *>(QStringLiteral("mSlideShowForegroundColorWell"));
    GNSlideShowView *view = c.slideShowView();
    // Here the colours are set on the view itself, so the controller has to record the step and
    // bring the foreground well along. The background is read from the view alone.
    checkUndoRedo(c.undoManager(),
                  {{"Set Font Size", [&] { size->setValue(60); },
                    [&] { return QStringLiteral("%1/%2").arg(view->fontSize()).arg(size->value()); }},
                   {"Set Foreground Color", [&] { view->setForegroundColor(Qt::blue); },
                    [&] { return colorText(view->foregroundColor(), fore->color()); }},
                   {"Set Background Color", [&] { view->setBackgroundColor(Qt::green); },
                    [&] { return view->backgroundColor().name(); }}});
}

TEST_F(FontWindowsUndo, PropertiesWindowSettingsReachEveryView)
{
    auto *c = GNFontPropertiesController::openFontProperties(entry(fixture(QStringLiteral("GnfixSans.dfont"))));
    QWidget *w = c->window();
    auto *faces = w->findChild<QComboBox *>(QStringLiteral("mFontPropertiesFacesPopup"));
    auto *size = w->findChild<QSpinBox *>(QStringLiteral("mFontSampleSizeStepper"));
    auto *fore = w->findChild<ColorWell *>(QStringLiteral("mFontPropertiesForeColorWell"));
    auto *grid = w->findChild<GNFontProperties_GridViewMatrix *>();
    auto *info = w->findChild<GNFontProperties_InfoView *>();
    auto *waterfall = w->findChild<GNFontProperties_WaterfallView *>();
    checkUndoRedo(c->undoManager(),
                  {{"Set Face", [&] { c->fontFaceSelected(1); },
                    [&] {
                        // One number for each place that keeps the face. If all stood at 0 before,
                        // an undo that missed the info view would read "0/0/0/1/0" and fail.
                        return QStringLiteral("%1/%2/%3/%4/%5")
                            .arg(c->faceIndex())
                            .arg(faces->currentIndex())
                            .arg(grid->faceIndex())
                            .arg(info->faceIndex())
                            .arg(waterfall->faceIndex());
                    }},
                   {"Set Font Size", [&] { size->setValue(30); },
                    [&] { return QStringLiteral("%1/%2/%3").arg(c->tryoutTextSize()).arg(size->value()).arg(grid->fontSize()); }},
                   {"Set Foreground Color", [&] { c->foregroundColorWellAction(Qt::darkRed); },
                    [&] {
                        // The grid's colour needs no separator, as each name starts with #: dark
                        // red everywhere reads "#800000/#800000#800000".
                        return colorText(fore->color(), waterfall->foregroundColor()) + grid->foregroundColor().name();
                    }},
                   {"Set Background Color", [&] { c->backgroundColorWellAction(Qt::cyan); },
                    [&] { return colorText(c->backgroundColor(), grid->backgroundColor()); }}});

    // Another font drops the steps made on this one's faces.
    c->setSetEntry(entry(fixture(QStringLiteral("GnfixSerif.otf"))));
    // The checks above left their four steps on this manager, so an empty undo stack here comes
    // from the change of font.
    EXPECT_FALSE(c->undoManager().canUndo());
}

// The slide show: its steps through fonts and faces, its clamps at the ends,
// and the window's buttons, timer and title.
#include "FontWindowsTestSupport.h"
#include "catalog/UI/GNSlideShowController.h"
#include "catalog/UI/GNSlideShowStepper.h"
#include "catalog/UI/GNSlideShowView.h"

#include <QAbstractButton>

using namespace FontWindowsTest;

namespace {

// A position in the show, as font index and face index, both from zero. The defaulted comparison
// lets whole lists of positions be compared at once.
struct Shown
{
    int font, face;
    bool operator==(const Shown &) const = default;
};
// Lets a failed comparison print positions as "(1, 0)" instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Shown &s)
{
    return os << "(" << s.font << ", " << s.face << ")";
}

// Steps a stepper to its end (at most 50 steps); answers what each step
// showed, and the step that ended the show.
QList<Shown> run(GNSlideShowStepper &stepper, const QList<int> &faces, bool showAllFaces, int *endedAt)
{
    QList<Shown> shown;
    // An index past the end answers 0 faces, so the stepper may ask about a font that does not
    // exist.
    const auto count = [&](int i) { return faces.value(i, 0); };
    for (int i = 0; i < 50; ++i) {
        // The position is recorded after the step, so the starting position is not in the list.
        // The ending step is recorded too, which is why the last position appears twice in the
        // expected lists.
        const bool ended = stepper.step(int(faces.size()), showAllFaces, count);
        shown.append({stepper.currentFont(), stepper.currentFontFace()});
        if (ended) {
            *endedAt = i;
            return shown;
        }
    }
    *endedAt = -1;
    // With -1 the caller can tell a show that did not end from one that ended at step 0.
    return shown;
}

class SlideShow : public FontWindowsTestBase
{
protected:
    void TearDown() override
    {
        // The controller is shared by the process, so it is dropped after each test; the next one
        // starts with no leftover position or running animation. This happens before the base
        // fixture goes away.
        GNSlideShowController::resetSharedController();
        FontWindowsTestBase::TearDown();
    }
};

} // namespace

TEST(SlideShowStepper, StepsThroughFontsAndFaces)
{
    struct Case
    {
        const char *what;
        QList<int> faces;
        bool showAllFaces;
        QList<Shown> shown;
    };
    // With faces {4, 1} the show starts at (0, 0), walks faces 1 to 3 of font 0, moves to (1, 0)
    // and stays there on the ending step. That makes five positions and an end at step 4.
    const Case cases[] = {
        {"three fonts, one face each", {1, 1, 1}, false, {{1, 0}, {2, 0}, {2, 0}}},
        {"every face of a four-face font", {4, 1}, true, {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 0}}},
        {"ends on the last face of the last font", {1, 3}, true, {{1, 0}, {1, 1}, {1, 2}, {1, 2}}},
        // A child without a font has no faces: the show steps past it.
        {"a font without faces", {1, 0, 2}, true, {{1, 0}, {2, 0}, {2, 1}, {2, 1}}},
        {"faces off on a many-face font", {3, 3}, false, {{1, 0}, {1, 0}}},
        {"an empty set", {}, true, {{0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GNSlideShowStepper stepper;
        stepper.setCurrentFont(0, int(c.faces.size()), [&](int i) { return c.faces.value(i, 0); });
        int endedAt = -1;
        EXPECT_EQ(run(stepper, c.faces, c.showAllFaces, &endedAt), c.shown);
        // The end must come on the last recorded step, so an empty set ends at step 0 after one
        // position.
        EXPECT_EQ(endedAt, c.shown.size() - 1);
        EXPECT_GE(stepper.currentFontFace(), 0);
    }
}

TEST(SlideShowStepper, JumpsClampToTheSet)
{
    const auto one = [](int) { return 1; };
    GNSlideShowStepper stepper;
    // Ten fonts have the indexes 0 to 9. Both 10 and -1 are outside, and both give 9.
    stepper.setCurrentFont(10, 10, one);
    EXPECT_EQ(stepper.currentFont(), 9);
    stepper.setCurrentFont(-1, 10, one);
    EXPECT_EQ(stepper.currentFont(), 9);
    stepper.setCurrentFont(3, 10, one);
    EXPECT_EQ(stepper.currentFont(), 3);
    EXPECT_EQ(stepper.currentFontFace(), 0);
    // An empty set gives 0, not the -1 that a plain clamp to count minus one would produce.
    stepper.setCurrentFont(3, 0, one);
    EXPECT_EQ(stepper.currentFont(), 0);
}

TEST_F(SlideShow, WindowStepsShowsTitlesAndStopsAtTheEnd)
{
    // The preference is committed before the window opens. With all faces off, a step goes
    // straight to the next font.
    GNPreferences::sharedInstance()->displayedValues().insert(QStringLiteral("SlideShow_ShowAllFaces"), false);
    GNPreferences::sharedInstance()->commitDisplayedValues();
    selectedSet({entry(fixture(QStringLiteral("GnfixSans.ttf"))), entry(fixture(QStringLiteral("GnfixSerif.otf"))),
                 entry(fixture(QStringLiteral("GnfixSans.dfont")))});
    GNSlideShowController &controller = GNSlideShowController::sharedController();
    controller.showWindow();
    GNSlideShowView *view = controller.slideShowView();
    EXPECT_EQ(view->currentFont(), 0);
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("GnfixSans-Regular"));
    // On the first font the first pair of buttons is off and the second pair is on; on the last
    // font it is the other way round, as the end of this test shows.
    EXPECT_EQ(controller.buttonStates(), (GNSlideShowController::ButtonStates{false, false, true, true}));
    EXPECT_FLOAT_EQ(controller.animationInterval(), 0.5f);

    auto *startStop = controller.window()->findChild<QAbstractButton *>(QStringLiteral("mSlideShowStartStopButton"));
    // The same call starts and stops the show, depending on whether it is running.
    controller.beginEndAutoSlides();
    EXPECT_TRUE(controller.isAnimating());
    EXPECT_EQ(startStop->property("imageName").toString(), QStringLiteral("GN_Icon_Stop"));
    EXPECT_FALSE(startStop->icon().isNull());
    // While the show runs, all four buttons are on, even on the first font.
    EXPECT_EQ(controller.buttonStates(), (GNSlideShowController::ButtonStates{true, true, true, true}));

    // Steps are made by hand, so the result does not depend on the timer.
    view->doAnimationStep();
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("GnfixSerif-Regular"));
    view->doAnimationStep();
    EXPECT_EQ(view->currentFont(), 2);
    // Three fonts take three steps: 0 to 1, 1 to 2, and one that finds no further font, answers
    // true and stops the animation without moving.
    EXPECT_TRUE(view->doAnimationStep());
    EXPECT_EQ(view->currentFont(), 2);
    EXPECT_FALSE(controller.isAnimating());
    EXPECT_EQ(startStop->property("imageName").toString(), QStringLiteral("GN_Icon_Start"));

    // Back on the first font (its button enabled after a start and stop)
    // goes round to the last.
    controller.setToBeginning();
    // The pair of calls starts and stops the show without a step in between, so the position is
    // still 0 for the backward move.
    controller.beginEndAutoSlides();
    controller.beginEndAutoSlides();
    controller.goBackwardToPreviousFont();
    EXPECT_EQ(view->currentFont(), 2);
    controller.setToBeginning();
    controller.goForwardToNextFont();
    EXPECT_EQ(controller.buttonStates(), (GNSlideShowController::ButtonStates{true, true, true, true}));
    // Moving from font 1 to font 2 reaches the end, which turns the second pair of buttons off; on
    // font 1, in the middle, all were on.
    controller.goForwardToNextFont();
    EXPECT_EQ(controller.buttonStates(), (GNSlideShowController::ButtonStates{true, true, false, false}));
}

TEST_F(SlideShow, AnotherSetStartsAtItsFirstFontWhenTheWindowComesBack)
{
    QList<std::shared_ptr<GNSetEntry>> ten;
    for (int i = 0; i < 10; ++i)
        ten.append(entry(fixture(i % 2 ? QStringLiteral("GnfixSerif.otf") : QStringLiteral("GnfixSans.dfont"))));
    selectedSet(ten);
    GNSlideShowController &controller = GNSlideShowController::sharedController();
    controller.showWindow();
    controller.setToEnd();
    EXPECT_EQ(controller.slideShowView()->currentFont(), 9);
    EXPECT_EQ(controller.slideShowView()->currentFontFace(), 0);
    EXPECT_EQ(controller.buttonStates(), (GNSlideShowController::ButtonStates{true, true, false, false}));

    // The show is left running at index 9 while the selection shrinks to one font, so the old
    // position would lie outside the new set.
    controller.beginEndAutoSlides();
    selectedSet({entry(fixture(QStringLiteral("GnfixSerif.otf")))});
    // The controller takes up the new set when its window becomes key: it stops the show and
    // returns to index 0.
    controller.windowDidBecomeKey();
    EXPECT_FALSE(controller.isAnimating());
    EXPECT_EQ(controller.slideShowView()->currentFont(), 0);
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("GnfixSerif-Regular"));
}

TEST_F(SlideShow, AnEmptySetKeepsTheDefaultTitle)
{
    selectedSet({});
    GNSlideShowController &controller = GNSlideShowController::sharedController();
    controller.showWindow();
    // A step on an empty set must neither move the position nor replace the title.
    controller.slideShowView()->doAnimationStep();
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Helvetica"));
    EXPECT_EQ(controller.slideShowView()->currentFont(), 0);
}

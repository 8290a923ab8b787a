/*
 * Drives the slide show window. The constructor fills the form from the preferences and wires it
 * up; from then on the buttons and a repeating timer move the view, which keeps the position in
 * the set. After a button press the enabled buttons are set again. The view reports back by two
 * signals: the end of the show stops the timer, and a changed setting is copied into the controls.
 * One shared controller is made at first use and reset when the application object goes.
 */
#include "catalog/UI/GNSlideShowController.h"

#include "catalog/UI/GNCatalogResources.h"
#include "catalog/UI/GNFontWindowSupport.h"
#include "catalog/UI/GNSlideShowView.h"
#include "catalog/UI/GNWindowCloseKeys.h"
#include "catalog/UI/GNWindowKeptOnScreen.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/UndoManager.h"
#include "ui_GN_SlideShowWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalBlocker>

GNSlideShowController::GNSlideShowController()
    : mUi(std::make_unique<Ui::GN_SlideShowWindow>()), mUndoManager(std::make_unique<UndoManager>())
{
    // In seconds, read once here: a later change of the preference has no effect on this
    // controller.
    mSlideShowAnimationInterval = GNPreferences::floatForKey(QStringLiteral("SlideShow_TimeInterval"));
    mSlideShowWindow = new QWidget(nullptr, Qt::Window);
    mUi->setupUi(mSlideShowWindow);

    mUi->mSlideShowView->setUndoManager(mUndoManager.get());
    GNFontWindowSupport::installUndoActions(mSlideShowWindow, mUndoManager.get());
    connect(mUi->mSlideShowView, &GNSlideShowView::settingsChanged, this, &GNSlideShowController::syncControls);
    // The controls take their starting values before their change signals are connected below, so
    // these values do not reach the view as if the user had edited them.
    mUi->mSlideShowFontSizeStepper->setValue(GNPreferences::integerForKey(QStringLiteral("SlideShow_FontSize")));
    mUi->mSlideShowForegroundColorWell->setColor(
        GNFontWindowSupport::colorPreference(QStringLiteral("SlideShow_ForegroundColor"), Qt::black));
    mUi->mSlideShowBackgroundColorWell->setColor(
        GNFontWindowSupport::colorPreference(QStringLiteral("SlideShow_BackgroundColor"), Qt::white));
    mUi->mSlideShowStartGoToBeginningButton->setIcon(GNCatalogResources::imageNamed(QStringLiteral("GN_Icon_First")));
    mUi->mSlideShowGoBackButton->setIcon(GNCatalogResources::imageNamed(QStringLiteral("GN_Icon_Previous")));
    mUi->mSlideShowGoForwardButton->setIcon(GNCatalogResources::imageNamed(QStringLiteral("GN_Icon_Next")));
    mUi->mSlideShowStartGoToEndButton->setIcon(GNCatalogResources::imageNamed(QStringLiteral("GN_Icon_Last")));
    showStartImage(true);
    setButtons(false, true);

    connect(mUi->mSlideShowStartGoToBeginningButton, &QAbstractButton::clicked, this,
            &GNSlideShowController::setToBeginning);
    connect(mUi->mSlideShowStartGoToEndButton, &QAbstractButton::clicked, this, &GNSlideShowController::setToEnd);
    connect(mUi->mSlideShowGoForwardButton, &QAbstractButton::clicked, this,
            &GNSlideShowController::goForwardToNextFont);
    connect(mUi->mSlideShowGoBackButton, &QAbstractButton::clicked, this,
            &GNSlideShowController::goBackwardToPreviousFont);
    connect(mUi->mSlideShowStartStopButton, &QAbstractButton::clicked, this,
            &GNSlideShowController::beginEndAutoSlides);
    connect(mUi->mSlideShowFontSizeStepper, &QSpinBox::valueChanged, this, &GNSlideShowController::slideShowFontSize);
    connect(mUi->mSlideShowForegroundColorWell, &ColorWell::colorChanged, mUi->mSlideShowView,
            &GNSlideShowView::setForegroundColor);
    connect(mUi->mSlideShowBackgroundColorWell, &ColorWell::colorChanged, mUi->mSlideShowView,
            &GNSlideShowView::setBackgroundColor);
    connect(mUi->mSlideShowView, &GNSlideShowView::showEnded, this, &GNSlideShowController::stopAnimating);
    // The timer calls the view directly and drops its answer; the end of the show arrives through
    // showEnded instead.
    connect(&mSlideShowTimer, &QTimer::timeout, mUi->mSlideShowView, &GNSlideShowView::doAnimationStep);
    mSlideShowWindow->installEventFilter(this);
    GNWindowCloseKeys::install(mSlideShowWindow);
    GNWindowKeptOnScreen::install(mSlideShowWindow);
}

GNSlideShowController::~GNSlideShowController()
{
    // Goes before the members do, while the undo manager whose raw pointer the view was given
    // still exists.
    delete mSlideShowWindow;
}

namespace {
std::unique_ptr<GNSlideShowController> &sharedSlot()
{
    static std::unique_ptr<GNSlideShowController> controller;
    return controller;
}
} // namespace

GNSlideShowController &GNSlideShowController::sharedController()
{
    if (!sharedSlot()) {
        sharedSlot() = std::make_unique<GNSlideShowController>();
        // The window goes with the application, not after it.
        static const bool registered = [] {
            // The static initialiser runs once per process, so a controller made again after a
            // reset adds no second routine. The routine runs as QCoreApplication is destroyed; if
            // the slot is already empty by then, it does nothing.
            qAddPostRoutine(&GNSlideShowController::resetSharedController);
            return true;
        }();
        Q_UNUSED(registered);
    }
    return *sharedSlot();
}

void GNSlideShowController::resetSharedController()
{
    sharedSlot().reset();
}

void GNSlideShowController::showSlideShow()
{
    sharedController().showWindow();
}

QWidget *GNSlideShowController::window() const
{
    return mSlideShowWindow;
}

GNSlideShowView *GNSlideShowController::slideShowView() const
{
    return mUi->mSlideShowView;
}

void GNSlideShowController::showWindow()
{
    mSlideShowWindow->show();
    mSlideShowWindow->raise();
    mSlideShowWindow->activateWindow();
    // The window may already be active; the first font of a newly selected
    // set goes on screen either way.
    windowDidBecomeKey();
}

int GNSlideShowController::setCount() const
{
    const auto set = GNSetsManager::sharedInstance().selectedSetEntry();
    return set ? set->numberOfSetEntries() : 0;
}

void GNSlideShowController::syncControls()
{
    const GNSlideShowView *view = mUi->mSlideShowView;
    // Without the blocker setValue would emit valueChanged, and slideShowFontSize would pass the
    // size back to the view as a new edit.
    const QSignalBlocker blocker(mUi->mSlideShowFontSizeStepper);
    mUi->mSlideShowFontSizeStepper->setValue(view->fontSize());
    mUi->mSlideShowForegroundColorWell->setColor(view->foregroundColor());
    mUi->mSlideShowBackgroundColorWell->setColor(view->backgroundColor());
}

void GNSlideShowController::setButtons(bool firstAndBack, bool forwardAndLast)
{
    mUi->mSlideShowStartGoToBeginningButton->setEnabled(firstAndBack);
    mUi->mSlideShowGoBackButton->setEnabled(firstAndBack);
    mUi->mSlideShowGoForwardButton->setEnabled(forwardAndLast);
    mUi->mSlideShowStartGoToEndButton->setEnabled(forwardAndLast);
}

GNSlideShowController::ButtonStates GNSlideShowController::buttonStates() const
{
    return {mUi->mSlideShowStartGoToBeginningButton->isEnabled(), mUi->mSlideShowGoBackButton->isEnabled(),
            mUi->mSlideShowGoForwardButton->isEnabled(), mUi->mSlideShowStartGoToEndButton->isEnabled()};
}

void GNSlideShowController::showStartImage(bool start)
{
    QAbstractButton *button = mUi->mSlideShowStartStopButton;
    button->setIcon(GNCatalogResources::imageNamed(start ? QStringLiteral("GN_Icon_Start")
                                                         : QStringLiteral("GN_Icon_Stop")));
    button->setToolTip(start ? tr("Start") : tr("Stop"));
    button->setProperty("imageName", start ? QStringLiteral("GN_Icon_Start") : QStringLiteral("GN_Icon_Stop"));
}

void GNSlideShowController::setToBeginning()
{
    slideShowView()->setCurrentFont(0);
    setButtons(false, true);
}

void GNSlideShowController::setToEnd()
{
    if (!GNSetsManager::sharedInstance().selectedSetEntry())
        return;
    // The count is one past the last index, and the stepper turns such an index into the last
    // font: with 5 fonts, 5 becomes 4.
    slideShowView()->setCurrentFont(setCount());
    setButtons(true, false);
}

void GNSlideShowController::goForwardToNextFont()
{
    slideShowView()->setCurrentFont(slideShowView()->currentFont() + 1);
    // With 5 fonts, going from 3 to 4 tests 4 < 4, so forward and last go off.
    setButtons(true, slideShowView()->currentFont() < setCount() - 1);
}

void GNSlideShowController::goBackwardToPreviousFont()
{
    slideShowView()->setCurrentFont(slideShowView()->currentFont() - 1);
    // From 1 the view reaches 0 and the first and back buttons go off. From 0 the index -1 wraps
    // to the last font, and in a set of several fonts they stay on.
    setButtons(slideShowView()->currentFont() != 0, true);
}

void GNSlideShowController::beginEndAutoSlides()
{
    if (mIsAnimating) {
        stopAnimating();
    } else {
        mIsAnimating = true;
        // An interval of 0.5 becomes 500 ms. The floor of 1 ms matters for a zero or negative
        // preference: a QTimer at 0 fires on every pass of the event loop.
        mSlideShowTimer.start(qMax(1, qRound(mSlideShowAnimationInterval * 1000)));
        showStartImage(false);
    }
    // Timer steps do not update the buttons, so both directions are enabled at start and at stop
    // alike, wherever the show stands.
    setButtons(true, true);
}

void GNSlideShowController::slideShowFontSize(int size)
{
    slideShowView()->setFontSize(size);
}

// May be called with no show running, as closing, hiding and a change of set can do; it then
// merely sets the start image again.
void GNSlideShowController::stopAnimating()
{
    if (mIsAnimating)
        mSlideShowTimer.stop();
    mIsAnimating = false;
    showStartImage(true);
}

// Called on each activation and from showWindow, so it must bear repeating: setCurrentFont makes
// the view take the selected set, and the next call then returns early. If the view's set no
// longer exists, its entry reads as null and the selected set starts at font 0.
void GNSlideShowController::windowDidBecomeKey()
{
    const auto selected = GNSetsManager::sharedInstance().selectedSetEntry();
    if (!selected || selected == slideShowView()->currentSetEntry())
        return;
    stopAnimating();
    slideShowView()->setCurrentFont(0);
}

bool GNSlideShowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mSlideShowWindow) {
        if (event->type() == QEvent::WindowActivate)
            windowDidBecomeKey();
        else if (event->type() == QEvent::Close || event->type() == QEvent::Hide)
            stopAnimating();
    }
    return QObject::eventFilter(watched, event);
}

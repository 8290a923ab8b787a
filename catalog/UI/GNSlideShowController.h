#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class GNSetEntry;
class GNSlideShowView;
class QWidget;
class UndoManager;
namespace Ui {
class GN_SlideShowWindow;
}

// The one slide show window ("GN_SlideShowWindow"): steps through the fonts
// of the set selected in the main window on a repeating timer, with buttons
// for the first, previous, next and last font and to start and stop.
class GNSlideShowController : public QObject
{
    Q_OBJECT
public:
    GNSlideShowController();
    ~GNSlideShowController() override;

    // The controller of the run, made at first use.
    static GNSlideShowController &sharedController();
    // Ends the shared controller and its window, so the next use starts
    // afresh (tests).
    static void resetSharedController();
    // Shows the shared window and brings it to the front.
    static void showSlideShow();

    QWidget *window() const;
    GNSlideShowView *slideShowView() const;
    void showWindow();

    bool isAnimating() const { return mIsAnimating; }
    float animationInterval() const { return mSlideShowAnimationInterval; }

    // The actions of the window's controls.
    void setToBeginning();
    void setToEnd();
    void goForwardToNextFont();
    void goBackwardToPreviousFont();
    void beginEndAutoSlides();
    void slideShowFontSize(int size);
    void stopAnimating();
    // When the window becomes active with another set selected than the one
    // shown: a running show stops and the new set starts at its first font.
    void windowDidBecomeKey();

    // Whether each navigation button is enabled: first, back, forward, last.
    struct ButtonStates
    {
        bool first, back, forward, last;
        bool operator==(const ButtonStates &) const = default;
    };
    ButtonStates buttonStates() const;

    // The window's own undo steps: size and colour changes.
    UndoManager &undoManager() { return *mUndoManager; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setButtons(bool firstAndBack, bool forwardAndLast);
    void showStartImage(bool start);
    int setCount() const;
    // Shows the view's settings in the controls (after an undo or redo).
    void syncControls();

    std::unique_ptr<Ui::GN_SlideShowWindow> mUi;
    std::unique_ptr<UndoManager> mUndoManager;
    QPointer<QWidget> mSlideShowWindow;
    QTimer mSlideShowTimer;
    float mSlideShowAnimationInterval = 0.5f;
    bool mIsAnimating = false;
};

/*
 * Moves the content of an interface file into a borderless panel and acts as that panel's
 * delegate. awakeFromNib has to run before showPanel, which uses the panel without a null check.
 * Hiding keeps the panel for the next showing; it is deleted only with the controller.
 */
#include "platform/Interface/AboutPanelController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

AboutPanelController::AboutPanelController() = default;

AboutPanelController::~AboutPanelController()
{
    // The panel is made without a parent, so it is deleted here; the QPointer gives null if it is
    // already gone.
    delete mPanelToDisplay.data();
}

void AboutPanelController::awakeFromNib(QWidget *panelInNib, QLabel *shortInfoField)
{
    mPanelInNib = panelInNib;
    mShortInfoField = shortInfoField;
    createPanelToDisplay();
    // The text goes in before adjustSize, so the panel is measured and centred with the version in
    // it.
    displayVersionInfo();
    mPanelToDisplay->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = mPanelToDisplay->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        mPanelToDisplay->move(frame.topLeft());
    }
    watchForNotificationsWhichShouldHidePanel();
}

BorderlessPanel *AboutPanelController::makePanel()
{
    return new BorderlessPanel();
}

void AboutPanelController::createPanelToDisplay()
{
    mPanelToDisplay = makePanel();
    mPanelToDisplay->setWindowTitle(mPanelInNib->windowTitle());
    mPanelToDisplay->setDelegate(this);
    mPanelToDisplay->setContentView(mPanelInNib);
}

void AboutPanelController::displayVersionInfo()
{
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty() && mShortInfoField)
        mShortInfoField->setText(tr("Version %1").arg(version));
}

void AboutPanelController::watchForNotificationsWhichShouldHidePanel()
{
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Any state but active hides the panel, inactive as well as hidden or suspended.
            if (state != Qt::ApplicationActive)
                hidePanel();
        });
    connect(mPanelToDisplay, &BorderlessPanel::resignedActive, this, &AboutPanelController::hidePanel);
}

void AboutPanelController::showPanel()
{
    // Read again at each showing, in case the version was set after the panel was built.
    displayVersionInfo();
    mPanelToDisplay->show();
    mPanelToDisplay->raise();
    mPanelToDisplay->activateWindow();
    mPanelToDisplay->setFocus(Qt::ActiveWindowFocusReason);
}

void AboutPanelController::hidePanel()
{
    if (mPanelToDisplay)
        mPanelToDisplay->hide();
}

bool AboutPanelController::handlesKeyDown(QEvent *, QWidget *)
{
    // Returning true keeps the event from the widget it was meant for.
    hidePanel();
    return true;
}

bool AboutPanelController::handlesMouseDown(QEvent *, QWidget *)
{
    hidePanel();
    return true;
}

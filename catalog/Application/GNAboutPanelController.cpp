#include "GNAboutPanelController.h"

#include "catalog/UI/GNAppLifetime.h"
#include "ui_GN_AboutPanel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

GNAboutPanelController::GNAboutPanelController() : mUi(std::make_unique<Ui::GN_AboutPanel>())
{
    mPanelInNib = new QWidget();
    mUi->setupUi(mPanelInNib);
    mShortInfoField = mUi->mShortInfoField;
    awakeFromNib();
}

GNAboutPanelController::~GNAboutPanelController()
{
    delete mPanelToDisplay.data();
}

GNAboutPanelController *GNAboutPanelController::sharedInstance()
{
    static QPointer<GNAboutPanelController> shared;
    if (!shared) {
        shared = new GNAboutPanelController();
        GNAppLifetime::deleteAtExit(shared);
    }
    return shared;
}

void GNAboutPanelController::showAboutPanel()
{
    sharedInstance()->showPanel();
}

void GNAboutPanelController::awakeFromNib()
{
    createPanelToDisplay();
    displayVersionInfo();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = mPanelToDisplay->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        mPanelToDisplay->move(frame.topLeft());
    }
    watchForNotificationsWhichShouldHidePanel();
}

void GNAboutPanelController::createPanelToDisplay()
{
    mPanelToDisplay = new GNAboutPanel();
    mPanelToDisplay->setWindowTitle(mPanelInNib->windowTitle());
    mPanelToDisplay->setDelegate(this);
    mPanelToDisplay->setContentView(mPanelInNib);
}

void GNAboutPanelController::displayVersionInfo()
{
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty() && mShortInfoField)
        mShortInfoField->setText(tr("Version %1").arg(version));
}

void GNAboutPanelController::watchForNotificationsWhichShouldHidePanel()
{
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                hidePanel();
        });
    connect(mPanelToDisplay, &GNAboutPanel::resignedActive, this, &GNAboutPanelController::hidePanel);
}

void GNAboutPanelController::showPanel()
{
    mPanelToDisplay->show();
    mPanelToDisplay->raise();
    mPanelToDisplay->activateWindow();
    mPanelToDisplay->setFocus(Qt::ActiveWindowFocusReason);
}

void GNAboutPanelController::hidePanel()
{
    if (mPanelToDisplay)
        mPanelToDisplay->hide();
}

bool GNAboutPanelController::handlesKeyDown(QEvent *, QWidget *)
{
    hidePanel();
    return true;
}

bool GNAboutPanelController::handlesMouseDown(QEvent *, QWidget *)
{
    hidePanel();
    return true;
}

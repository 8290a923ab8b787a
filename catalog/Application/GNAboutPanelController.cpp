/*
 * Builds the about panel's content from its interface form and hands it to the base controller
 * with the short info field, and keeps one shared controller, made on first use and registered for
 * deletion at exit.
 */
#include "GNAboutPanelController.h"

#include "catalog/UI/GNAppLifetime.h"
#include "ui_GN_AboutPanel.h"

GNAboutPanelController::GNAboutPanelController() : mUi(std::make_unique<Ui::GN_AboutPanel>())
{
    auto *panelInNib = new QWidget();
    mUi->setupUi(panelInNib);
    awakeFromNib(panelInNib, mUi->mShortInfoField);
}

GNAboutPanelController::~GNAboutPanelController() = default;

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

/*
 * Builds the about panel from its interface file and shows it through one shared controller, made
 * on first use.
 */
#include "editor/Application/GNPrintPagewrightAboutPanelController.h"

#include "ui_GNPrintPagewrightAboutPanel.h"

GNPrintPagewrightAboutPanelController::GNPrintPagewrightAboutPanelController()
    : mUi(std::make_unique<Ui::GNPrintPagewrightAboutPanel>())
{
    auto *panelInNib = new QWidget();
    mUi->setupUi(panelInNib);
    awakeFromNib(panelInNib, mUi->mShortInfoField);
}

// Defaulted here, where the Ui class is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
GNPrintPagewrightAboutPanelController::~GNPrintPagewrightAboutPanelController() = default;

GNPrintPagewrightAboutPanelController *GNPrintPagewrightAboutPanelController::sharedInstance()
{
    static auto *shared = new GNPrintPagewrightAboutPanelController;
    return shared;
}

void GNPrintPagewrightAboutPanelController::showAboutPanel()
{
    sharedInstance()->showPanel();
}

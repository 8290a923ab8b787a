#pragma once

#include "platform/Interface/AboutPanelController.h"

#include <memory>

namespace Ui {
class GNPrintPagewrightAboutPanel;
}

// The editor's about panel, on its interface file
// "GNPrintPagewrightAboutPanel": the same borderless version panel as the
// catalog's.
class GNPrintPagewrightAboutPanelController : public AboutPanelController
{
    Q_OBJECT
public:
    GNPrintPagewrightAboutPanelController();
    ~GNPrintPagewrightAboutPanelController() override;

    // The controller of the run, made (with its panel) at the first call;
    // it lives until the program ends.
    static GNPrintPagewrightAboutPanelController *sharedInstance();
    // What Help ▸ About Pagewright calls.
    static void showAboutPanel();

private:
    std::unique_ptr<Ui::GNPrintPagewrightAboutPanel> mUi;
};

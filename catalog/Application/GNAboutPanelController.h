#pragma once

#include "catalog/Application/GNAboutPanel.h"
#include "platform/Interface/AboutPanelController.h"

#include <memory>

namespace Ui {
class GN_AboutPanel;
}

// The catalog's about panel, on its interface file "GN_AboutPanel".
class GNAboutPanelController : public AboutPanelController
{
    Q_OBJECT
public:
    GNAboutPanelController();
    ~GNAboutPanelController() override;

    // The controller of the run, made (with its panel) at the first call.
    static GNAboutPanelController *sharedInstance();
    // What the About menu item calls.
    static void showAboutPanel();

    GNAboutPanel *panelToDisplay() const { return static_cast<GNAboutPanel *>(AboutPanelController::panelToDisplay()); }

protected:
    BorderlessPanel *makePanel() override { return new GNAboutPanel(); }

private:
    std::unique_ptr<Ui::GN_AboutPanel> mUi;
};

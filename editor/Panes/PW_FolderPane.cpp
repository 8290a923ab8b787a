/*
 * Lets one check box show and change whether a folder field gives its full path, with the field
 * looked up again at each click and refresh.
 */
#include "editor/Panes/PW_FolderPane.h"

#include "editor/Panes/PW_PaneControls.h"
#include "layout/Fields/GNPrintPagewrightFolder.h"
#include "ui_PW_FolderPane.h"

PW_FolderPane &PW_FolderPane::sharedInstance()
{
    static auto *instance = new PW_FolderPane;
    return *instance;
}

PW_FolderPane::PW_FolderPane() : mUi(std::make_unique<Ui::PW_FolderPane>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    PW_PaneControls::connectCheck(mUi->mShowFullPathCheckBox, [this](bool on) {
        if (auto folder = std::dynamic_pointer_cast<GNPrintPagewrightFolder>(fieldBeingInspected()))
            folder->setShowFullPath(on);
    });
    // Subscribes to info changes, so it follows the wiring of the check box that updatePaneUI
    // sets.
    setBaseView(view);
}

PW_FolderPane::~PW_FolderPane() = default;

void PW_FolderPane::updatePaneUI()
{
    const auto field = fieldBeingInspected();
    // Tested before the cast, so that a missing field can be told from one of another kind, which
    // changes nothing.
    if (!field) {
        PW_PaneControls::mixCheck(mUi->mShowFullPathCheckBox);
        return;
    }
    if (auto folder = std::dynamic_pointer_cast<GNPrintPagewrightFolder>(field))
        PW_PaneControls::showCheck(mUi->mShowFullPathCheckBox, folder->showFullPath());
}

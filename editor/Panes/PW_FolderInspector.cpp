/*
 * Connects one check box to a folder field's full-path setting, in both directions. A click casts
 * the current field and sets it, and updateInspectorUI shows the stored value.
 */
#include "editor/Panes/PW_FolderInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightFolder.h"
#include "ui_PW_FolderInspector.h"

PW_FolderInspector &PW_FolderInspector::sharedInstance()
{
    static auto *instance = new PW_FolderInspector;
    return *instance;
}

PW_FolderInspector::PW_FolderInspector() : mUi(std::make_unique<Ui::PW_FolderInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    PW_InspectorControls::connectCheck(mUi->mShowFullPathCheckBox, [this](bool on) {
        // Looked up at each click, so a click after the field has gone changes nothing.
        if (auto folder = std::dynamic_pointer_cast<GNPrintPagewrightFolder>(fieldBeingInspected()))
            folder->setShowFullPath(on);
    });
    setBaseView(view);
}

PW_FolderInspector::~PW_FolderInspector() = default;

void PW_FolderInspector::updateInspectorUI()
{
    const auto field = fieldBeingInspected();
    // No field gives a mixed box, while a field of another kind leaves the box untouched.
    if (!field) {
        PW_InspectorControls::mixCheck(mUi->mShowFullPathCheckBox);
        return;
    }
    if (auto folder = std::dynamic_pointer_cast<GNPrintPagewrightFolder>(field))
        PW_InspectorControls::showCheck(mUi->mShowFullPathCheckBox, folder->showFullPath());
}

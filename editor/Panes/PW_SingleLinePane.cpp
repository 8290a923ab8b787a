/*
 * Binds a popup and a number pair to a single-line font list. Both handlers resolve the field when
 * they run; the width goes through PW_PaneBase::editAsOneStep() as a named undo step, while the
 * alignment calls its setter directly.
 */
#include "editor/Panes/PW_SingleLinePane.h"

#include "editor/Panes/PW_PaneBase.h"
#include "editor/Panes/PW_PaneControls.h"
#include "layout/Fields/GNPrintPagewrightSingleLineFontList.h"
#include "ui_PW_SingleLinePane.h"

PW_SingleLinePane &PW_SingleLinePane::sharedInstance()
{
    static auto *instance = new PW_SingleLinePane;
    return *instance;
}

PW_SingleLinePane::PW_SingleLinePane() : mUi(std::make_unique<Ui::PW_SingleLinePane>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_PaneControls;
    // Captures only the pane, so it follows the selection instead of holding on to one field.
    const auto singleLine = [this] {
        return std::dynamic_pointer_cast<GNPrintPagewrightSingleLineFontList>(fieldBeingInspected());
    };
    C::setupPopup(mUi->mVerticalAlignmentPopup, C::verticalAlignmentLabels());
    C::connectPopup(mUi->mVerticalAlignmentPopup, [singleLine](int index) {
        // An index chosen while no single-line list is inspected is ignored.
        if (auto field = singleLine())
            field->setVerticalJustification(index);
    });
    C::connectIntegerPair(mUi->mNameColumnWidthTextField, mUi->mNameColumnWidthStepper, showingKept<int>([singleLine](int width) {
        const auto field = singleLine();
        // With a null field editAsOneStep() returns before calling the edit, which is why field
        // needs no check here. The edit runs before the call returns, so capturing by reference
        // works.
        PW_PaneBase::editAsOneStep(field, "Set Name Column Width", [&] { field->setFontNameColumnWidth(width); });
    }));
    setBaseView(view);
}

PW_SingleLinePane::~PW_SingleLinePane() = default;

void PW_SingleLinePane::updatePaneUI()
{
    using C = PW_PaneControls;
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightSingleLineFontList>(fieldBeingInspected());
    // Covers both no field and another kind of field, and leaves the controls untouched.
    if (!field)
        return;
    C::showPopup(mUi->mVerticalAlignmentPopup, field->verticalJustification());
    C::showInteger(mUi->mNameColumnWidthTextField, mUi->mNameColumnWidthStepper, field->fontNameColumnWidth());
}

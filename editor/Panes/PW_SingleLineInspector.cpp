/*
 * Edits the vertical alignment and the name column width of a single-line font list. The
 * constructor fills and connects the controls once; each handler then finds the current field
 * through a shared lookup, and updateInspectorUI() copies the field's values back.
 */
#include "editor/Panes/PW_SingleLineInspector.h"

#include "editor/Panes/PW_InspectorBase.h"
#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightSingleLineFontList.h"
#include "ui_PW_SingleLineInspector.h"

PW_SingleLineInspector &PW_SingleLineInspector::sharedInstance()
{
    static auto *instance = new PW_SingleLineInspector;
    return *instance;
}

PW_SingleLineInspector::PW_SingleLineInspector() : mUi(std::make_unique<Ui::PW_SingleLineInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    // The handlers copy this lookup, since the local one ends with the constructor. It gives null
    // for no field or a field of another kind.
    const auto singleLine = [this] {
        return std::dynamic_pointer_cast<GNPrintPagewrightSingleLineFontList>(fieldBeingInspected());
    };
    C::setupPopup(mUi->mVerticalAlignmentPopup, C::verticalAlignmentLabels());
    // The popup index is passed on unchanged, so the order of the labels must match the values the
    // field uses.
    C::connectPopup(mUi->mVerticalAlignmentPopup, [singleLine](int index) {
        if (auto field = singleLine())
            field->setVerticalJustification(index);
    });
    C::connectIntegerPair(mUi->mNameColumnWidthTextField, mUi->mNameColumnWidthStepper, showingKept<int>([singleLine](int width) {
        const auto field = singleLine();
        // The inner function dereferences field unchecked and relies on editAsOneStep() not
        // running it for null.
        PW_InspectorBase::editAsOneStep(field, "Set Name Column Width", [&] { field->setFontNameColumnWidth(width); });
    }));
    setBaseView(view);
}

PW_SingleLineInspector::~PW_SingleLineInspector() = default;

void PW_SingleLineInspector::updateInspectorUI()
{
    using C = PW_InspectorControls;
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightSingleLineFontList>(fieldBeingInspected());
    // The controls keep their last values here; they are not cleared.
    if (!field)
        return;
    C::showPopup(mUi->mVerticalAlignmentPopup, field->verticalJustification());
    C::showInteger(mUi->mNameColumnWidthTextField, mUi->mNameColumnWidthStepper, field->fontNameColumnWidth());
}

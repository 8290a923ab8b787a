/*
 * Edits the first and last size and the label alignment of a font-sizes field. The constructor
 * builds the interface and wires the controls, and updateInspectorUI copies the field's values
 * back into them. Each edit looks up the inspected field again, so the single shared pane holds no
 * field of its own.
 */
#include "editor/Panes/PW_FontSizesInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightFontSizes.h"
#include "ui_PW_FontSizesInspector.h"

PW_FontSizesInspector &PW_FontSizesInspector::sharedInstance()
{
    static auto *instance = new PW_FontSizesInspector;
    return *instance;
}

PW_FontSizesInspector::PW_FontSizesInspector() : mUi(std::make_unique<Ui::PW_FontSizesInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    // The cast gives null both for no field and for a field of another type, so one test in each
    // handler covers both.
    const auto sizes = [this] { return std::dynamic_pointer_cast<GNPrintPagewrightFontSizes>(fieldBeingInspected()); };
    C::connectIntegerPair(mUi->mStartSizeTextField, mUi->mStartSizeStepper, showingKept<int>([sizes](int size) {
        if (auto field = sizes())
            field->setStartFontSize(size);
    }));
    C::connectIntegerPair(mUi->mEndSizeTextField, mUi->mEndSizeStepper, showingKept<int>([sizes](int size) {
        if (auto field = sizes())
            field->setEndFontSize(size);
    }));
    C::setupPopup(mUi->mVerticalAlignmentPopup, C::verticalAlignmentLabels());
    // The popup's index is stored as the alignment itself, so the order of the labels must match
    // the field's values.
    C::connectPopup(mUi->mVerticalAlignmentPopup, [sizes](int index) {
        if (auto field = sizes())
            field->setVerticalAlignment(index);
    });
    setBaseView(view);
}

PW_FontSizesInspector::~PW_FontSizesInspector() = default;

void PW_FontSizesInspector::updateInspectorUI()
{
    using C = PW_InspectorControls;
    const auto field = fieldBeingInspected();
    if (!field) {
        C::clearPair(mUi->mStartSizeTextField, mUi->mStartSizeStepper);
        C::clearPair(mUi->mEndSizeTextField, mUi->mEndSizeStepper);
        C::clearPopup(mUi->mVerticalAlignmentPopup);
        return;
    }
    const auto sizes = std::dynamic_pointer_cast<GNPrintPagewrightFontSizes>(field);
    // Another type of field leaves the controls untouched.
    if (!sizes)
        return;
    C::showInteger(mUi->mStartSizeTextField, mUi->mStartSizeStepper, sizes->startFontSize());
    C::showInteger(mUi->mEndSizeTextField, mUi->mEndSizeStepper, sizes->endFontSize());
    C::showPopup(mUi->mVerticalAlignmentPopup, sizes->verticalAlignment());
}

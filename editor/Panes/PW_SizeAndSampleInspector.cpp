/*
 * Shows and sets the vertical alignment of a size-and-sample field through one popup. The
 * constructor fills the popup and connects it; updateInspectorUI() later shows the field's value
 * or clears the popup.
 */
#include "editor/Panes/PW_SizeAndSampleInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightSizeAndSample.h"
#include "ui_PW_SizeAndSampleInspector.h"

PW_SizeAndSampleInspector &PW_SizeAndSampleInspector::sharedInstance()
{
    // One instance serves the whole run and is not deleted here.
    static auto *instance = new PW_SizeAndSampleInspector;
    return *instance;
}

PW_SizeAndSampleInspector::PW_SizeAndSampleInspector() : mUi(std::make_unique<Ui::PW_SizeAndSampleInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    C::setupPopup(mUi->mVerticalAlignmentPopup, C::verticalAlignmentLabels());
    // The chosen index goes to the field as it is, so label order and alignment values must agree.
    // Without a matching field the choice is dropped.
    C::connectPopup(mUi->mVerticalAlignmentPopup, [this](int index) {
        if (auto field = std::dynamic_pointer_cast<GNPrintPagewrightSizeAndSample>(fieldBeingInspected()))
            field->setVerticalAlignment(index);
    });
    setBaseView(view);
}

PW_SizeAndSampleInspector::~PW_SizeAndSampleInspector() = default;

void PW_SizeAndSampleInspector::updateInspectorUI()
{
    // A field of another kind matches neither branch, and the popup keeps what it showed.
    const auto field = fieldBeingInspected();
    if (!field)
        PW_InspectorControls::clearPopup(mUi->mVerticalAlignmentPopup);
    else if (auto sample = std::dynamic_pointer_cast<GNPrintPagewrightSizeAndSample>(field))
        PW_InspectorControls::showPopup(mUi->mVerticalAlignmentPopup, sample->verticalAlignment());
}

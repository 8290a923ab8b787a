/*
 * Links one alignment popup with the inspected size-and-sample field. A choice is written by the
 * handler set up in the constructor, and updatePaneUI() reads the value back.
 */
#include "editor/Panes/PW_SizeAndSamplePane.h"

#include "editor/Panes/PW_PaneControls.h"
#include "layout/Fields/GNPrintPagewrightSizeAndSample.h"
#include "ui_PW_SizeAndSamplePane.h"

PW_SizeAndSamplePane &PW_SizeAndSamplePane::sharedInstance()
{
    // Created on the first call; later calls return the same pane.
    static auto *instance = new PW_SizeAndSamplePane;
    return *instance;
}

PW_SizeAndSamplePane::PW_SizeAndSamplePane() : mUi(std::make_unique<Ui::PW_SizeAndSamplePane>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_PaneControls;
    C::setupPopup(mUi->mVerticalAlignmentPopup, C::verticalAlignmentLabels());
    C::connectPopup(mUi->mVerticalAlignmentPopup, [this](int index) {
        // The lookup and the type check happen at each choice, so the handler never works on a
        // field remembered from earlier.
        if (auto field = std::dynamic_pointer_cast<GNPrintPagewrightSizeAndSample>(fieldBeingInspected()))
            field->setVerticalAlignment(index);
    });
    setBaseView(view);
}

PW_SizeAndSamplePane::~PW_SizeAndSamplePane() = default;

void PW_SizeAndSamplePane::updatePaneUI()
{
    // Only a missing field clears the popup; a field of another kind leaves it unchanged.
    const auto field = fieldBeingInspected();
    if (!field)
        PW_PaneControls::clearPopup(mUi->mVerticalAlignmentPopup);
    else if (auto sample = std::dynamic_pointer_cast<GNPrintPagewrightSizeAndSample>(field))
        PW_PaneControls::showPopup(mUi->mVerticalAlignmentPopup, sample->verticalAlignment());
}

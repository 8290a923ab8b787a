/*
 * Shows and edits the corner radius of the inspected rounded rectangle. The single instance wires
 * its controls in the constructor, and both directions check the field's type before touching the
 * radius.
 */
#include "editor/Panes/PW_RoundRectangleInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightRoundRectangle.h"
#include "ui_PW_RoundRectangleInspector.h"

PW_RoundRectangleInspector &PW_RoundRectangleInspector::sharedInstance()
{
    // Made at first use and never deleted here, so references to it stay valid.
    static auto *instance = new PW_RoundRectangleInspector;
    return *instance;
}

PW_RoundRectangleInspector::PW_RoundRectangleInspector() : mUi(std::make_unique<Ui::PW_RoundRectangleInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    PW_InspectorControls::connectFloatPair(mUi->mRadiusTextField, mUi->mRadiusStepper, showingKept<double>([this](double radius) {
        // The cast gives null for no field and for another kind of field; the edit is then
        // dropped.
        if (auto field = std::dynamic_pointer_cast<GNPrintPagewrightRoundRectangle>(fieldBeingInspected()))
            field->setRadius(float(radius));
    }));
    setBaseView(view);
}

PW_RoundRectangleInspector::~PW_RoundRectangleInspector() = default;

void PW_RoundRectangleInspector::updateInspectorUI()
{
    // Without a field the controls are cleared, but a field of another kind leaves them as they
    // were.
    const auto field = fieldBeingInspected();
    if (!field)
        PW_InspectorControls::clearPair(mUi->mRadiusTextField, mUi->mRadiusStepper);
    else if (auto rounded = std::dynamic_pointer_cast<GNPrintPagewrightRoundRectangle>(field))
        PW_InspectorControls::showFloat(mUi->mRadiusTextField, mUi->mRadiusStepper, rounded->radius());
}

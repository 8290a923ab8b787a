/*
 * Lets the user change a rounded rectangle's radius through a text field and stepper. Edits go
 * straight to the field, while updatePaneUI() carries the radius back to the controls.
 */
#include "editor/Panes/PW_RoundRectanglePane.h"

#include "editor/Panes/PW_PaneControls.h"
#include "layout/Fields/GNPrintPagewrightRoundRectangle.h"
#include "ui_PW_RoundRectanglePane.h"

PW_RoundRectanglePane &PW_RoundRectanglePane::sharedInstance()
{
    // The pointer is not freed here, so the pane outlives its callers.
    static auto *instance = new PW_RoundRectanglePane;
    return *instance;
}

PW_RoundRectanglePane::PW_RoundRectanglePane() : mUi(std::make_unique<Ui::PW_RoundRectanglePane>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    PW_PaneControls::connectFloatPair(mUi->mRadiusTextField, mUi->mRadiusStepper, showingKept<double>([this](double radius) {
        // Checked at every edit, because the inspected field may have changed kind or gone since
        // the connection was made.
        if (auto field = std::dynamic_pointer_cast<GNPrintPagewrightRoundRectangle>(fieldBeingInspected()))
            field->setRadius(float(radius));
    }));
    setBaseView(view);
}

PW_RoundRectanglePane::~PW_RoundRectanglePane() = default;

void PW_RoundRectanglePane::updatePaneUI()
{
    // Three cases: no field empties the pair, a rounded rectangle fills it, and any other field
    // changes nothing.
    const auto field = fieldBeingInspected();
    if (!field)
        PW_PaneControls::clearPair(mUi->mRadiusTextField, mUi->mRadiusStepper);
    else if (auto rounded = std::dynamic_pointer_cast<GNPrintPagewrightRoundRectangle>(field))
        PW_PaneControls::showFloat(mUi->mRadiusTextField, mUi->mRadiusStepper, rounded->radius());
}

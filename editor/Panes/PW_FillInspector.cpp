/*
 * Links a check box and a colour well to the selected field's fill. The colour well writes
 * straight to the field, while the check box goes through fillCheckboxAction, which may change two
 * properties. updateInspectorUI carries the state back to both controls and needs loadInterface to
 * have made them first.
 */
#include "editor/Panes/PW_FillInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "ui_PW_FillInspector.h"

PW_FillInspector::PW_FillInspector() = default;

PW_FillInspector::~PW_FillInspector() = default;

QWidget *PW_FillInspector::loadInterface()
{
    auto *view = new QWidget;
    mUi = std::make_unique<Ui::PW_FillInspector>();
    mUi->setupUi(view);
    PW_InspectorControls::connectCheck(mUi->mFillCheckbox, [this](bool on) { fillCheckboxAction(on); });
    PW_InspectorControls::connectColor(mUi->mFillColorWell, fieldSetter(&GNPrinterLayoutField::setFillColor));
    return view;
}

void PW_FillInspector::fillCheckboxAction(bool on)
{
    const auto field = fieldBeingInspected();
    // Ticking a field without a colour gives it white; unticking only turns
    // the fill off.
    editAsOneStep(field, "Draws Fill", [&] {
        field->setDrawsFill(on);
        if (on && !field->fillColor().isValid())
            field->setFillColor(Qt::white);
    });
    // Reads the field back, so the colour well picks up a white that was just assigned.
    updateInspectorUI();
}

void PW_FillInspector::updateInspectorUI()
{
    // mUi stays null until loadInterface runs, so an earlier refresh has no controls to fill.
    if (!mUi)
        return;
    using C = PW_InspectorControls;
    const auto field = fieldBeingInspected();
    if (!field || !field->hasFillStrokeSection()) {
        C::mixCheck(mUi->mFillCheckbox);
        C::clearColor(mUi->mFillColorWell);
        return;
    }
    C::showCheck(mUi->mFillCheckbox, field->drawsFill(), field->canDrawFill());
    C::showColor(mUi->mFillColorWell, field->fillColor(), field->drawsFill());
}

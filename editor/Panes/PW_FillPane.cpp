/*
 * Shows and edits the selected field's fill through a check box and a colour well. loadInterface
 * creates and wires them, fillCheckboxAction turns a tick into one edit of the field, and
 * updatePaneUI shows the result. Refreshing before the interface is loaded does nothing.
 */
#include "editor/Panes/PW_FillPane.h"

#include "editor/Panes/PW_PaneControls.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "ui_PW_FillPane.h"

PW_FillPane::PW_FillPane() = default;

PW_FillPane::~PW_FillPane() = default;

QWidget *PW_FillPane::loadInterface()
{
    auto *view = new QWidget;
    mUi = std::make_unique<Ui::PW_FillPane>();
    mUi->setupUi(view);
    PW_PaneControls::connectCheck(mUi->mFillCheckbox, [this](bool on) { fillCheckboxAction(on); });
    PW_PaneControls::connectColor(mUi->mFillColorWell, fieldSetter(&GNPrinterLayoutField::setFillColor));
    return view;
}

void PW_FillPane::fillCheckboxAction(bool on)
{
    const auto field = fieldBeingInspected();
    // Ticking a field without a colour gives it white; unticking only turns
    // the fill off.
    editAsOneStep(field, "Draws Fill", [&] {
        field->setDrawsFill(on);
        // A field that already has a valid colour, say red, keeps it when ticked again; white is
        // given just to one without.
        if (on && !field->fillColor().isValid())
            field->setFillColor(Qt::white);
    });
    updatePaneUI();
}

void PW_FillPane::updatePaneUI()
{
    if (!mUi)
        return;
    using C = PW_PaneControls;
    const auto field = fieldBeingInspected();
    // No field and a kind without the section look the same: a mixed box and a cleared well.
    if (!field || !field->hasFillStrokeSection()) {
        C::mixCheck(mUi->mFillCheckbox);
        C::clearColor(mUi->mFillColorWell);
        return;
    }
    C::showCheck(mUi->mFillCheckbox, field->drawsFill(), field->canDrawFill());
    C::showColor(mUi->mFillColorWell, field->fillColor(), field->drawsFill());
}

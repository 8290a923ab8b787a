/*
 * Connects the stroke controls to the inspected field: on or off, colour, width, cap and join
 * styles, and a dash pattern of up to three dashes and gaps. loadInterface() wires each control to
 * a setter, with the two checkboxes going through methods of their own. updateInspectorUI() goes
 * the other way and also decides which controls can be used, from whether the field has a fill and
 * stroke section and can draw a stroke.
 */
#include "editor/Panes/PW_StrokeInspector.h"

#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "ui_PW_StrokeInspector.h"

#include <QPushButton>

PW_StrokeInspector::PW_StrokeInspector() = default;

PW_StrokeInspector::~PW_StrokeInspector() = default;

QWidget *PW_StrokeInspector::loadInterface()
{
    auto *view = new QWidget;
    mUi = std::make_unique<Ui::PW_StrokeInspector>();
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    C::connectCheck(mUi->mStrokeCheckbox, [this](bool on) { strokeCheckboxAction(on); });
    C::connectColor(mUi->mStrokeColorWell, fieldSetter(&GNPrinterLayoutField::setStrokeColor));
    C::connectFloatPair(mUi->mStrokeWidthTextField, mUi->mStrokeWidthStepper,
                        fieldSetter(&GNPrinterLayoutField::setStrokeLineWidth));
    // Setter and style are captured by value because the click handler outlives this call. Passing
    // this as context ends the connection together with the inspector.
    const auto connectStyle = [this](QPushButton *button, void (GNPrinterLayoutField::*setter)(unsigned),
                                     unsigned style) {
        QObject::connect(button, &QPushButton::clicked, this, [this, setter, style] {
            if (auto field = fieldBeingInspected())
                ((*field).*setter)(style);
        });
    };
    // The numbers depend on the setter: caps are butt 0, round 1 and square 2, while joins are
    // miter 0, round 1 and bevel 2.
    connectStyle(mUi->mLineCapButtStyleButton, &GNPrinterLayoutField::setLineCapStyle, 0);
    connectStyle(mUi->mLineCapRoundStyleButton, &GNPrinterLayoutField::setLineCapStyle, 1);
    connectStyle(mUi->mLineCapSquareStyleButton, &GNPrinterLayoutField::setLineCapStyle, 2);
    connectStyle(mUi->mLineJoinMiterStyleButton, &GNPrinterLayoutField::setLineJoinStyle, 0);
    connectStyle(mUi->mLineJoinRoundStyleButton, &GNPrinterLayoutField::setLineJoinStyle, 1);
    connectStyle(mUi->mLineJoinBevelStyleButton, &GNPrinterLayoutField::setLineJoinStyle, 2);
    C::connectCheck(mUi->mHasDashedLineCheckBox, [this](bool on) { hasDashedLineCheckboxAction(on); });
    const auto connectDash = [this](QLineEdit *text, void (GNPrinterLayoutField::*setter)(float)) {
        QObject::connect(text, &QLineEdit::editingFinished, this, [this, text, setter] {
            // The signal also comes when the text field merely loses focus. Only typing marks the
            // text as modified, as setText() clears the mark, so tabbing through the fields writes
            // nothing.
            if (!text->isModified())
                return;
            // Cleared before the setter runs, so pressing Return and then leaving the field
            // applies the value once.
            text->setModified(false);
            if (auto field = fieldBeingInspected())
                ((*field).*setter)(float(PW_InspectorControls::floatValue(text)));
        });
    };
    connectDash(mUi->mDashedLineDash1TextField, &GNPrinterLayoutField::setDash1);
    connectDash(mUi->mDashedLineGap1TextField, &GNPrinterLayoutField::setGap1);
    connectDash(mUi->mDashedLineDash2TextField, &GNPrinterLayoutField::setDash2);
    connectDash(mUi->mDashedLineGap2TextField, &GNPrinterLayoutField::setGap2);
    connectDash(mUi->mDashedLineDash3TextField, &GNPrinterLayoutField::setDash3);
    connectDash(mUi->mDashedLineGap3TextField, &GNPrinterLayoutField::setGap3);
    return view;
}

void PW_StrokeInspector::strokeCheckboxAction(bool on)
{
    // May be null; the edit below dereferences it and relies on editAsOneStep() to skip it then.
    const auto field = fieldBeingInspected();
    // Ticking a field without a colour gives it black; unticking only turns
    // the stroke off.
    editAsOneStep(field, "Draws Stroke", [&] {
        field->setDrawsStroke(on);
        if (on && !field->strokeColor().isValid())
            field->setStrokeColor(Qt::black);
    });
}

void PW_StrokeInspector::hasDashedLineCheckboxAction(bool on)
{
    if (auto field = fieldBeingInspected())
        field->setDashed(on);
    // Runs even without a field, so a click on the checkbox then goes back to the mixed state.
    // With a field it fills or empties the six pattern fields.
    updateInspectorUI();
}

void PW_StrokeInspector::updateInspectorUI()
{
    if (!mUi)
        return;
    using C = PW_InspectorControls;
    // The order is that of dashPattern(): dash 1, gap 1, dash 2 and so on. The loop below pairs
    // them by index, so the two must stay in step.
    QLineEdit *const pattern[] = {mUi->mDashedLineDash1TextField, mUi->mDashedLineGap1TextField,
                                  mUi->mDashedLineDash2TextField, mUi->mDashedLineGap2TextField,
                                  mUi->mDashedLineDash3TextField, mUi->mDashedLineGap3TextField};
    QPushButton *const styles[] = {mUi->mLineCapButtStyleButton,   mUi->mLineCapRoundStyleButton,
                                   mUi->mLineCapSquareStyleButton, mUi->mLineJoinMiterStyleButton,
                                   mUi->mLineJoinRoundStyleButton, mUi->mLineJoinBevelStyleButton};
    const auto field = fieldBeingInspected();
    // A null field makes this false, so everything after the early return may use field unchecked.
    const bool editable = field && field->hasFillStrokeSection();
    // Placed before the early return so that the style buttons are also disabled when nothing can
    // be edited.
    for (QPushButton *button : styles)
        button->setEnabled(editable && field->canDrawStroke());
    if (!editable) {
        C::mixCheck(mUi->mStrokeCheckbox);
        C::mixCheck(mUi->mHasDashedLineCheckBox);
        C::clearColor(mUi->mStrokeColorWell);
        C::clearPair(mUi->mStrokeWidthTextField, mUi->mStrokeWidthStepper);
        // The pattern fields have no stepper, hence the null second half of the pair.
        for (QLineEdit *text : pattern)
            C::clearPair(text, nullptr);
        return;
    }
    C::showCheck(mUi->mStrokeCheckbox, field->drawsStroke(), field->canDrawStroke());
    C::showColor(mUi->mStrokeColorWell, field->strokeColor(), field->drawsStroke());
    C::showFloat(mUi->mStrokeWidthTextField, mUi->mStrokeWidthStepper, field->strokeLineWidth());
    // Set after the value is shown, so this has the last word on whether the width can be edited.
    C::setEnabled({mUi->mStrokeWidthTextField, mUi->mStrokeWidthStepper}, field->canDrawStroke());
    C::showCheck(mUi->mHasDashedLineCheckBox, field->dashed());
    if (field->dashed()) {
        const QList<qreal> lengths = field->dashPattern();
        // value() gives 0 past the end of the list, so a shorter pattern is padded: lengths 4 and
        // 2 show as 4, 2, 0, 0, 0, 0.
        for (int i = 0; i < 6; ++i)
            C::showFloat(pattern[i], nullptr, lengths.value(i));
    } else {
        // A solid line shows empty pattern fields, whatever lengths the field may still hold.
        for (QLineEdit *text : pattern)
            C::clearPair(text, nullptr);
    }
}

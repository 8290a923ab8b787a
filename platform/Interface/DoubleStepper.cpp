/*
 * Gives a fractional spin box the set-up and size of a Stepper, keeping only the height of its
 * usual hint.
 */
#include "platform/Interface/DoubleStepper.h"

#include "platform/Interface/Stepper.h"

#include <QLineEdit>
#include <QStyleOptionSpinBox>

DoubleStepper::DoubleStepper(QWidget *parent) : QDoubleSpinBox(parent)
{
    Stepper::setUpAsStepper(this, lineEdit());
}

QSize DoubleStepper::sizeHint() const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return Stepper::arrowsSize(this, option, QDoubleSpinBox::sizeHint().height());
}

QSize DoubleStepper::minimumSizeHint() const
{
    // Equal to the hint, so layouts do not squeeze it.
    return sizeHint();
}

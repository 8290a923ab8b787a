/*
 * Shrinks a spin box to its arrows and frame by asking the style how much of a wide trial box the
 * text would get.
 */
#include "platform/Interface/Stepper.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

Stepper::Stepper(QWidget *parent) : QSpinBox(parent)
{
    setUpAsStepper(this, lineEdit());
}

QSize Stepper::sizeHint() const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return arrowsSize(this, option, QSpinBox::sizeHint().height());
}

QSize Stepper::minimumSizeHint() const
{
    return sizeHint();
}

QSize Stepper::arrowsSize(const QAbstractSpinBox *box, QStyleOptionSpinBox option, int height)
{
    // Whatever the text field would get of a wide box is what the arrows
    // and the frame do not need.
    constexpr int kTrialWidth = 400;
    option.rect = QRect(0, 0, kTrialWidth, height);
    const QRect text = box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, box);
    const QRect up = box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box);
    // If the text gets 380 of 400, 20 remain; an up arrow 18 wide needs 18 + 4 = 22, so 22 is
    // used.
    return QSize(std::max(kTrialWidth - text.width(), up.width() + 4), height);
}

void Stepper::setUpAsStepper(QAbstractSpinBox *box, QLineEdit *text)
{
    text->hide();
    box->setFocusPolicy(Qt::NoFocus);
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Fixed makes layouts keep to the size hint in both directions.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

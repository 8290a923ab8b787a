#pragma once

#include <QDoubleSpinBox>

// The stepper (see Stepper) of a text field that holds a fractional value.
class DoubleStepper : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit DoubleStepper(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

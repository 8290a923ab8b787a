#pragma once

#include <QSpinBox>

class QStyleOptionSpinBox;

// A stepper: the up and down arrows of a spin box without its text, beside
// a text field that shows the value. It asks for just the room its arrows
// take in the current style and scale, so a layout never squeezes them.
class Stepper : public QSpinBox
{
    Q_OBJECT
public:
    explicit Stepper(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The room of a spin box's arrows and frame in its style, at the height.
    static QSize arrowsSize(const QAbstractSpinBox *box, QStyleOptionSpinBox option, int height);
    // Hides the text of a spin box used as a stepper; it takes no focus.
    static void setUpAsStepper(QAbstractSpinBox *box, QLineEdit *text);
};

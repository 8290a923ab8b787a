#pragma once

#include <QColor>
#include <QStringList>
#include <functional>
#include <initializer_list>

class ColorWell;
class QAbstractSpinBox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// What every pane and pane does with its controls: fill the three-item
// popups, show a value in a text field and its stepper (without either
// control reporting it back), dim a control the way the panes dim, and
// connect a text field and stepper pair to a setter so that either control
// sets the value and then shows it in the other.
//
// A null control is skipped everywhere, so a pane whose interface lacks a
// control still works.
class PW_InspectorControls
{
public:
    // The titles of the three-item popups; an item's index is the value
    // stored.
    static const QStringList &alignmentLabels();           // "Left", "Right", "Center"
    static const QStringList &verticalAlignmentLabels();   // "Top", "Middle", "Bottom"
    static const QStringList &horizontalAlignmentLabels(); // "Left", "Center", "Right"
    static void setupPopup(QComboBox *popup, const QStringList &titles);

    // Integers through the text field's integer reading (leading digits, 0
    // for none); decimals in the C locale, 0 for text that is no number.
    static int integerValue(const QLineEdit *field);
    static double floatValue(const QLineEdit *field);

    static void showInteger(QLineEdit *field, QAbstractSpinBox *stepper, int value);
    static void showFloat(QLineEdit *field, QAbstractSpinBox *stepper, double value);
    // The empty string in both, and disabled.
    static void clearPair(QLineEdit *field, QAbstractSpinBox *stepper);
    static void setEnabled(std::initializer_list<QWidget *> controls, bool enabled);

    static void showCheck(QCheckBox *box, bool on, bool enabled = true);
    // The mixed state, disabled.
    static void mixCheck(QCheckBox *box);
    // Off, disabled.
    static void clearCheck(QCheckBox *box);
    // A missing colour shows as the clear colour.
    static void showColor(ColorWell *well, const QColor &color, bool enabled = true);
    // White, disabled.
    static void clearColor(ColorWell *well);
    static void showPopup(QComboBox *popup, int index, bool enabled = true);
    // The first item, disabled.
    static void clearPopup(QComboBox *popup);

    // The text field sets on Return or when it loses the focus, the stepper
    // on each step; each then shows the value in the other. A setter that
    // shows the value it kept (held to a bound) puts it in the text field;
    // when that is not the number typed, a beep says so.
    static void connectIntegerPair(QLineEdit *field, QSpinBox *stepper, std::function<void(int)> set);
    static void connectFloatPair(QLineEdit *field, QDoubleSpinBox *stepper, std::function<void(double)> set);
    // A check box's click, as the on state.
    static void connectCheck(QCheckBox *box, std::function<void(bool)> set);
    static void connectColor(ColorWell *well, std::function<void(const QColor &)> set);
    // The index of the item the user chose.
    static void connectPopup(QComboBox *popup, std::function<void(int)> set);
};

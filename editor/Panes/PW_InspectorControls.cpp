/*
 * Carries values between the panes' controls and the setters behind them without a loop. The show
 * functions write a value, blocking the signals of steppers, check boxes and popups, so that
 * showing a value is not taken for an edit. The connect functions go the other way: they read the
 * control the user changed, update its partner if it has one, and call the setter. The setter is
 * expected to show the value it kept, which is how a bounded value gets back into the text field.
 */
#include "editor/Panes/PW_InspectorControls.h"

#include "core/Misc/Utilities.h"
#include "platform/Interface/ColorWell.h"
#include "platform/Interface/UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QSpinBox>

const QStringList &PW_InspectorControls::alignmentLabels()
{
    static const QStringList labels{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")};
    return labels;
}

const QStringList &PW_InspectorControls::verticalAlignmentLabels()
{
    static const QStringList labels{QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Bottom")};
    return labels;
}

// The order differs from alignmentLabels(): index 1 is "Center" here and "Right" there. The two
// lists cannot stand in for each other, since the index is what gets stored.
const QStringList &PW_InspectorControls::horizontalAlignmentLabels()
{
    static const QStringList labels{QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
    return labels;
}

void PW_InspectorControls::setupPopup(QComboBox *popup, const QStringList &titles)
{
    if (!popup)
        return;
    // The first item added to an empty popup becomes its current one, which would send a change
    // signal. Titles are appended, so a second call on the same popup would list them twice.
    const QSignalBlocker blocker(popup);
    popup->addItems(titles);
}

int PW_InspectorControls::integerValue(const QLineEdit *field)
{
    return nsIntegerFromNSTextField(field);
}

double PW_InspectorControls::floatValue(const QLineEdit *field)
{
    if (!field)
        return 0;
    bool ok = false;
    // The decimal sign is a point whatever the user's system uses: "2.5" gives 2.5, while "2,5" is
    // no number here and gives 0.
    const double value = QLocale::c().toDouble(field->text().trimmed(), &ok);
    return ok ? value : 0;
}

namespace {

// Six significant digits: 12.3456789 becomes "12.3457".
QString floatText(double value)
{
    return QLocale::c().toString(value, 'g', 6);
}

// The common base class has no setValue(), hence the two casts. An integer stepper drops the
// fraction, and either kind holds the value to its own range: one that ends at 10 shows 12 as 10,
// while the text field beside it still shows 12. The blocker keeps valueChanged from calling the
// connected setter.
void setStepper(QAbstractSpinBox *stepper, double value)
{
    const QSignalBlocker blocker(stepper);
    if (auto *integer = qobject_cast<QSpinBox *>(stepper))
        integer->setValue(int(value));
    else if (auto *decimal = qobject_cast<QDoubleSpinBox *>(stepper))
        decimal->setValue(value);
}

} // namespace

// Showing a value also enables both controls, which takes back an earlier clearPair(). The text
// field needs no blocker, because setText() does not send editingFinished.
void PW_InspectorControls::showInteger(QLineEdit *field, QAbstractSpinBox *stepper, int value)
{
    if (field) {
        nsIntegerToNSTextField(field, value);
        field->setEnabled(true);
    }
    if (stepper) {
        setStepper(stepper, value);
        stepper->setEnabled(true);
    }
}

void PW_InspectorControls::showFloat(QLineEdit *field, QAbstractSpinBox *stepper, double value)
{
    if (field) {
        field->setText(floatText(value));
        field->setEnabled(true);
    }
    if (stepper) {
        setStepper(stepper, value);
        stepper->setEnabled(true);
    }
}

void PW_InspectorControls::clearPair(QLineEdit *field, QAbstractSpinBox *stepper)
{
    if (field) {
        field->clear();
        field->setEnabled(false);
    }
    if (stepper) {
        const QSignalBlocker blocker(stepper);
        stepper->clear();
        stepper->setEnabled(false);
    }
}

void PW_InspectorControls::setEnabled(std::initializer_list<QWidget *> controls, bool enabled)
{
    for (QWidget *control : controls)
        if (control)
            control->setEnabled(enabled);
}

void PW_InspectorControls::showCheck(QCheckBox *box, bool on, bool enabled)
{
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    // mixCheck() leaves the box with three states, so it goes back to two before a plain on or off
    // is shown.
    box->setTristate(false);
    box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    box->setEnabled(enabled);
}

void PW_InspectorControls::mixCheck(QCheckBox *box)
{
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    box->setEnabled(false);
}

void PW_InspectorControls::clearCheck(QCheckBox *box)
{
    showCheck(box, false, false);
}

void PW_InspectorControls::showColor(ColorWell *well, const QColor &color, bool enabled)
{
    if (!well)
        return;
    well->setColor(color.isValid() ? color : QColor(Qt::transparent));
    well->setEnabled(enabled);
}

void PW_InspectorControls::clearColor(ColorWell *well)
{
    showColor(well, Qt::white, false);
}

void PW_InspectorControls::showPopup(QComboBox *popup, int index, bool enabled)
{
    if (!popup)
        return;
    const QSignalBlocker blocker(popup);
    // An index outside the list selects nothing: with three items, 3 and -1 both leave the popup
    // blank instead of showing a title that is not the stored value.
    popup->setCurrentIndex(index >= 0 && index < popup->count() ? index : -1);
    popup->setEnabled(enabled);
}

void PW_InspectorControls::clearPopup(QComboBox *popup)
{
    showPopup(popup, 0, false);
}

void PW_InspectorControls::connectIntegerPair(QLineEdit *field, QSpinBox *stepper, std::function<void(int)> set)
{
    if (field) {
        // editingFinished also comes when the focus leaves an untouched field, so isModified()
        // lets through just what the user typed. The flag is cleared before the setter runs, so
        // Return followed by a loss of focus sets the value once. For example, with a bound of
        // 100, typing 150 puts 150 in the stepper and passes 150 to the setter; the setter shows
        // 100, the text field reads back 100, and the beep sounds. A setter that does not refresh
        // the text field gives no beep.
        QObject::connect(field, &QLineEdit::editingFinished, field, [field, stepper, set] {
            if (!field->isModified())
                return;
            field->setModified(false);
            const int value = integerValue(field);
            if (stepper)
                setStepper(stepper, value);
            set(value);
            // The setter shows the value it kept; one held to a bound is
            // not the one typed, and the beep says so.
            if (integerValue(field) != value)
                UserInteraction::current().beep();
        });
    }
    if (stepper) {
        // Values written by setStepper() do not arrive here, as its blocker holds them back;
        // otherwise typing in the text field would call the setter twice.
        QObject::connect(stepper, &QSpinBox::valueChanged, stepper, [field, set](int value) {
            set(value);
            if (field)
                nsIntegerToNSTextField(field, value);
        });
    }
}

void PW_InspectorControls::connectFloatPair(QLineEdit *field, QDoubleSpinBox *stepper, std::function<void(double)> set)
{
    if (field) {
        // Follows the same path as connectIntegerPair(), with floatValue() and floatText() as the
        // conversions. Typed text that is no number is passed to the setter as 0.
        QObject::connect(field, &QLineEdit::editingFinished, field, [field, stepper, set] {
            if (!field->isModified())
                return;
            field->setModified(false);
            const double value = floatValue(field);
            if (stepper)
                setStepper(stepper, value);
            set(value);
            // The setter shows the value it kept; one held to a bound is
            // not the one typed, and the beep says so.
            if (floatValue(field) != value)
                UserInteraction::current().beep();
        });
    }
    if (stepper) {
        QObject::connect(stepper, &QDoubleSpinBox::valueChanged, stepper, [field, set](double value) {
            set(value);
            if (field)
                field->setText(floatText(value));
        });
    }
}

void PW_InspectorControls::connectCheck(QCheckBox *box, std::function<void(bool)> set)
{
    if (!box)
        return;
    // clicked is not sent when code sets the state, so showCheck() and mixCheck() cannot end up
    // here.
    QObject::connect(box, &QCheckBox::clicked, box, [box, set] {
        // A click on a mixed box turns it on, never back to mixed.
        box->setTristate(false);
        set(box->checkState() == Qt::Checked);
    });
}

void PW_InspectorControls::connectColor(ColorWell *well, std::function<void(const QColor &)> set)
{
    if (well)
        QObject::connect(well, &ColorWell::colorChanged, well, [set](const QColor &color) { set(color); });
}

void PW_InspectorControls::connectPopup(QComboBox *popup, std::function<void(int)> set)
{
    // activated comes from the user's choice and not from setCurrentIndex(). It is sent even when
    // the current item is chosen again, so the setter must accept an unchanged index.
    if (popup)
        QObject::connect(popup, &QComboBox::activated, popup, [set](int index) { set(index); });
}

/*
 * Carries values between a map of displayed values and the controls of one pane, driven by a list
 * of bindings. The first call to window() loads the window, has the subclass fill the list,
 * registers for the closing notification and then sets the controls, in that order because loading
 * walks the list. Closing walks the same list the other way and then passes on the pane's
 * notifications. In between, the handlers connected while binding keep fields and steppers
 * together and, where asked, write to the map at once.
 */
#include "platform/Interface/PreferencePane.h"

#include "platform/Interface/ColorWell.h"
#include "platform/Interface/PreferencesWindowClosing.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Coding/SequentialUnarchiver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

PreferencePane::PreferencePane(QObject *parent) : QObject(parent) {}

PreferencePane::~PreferencePane()
{
    // The QPointer is null if the window has already been destroyed elsewhere, and deleting null
    // does nothing.
    delete mWindow.data();
}

Notification PreferencePane::notificationNamed(const QString &name, std::any object)
{
    Notification notification;
    notification.name = name;
    notification.object = std::move(object);
    return notification;
}

QString PreferencePane::integerText(qint64 value)
{
    return QString::number(value);
}

// Six digits follow the point: 0.5 becomes 0.500000, and finer differences are rounded away.
QString PreferencePane::decimalText(double value)
{
    // asprintf formats in the C locale whatever the user's locale.
    return QString::asprintf("%f", value);
}

QWidget *PreferencePane::window()
{
    // A pane whose window was never asked for has no observer, so the closing notification does
    // not reach it. mWindow is set before bindControls runs, so a call to window() from there
    // returns it instead of loading again.
    if (!mWindow) {
        mWindow = loadWindow();
        bindControls();
        // The pane stays registered for the whole run.
        mClosingObserver = NotificationCenter::defaultCenter().addObserver(
            PreferenceWindowClosingNotification, [this](const Notification &n) { prefWindowClosing(n); });
        initializePreferences();
    }
    return mWindow;
}

void PreferencePane::initializePreferences()
{
    for (const Binding &binding : mBindings)
        load(binding);
    // Runs on a reload even when no window has been loaded, so an override must allow for controls
    // that do not exist yet.
    initializeOtherControls();
}

void PreferencePane::prefWindowClosing(const Notification &notification)
{
    // All values are written before closingNotifications() is asked, so an override can build its
    // list from the new values.
    for (const Binding &binding : mBindings)
        write(binding);
    writeOtherControls();
    auto *closing = dynamic_cast<PreferencesWindowClosing *>(notification.pointerAs<QObject>());
    for (const Notification &posted : closingNotifications()) {
        if (closing)
            closing->postAfterCommit(posted);
        else
            NotificationCenter::defaultCenter().postNotification(posted);
    }
}

void PreferencePane::load(const Binding &binding)
{
    // A missing key gives an invalid QVariant, which loads as unchecked, 0 or empty text.
    const QVariant value = displayedValues().value(binding.key);
    switch (binding.kind) {
    case Kind::CheckBox:
        if (auto *box = qobject_cast<QCheckBox *>(binding.control))
            box->setChecked(value.toBool());
        break;
    case Kind::Integer: {
        // Going through double lets a stored text of 3.7 load as 3, where toInt on that text would
        // give 0.
        const int number = int(value.toDouble());
        if (auto *field = qobject_cast<QLineEdit *>(binding.control))
            field->setText(integerText(number));
        if (auto *stepper = qobject_cast<QSpinBox *>(binding.stepper)) {
            // Unblocked, a stepper that clamps 150 to a maximum of 99 would send 99 back into the
            // field, and into the map with writesAtOnce.
            const QSignalBlocker blocker(stepper);
            stepper->setValue(number);
        }
        break;
    }
    case Kind::Decimal: {
        const double number = value.toDouble();
        if (auto *field = qobject_cast<QLineEdit *>(binding.control))
            field->setText(QString::number(number));
        if (auto *stepper = qobject_cast<QDoubleSpinBox *>(binding.stepper)) {
            // The spin box rounds to its own number of decimals: with two, 1.2345 becomes 1.23,
            // which must not replace the field's text.
            const QSignalBlocker blocker(stepper);
            stepper->setValue(number);
        }
        break;
    }
    case Kind::Color:
        if (auto *well = qobject_cast<ColorWell *>(binding.control)) {
            const QColor color = SequentialUnarchiver::unarchiveColor(value.toByteArray());
            // Data that yields no valid colour leaves the well as it was.
            if (color.isValid())
                well->setColor(color);
        }
        break;
    case Kind::Text:
        if (auto *text = qobject_cast<QPlainTextEdit *>(binding.control)) {
            // Otherwise setting the text would fire textChanged and write the value straight back.
            const QSignalBlocker blocker(text);
            text->setPlainText(value.toString());
        }
        break;
    case Kind::Popup:
        // The entry is stored by position, so reordering a popup's entries changes what saved
        // values select.
        if (auto *popup = qobject_cast<QComboBox *>(binding.control))
            popup->setCurrentIndex(int(value.toDouble()));
        break;
    }
}

void PreferencePane::write(const Binding &binding)
{
    QVariantMap &values = displayedValues();
    switch (binding.kind) {
    case Kind::CheckBox:
        // A partially checked box is written as true and so loads back as fully checked.
        if (auto *box = qobject_cast<QCheckBox *>(binding.control))
            values.insert(binding.key, box->checkState() != Qt::Unchecked);
        break;
    case Kind::Integer:
        // The field is what gets saved, not the stepper. Text that is not a whole number,
        // including an empty field, is written as 0.
        if (auto *field = qobject_cast<QLineEdit *>(binding.control))
            values.insert(binding.key, integerText(field->text().trimmed().toInt()));
        break;
    case Kind::Decimal:
        if (auto *field = qobject_cast<QLineEdit *>(binding.control))
            values.insert(binding.key, decimalText(field->text().trimmed().toDouble()));
        break;
    case Kind::Color:
        if (auto *well = qobject_cast<ColorWell *>(binding.control))
            values.insert(binding.key, SequentialArchiver::archivedDataWithColor(well->color()));
        break;
    case Kind::Text:
        if (auto *text = qobject_cast<QPlainTextEdit *>(binding.control))
            values.insert(binding.key, text->toPlainText());
        break;
    case Kind::Popup:
        if (auto *popup = qobject_cast<QComboBox *>(binding.control))
            values.insert(binding.key, integerText(popup->currentIndex()));
        break;
    }
}

void PreferencePane::bindCheckBox(const QString &key, QCheckBox *box, bool writesAtOnce)
{
    mBindings.push_back({key, Kind::CheckBox, box, nullptr});
    // The binding is captured by copy because later push_back calls may move the vector's
    // elements. The clicked signal comes from the user and not from setChecked, so loading does
    // not trigger a write.
    if (writesAtOnce)
        connect(box, &QCheckBox::clicked, this, [this, binding = mBindings.back()] { write(binding); });
}

void PreferencePane::bindInteger(const QString &key, QLineEdit *field, QSpinBox *stepper, bool writesAtOnce)
{
    mBindings.push_back({key, Kind::Integer, field, stepper});
    // The field and its stepper always show the same value.
    connect(field, &QLineEdit::editingFinished, this, [this, key, field, stepper, writesAtOnce] {
        const int value = field->text().trimmed().toInt();
        if (stepper) {
            const QSignalBlocker blocker(stepper);
            stepper->setValue(value);
        }
        if (writesAtOnce)
            displayedValues().insert(key, integerText(value));
    });
    if (stepper)
        connect(stepper, &QSpinBox::valueChanged, this, [this, key, field, writesAtOnce](int value) {
            // setText does not emit editingFinished, so this cannot loop back into the handler
            // above.
            field->setText(integerText(value));
            if (writesAtOnce)
                displayedValues().insert(key, integerText(value));
        });
}

void PreferencePane::bindDecimal(const QString &key, QLineEdit *field, QDoubleSpinBox *stepper)
{
    mBindings.push_back({key, Kind::Decimal, field, stepper});
    // Without a stepper there is nothing to keep in step, and the field is read only at closing.
    if (!stepper)
        return;
    connect(field, &QLineEdit::editingFinished, this, [field, stepper] {
        const QSignalBlocker blocker(stepper);
        stepper->setValue(field->text().trimmed().toDouble());
    });
    connect(stepper, &QDoubleSpinBox::valueChanged, this, [field](double value) { field->setText(QString::number(value)); });
}

void PreferencePane::bindColor(const QString &key, ColorWell *well, bool writesAtOnce)
{
    mBindings.push_back({key, Kind::Color, well, nullptr});
    if (writesAtOnce)
        connect(well, &ColorWell::colorChanged, this, [this, binding = mBindings.back()] { write(binding); });
}

void PreferencePane::bindText(const QString &key, QPlainTextEdit *text, bool writesAtOnce)
{
    mBindings.push_back({key, Kind::Text, text, nullptr});
    // This writes the whole text to the map at each change, not just when editing ends.
    if (writesAtOnce)
        connect(text, &QPlainTextEdit::textChanged, this, [this, binding = mBindings.back()] { write(binding); });
}

void PreferencePane::bindPopup(const QString &key, QComboBox *popup)
{
    // No signal is connected, so a new choice reaches the map only at closing.
    mBindings.push_back({key, Kind::Popup, popup, nullptr});
}

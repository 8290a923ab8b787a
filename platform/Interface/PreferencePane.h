#pragma once

#include "platform/Foundation/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <memory>
#include <vector>

class ColorWell;
class QAbstractSpinBox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// One pane of a program's preferences window (PreferencesWindowController).
// A pane loads its interface file the first time its window is asked for,
// then sets its controls from the displayed values of the preferences it
// edits, which the program names (displayedValues). When the preferences window closes
// ("PreferenceWindowClosing") it writes every control into the displayed
// values and hands the notifications it posts to the closing window, which
// delivers them once the values have been committed.
//
// A pane describes its controls as bindings of a key to a control (and its
// stepper); loading and writing are the same for every pane.
class PreferencePane : public QObject
{
    Q_OBJECT
public:
    static inline const QString PreferenceWindowClosingNotification = QStringLiteral("PreferenceWindowClosing");

    explicit PreferencePane(QObject *parent = nullptr);
    ~PreferencePane() override;

    // The pane's window, loaded at the first call; the preferences window
    // shows it as the pane's content.
    QWidget *window();
    bool isWindowLoaded() const { return mWindow != nullptr; }

    // Sets every control from the displayed values.
    void handleReloadPreferences() { initializePreferences(); }
    // Writes every control into the displayed values and posts (or hands to
    // the closing window) the pane's notifications.
    void prefWindowClosing(const Notification &notification);

    // How the values are written: "%d", "%f" (C locale), archived colours.
    static QString integerText(qint64 value);
    static QString decimalText(double value);

protected:
    enum class Kind { CheckBox, Integer, Decimal, Color, Text, Popup };
    struct Binding
    {
        QString key;
        Kind kind;
        QPointer<QWidget> control;
        QPointer<QAbstractSpinBox> stepper;
    };

    // Loads the interface file into a new window and finds the outlets.
    virtual QWidget *loadWindow() = 0;
    // Binds the controls; called once, after loading.
    virtual void bindControls() = 0;
    // Sets the controls that are not bound from the preferences.
    virtual void initializeOtherControls() {}
    // Writes what is not bound.
    virtual void writeOtherControls() {}
    // The notifications of the pane's closing, in order; none unless the
    // program's panes post some.
    virtual QList<Notification> closingNotifications() const { return {}; }

    // Binding a control writes it at closing; with writesAtOnce the
    // control's action writes it at once as well.
    void bindCheckBox(const QString &key, QCheckBox *box, bool writesAtOnce = false);
    void bindInteger(const QString &key, QLineEdit *field, QSpinBox *stepper, bool writesAtOnce = false);
    void bindDecimal(const QString &key, QLineEdit *field, QDoubleSpinBox *stepper);
    void bindColor(const QString &key, ColorWell *well, bool writesAtOnce = false);
    void bindText(const QString &key, QPlainTextEdit *text, bool writesAtOnce = false);
    void bindPopup(const QString &key, QComboBox *popup);

    // The displayed values of the preferences the pane edits.
    virtual QVariantMap &displayedValues() const = 0;
    // A notification of that name with no details.
    static Notification notificationNamed(const QString &name, std::any object = {});

private:
    void initializePreferences();
    void load(const Binding &binding);
    void write(const Binding &binding);

    QPointer<QWidget> mWindow;
    std::vector<Binding> mBindings;
    NotificationObserverHandle mClosingObserver;
};

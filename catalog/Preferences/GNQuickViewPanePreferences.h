/*
 * Declares the pane for the quick view's font size, text and colours. GNPreferencePane gives it
 * the map of displayed values; the overrides make the widgets, bind them and keep the closing
 * silent. The widgets are reachable through accessors once loadWindow() has stored them.
 */
#pragma once

#include "catalog/Preferences/GNPreferencePane.h"
#include "platform/Interface/ColorWell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <memory>

namespace Ui {
// A declaration is enough for the unique_ptr member as long as the destructor is defined in the
// .cpp.
class GNQuickViewPanePreferences;
}

// The quick view pane: the sample of quick-view windows. Its controls write
// their keys as soon as they change; closing posts nothing.
class GNQuickViewPanePreferences : public GNPreferencePane
{
    Q_OBJECT
public:
    explicit GNQuickViewPanePreferences(QObject *parent = nullptr);
    ~GNQuickViewPanePreferences() override;

    // Null before loadWindow() and after the window is deleted, as for the accessors below.
    QLineEdit *quickViewAlphabetSizeTextField() const { return mQuickViewAlphabetSizeTextField; }
    QSpinBox *quickViewAlphabetSizeStepper() const { return mQuickViewAlphabetSizeStepper; }
    QPlainTextEdit *quickViewAlphabetTextView() const { return mQuickViewAlphabetTextView; }
    ColorWell *quickViewForegroundColorWell() const { return mQuickViewForegroundColorWell; }
    ColorWell *quickViewBackgroundColorWell() const { return mQuickViewBackgroundColorWell; }

protected:
    QWidget *loadWindow() override;
    void bindControls() override;
    QList<Notification> closingNotifications() const override;

private:
    std::unique_ptr<Ui::GNQuickViewPanePreferences> mUi;
    // Watching pointers: the window owns the widgets, and these become null with it.
    QPointer<QLineEdit> mQuickViewAlphabetSizeTextField;
    QPointer<QSpinBox> mQuickViewAlphabetSizeStepper;
    QPointer<QPlainTextEdit> mQuickViewAlphabetTextView;
    QPointer<ColorWell> mQuickViewForegroundColorWell;
    QPointer<ColorWell> mQuickViewBackgroundColorWell;
};

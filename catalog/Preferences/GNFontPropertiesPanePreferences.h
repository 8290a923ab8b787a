/*
 * Declares the pane for the starting values of a font's properties window. It takes its value map
 * from GNPreferencePane and overrides the steps that make the widgets, bind them and list the
 * closing notifications. The accessors return the live widgets that loadWindow() stored.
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
// The full class is needed only where mUi is made or deleted, which is in the .cpp.
class GNFontPropertiesPanePreferences;
}

// The font properties pane: how a font's properties window starts. Its
// controls write their keys as soon as they change, the grid-size popup when
// the window closes; closing posts nothing.
class GNFontPropertiesPanePreferences : public GNPreferencePane
{
    Q_OBJECT
public:
    explicit GNFontPropertiesPanePreferences(QObject *parent = nullptr);
    ~GNFontPropertiesPanePreferences() override;

    // This and the following accessors return null until loadWindow() has run.
    QLineEdit *fontPropertiesPointSizeTextField() const { return mFontPropertiesPointSizeTextField; }
    QSpinBox *fontPropertiesPointSizeStepper() const { return mFontPropertiesPointSizeStepper; }
    ColorWell *fontPropertiesForeColorWell() const { return mFontPropertiesForeColorWell; }
    ColorWell *fontPropertiesBackColorWell() const { return mFontPropertiesBackColorWell; }
    QComboBox *fontPropertiesGridViewMatrixSizePopup() const { return mFontPropertiesGridViewMatrixSizePopup; }
    QCheckBox *fontPropertiesCharDetailDrawerOpenCheck() const { return mFontPropertiesCharDetailDrawerOpenCheck; }
    QPlainTextEdit *fontPropertiesTryoutInitialText() const { return mFontPropertiesTryoutInitialText; }

protected:
    QWidget *loadWindow() override;
    void bindControls() override;
    // Returns an empty list, which drops the notification the base class would give.
    QList<Notification> closingNotifications() const override;

private:
    // Deleting this frees the form object only; the widgets go with the window.
    std::unique_ptr<Ui::GNFontPropertiesPanePreferences> mUi;
    // These pointers follow the widgets without owning them and become null when the window is
    // deleted.
    QPointer<QLineEdit> mFontPropertiesPointSizeTextField;
    QPointer<QSpinBox> mFontPropertiesPointSizeStepper;
    QPointer<ColorWell> mFontPropertiesForeColorWell;
    QPointer<ColorWell> mFontPropertiesBackColorWell;
    QPointer<QComboBox> mFontPropertiesGridViewMatrixSizePopup;
    QPointer<QCheckBox> mFontPropertiesCharDetailDrawerOpenCheck;
    QPointer<QPlainTextEdit> mFontPropertiesTryoutInitialText;
};

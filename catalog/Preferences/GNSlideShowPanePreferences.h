/*
 * Declares the pane for the slide show's sample, delay and colours. It overrides the making and
 * the binding of the widgets but not closingNotifications(), so closing announces
 * DataChangedNotification as GNPreferencePane defines it. The accessors give access to the widgets
 * after loadWindow().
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
// Keeps the generated form out of the files that include this header.
class GNSlideShowPanePreferences;
}

// The slide show pane: sample, faces, delay and colours of the slide show.
// The colour wells write at once, the rest when the window closes.
class GNSlideShowPanePreferences : public GNPreferencePane
{
    Q_OBJECT
public:
    explicit GNSlideShowPanePreferences(QObject *parent = nullptr);
    // Defined in the .cpp, where the Ui class that mUi deletes is complete.
    ~GNSlideShowPanePreferences() override;

    // As with the other accessors, the result is null while no window is loaded.
    QLineEdit *slideShowAlphabetSizeTextField() const { return mSlideShowAlphabetSizeTextField; }
    QSpinBox *slideShowAlphabetSizeStepper() const { return mSlideShowAlphabetSizeStepper; }
    QPlainTextEdit *slideShowAlphabetTextView() const { return mSlideShowAlphabetTextView; }
    QCheckBox *showAllFacesCheckBox() const { return mShowAllFaces; }
    QLineEdit *slideShowDelayTextField() const { return mSlideShowDelayTextField; }
    QDoubleSpinBox *slideShowDelayStepper() const { return mSlideShowDelayStepper; }
    ColorWell *slideShowForegroundColorWell() const { return mSlideShowForegroundColorWell; }
    ColorWell *slideShowBackgroundColorWell() const { return mSlideShowBackgroundColorWell; }

protected:
    QWidget *loadWindow() override;
    void bindControls() override;

private:
    // Holds the form's table of widget pointers; deleting it leaves the widgets alone.
    std::unique_ptr<Ui::GNSlideShowPanePreferences> mUi;
    // Non-owning, and null again once the window has deleted its widgets.
    QPointer<QLineEdit> mSlideShowAlphabetSizeTextField;
    QPointer<QSpinBox> mSlideShowAlphabetSizeStepper;
    QPointer<QPlainTextEdit> mSlideShowAlphabetTextView;
    QPointer<QCheckBox> mShowAllFaces;
    QPointer<QLineEdit> mSlideShowDelayTextField;
    QPointer<QDoubleSpinBox> mSlideShowDelayStepper;
    QPointer<ColorWell> mSlideShowForegroundColorWell;
    QPointer<ColorWell> mSlideShowBackgroundColorWell;
};

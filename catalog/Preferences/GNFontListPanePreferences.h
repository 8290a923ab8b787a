/*
 * Declares the pane that edits the font list's preferences on top of GNPreferencePane, which
 * supplies the map of values. Its work is split over three overrides: loadWindow() makes the
 * widgets, bindControls() ties them to keys, and closingNotifications() says what to announce. The
 * public accessors hand out the widgets themselves, so they have something to return only once
 * loadWindow() has run.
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
// Declared only, so that including this header does not pull in the generated form.
class GNFontListPanePreferences;
}

// The font list pane: the set tree, the font list, the faces view and
// autoscrolling. Everything is written when the window closes.
class GNFontListPanePreferences : public GNPreferencePane
{
    Q_OBJECT
public:
    // Sent with a bool: true when the system fonts box is checked.
    static inline const QString ListSystemFontsChangedNotification = QStringLiteral("Preferences_ListSystemFontsChanged");
    static inline const QString ReloadTablesDataNotification = QStringLiteral("ReloadTablesData");

    explicit GNFontListPanePreferences(QObject *parent = nullptr);
    // Has to stay out of line: the Ui class is incomplete here, and unique_ptr cannot delete an
    // incomplete type.
    ~GNFontListPanePreferences() override;

    // Like the accessors after it, returns null before loadWindow() and after the widget is
    // deleted, so callers should check.
    QCheckBox *listSystemFontsCheckBox() const { return mListSystemFontsCheckBox; }
    QCheckBox *showNumberItemsInSetEntryCheckBox() const { return mShowNumberItemsInSetEntryCheckBox; }
    QLineEdit *fontListingInitialPointSizeTextField() const { return mFontListingInitialPointSizeTextField; }
    QSpinBox *fontListingInitialPointSizeStepper() const { return mFontListingInitialPointSizeStepper; }
    QCheckBox *fontNameInCapsCheckBox() const { return mFontNameInCapsCheckBox; }
    QLineEdit *fontFacesFontNameSizeTextField() const { return mFontFacesFontNameSizeTextField; }
    QSpinBox *fontFacesFontNameSizeStepper() const { return mFontFacesFontNameSizeStepper; }
    QLineEdit *fontFacesAlphabetSizeTextField() const { return mFontFacesAlphabetSizeTextField; }
    QSpinBox *fontFacesAlphabetSizeStepper() const { return mFontFacesAlphabetSizeStepper; }
    QPlainTextEdit *fontFacesAlphabetTextView() const { return mFontFacesAlphabetTextView; }
    QCheckBox *useFontListFontSizeForFacesCheckBox() const { return mUseFontListFontSizeForFacesCheckBox; }
    QLineEdit *autoscrollIntervalTextField() const { return mAutoscrollIntervalTextField; }
    // The one stepper here that is a QDoubleSpinBox: the interval is bound as a decimal, the sizes
    // and the row count as integers.
    QDoubleSpinBox *autoscrollIntervalStepper() const { return mAutoscrollIntervalStepper; }
    QLineEdit *autoscrollNumberRowsTextField() const { return mAutoscrollNumberRowsTextField; }
    QSpinBox *autoscrollNumberRowsStepper() const { return mAutoscrollNumberRowsStepper; }
    QCheckBox *mapSymbolFontToUnicodeCharsCheckBox() const { return mMapSymbolFontToUnicodeCharsCheckBox; }

protected:
    QWidget *loadWindow() override;
    void bindControls() override;
    QList<Notification> closingNotifications() const override;

private:
    // Owns the form object, not the widgets. The form holds plain pointers to them, and they are
    // deleted with their window.
    std::unique_ptr<Ui::GNFontListPanePreferences> mUi;
    // A QPointer turns null by itself when its widget is deleted, so a pane that outlives its
    // window keeps no dangling pointers.
    QPointer<QCheckBox> mListSystemFontsCheckBox;
    QPointer<QCheckBox> mShowNumberItemsInSetEntryCheckBox;
    QPointer<QLineEdit> mFontListingInitialPointSizeTextField;
    QPointer<QSpinBox> mFontListingInitialPointSizeStepper;
    QPointer<QCheckBox> mFontNameInCapsCheckBox;
    QPointer<QLineEdit> mFontFacesFontNameSizeTextField;
    QPointer<QSpinBox> mFontFacesFontNameSizeStepper;
    QPointer<QLineEdit> mFontFacesAlphabetSizeTextField;
    QPointer<QSpinBox> mFontFacesAlphabetSizeStepper;
    QPointer<QPlainTextEdit> mFontFacesAlphabetTextView;
    QPointer<QCheckBox> mUseFontListFontSizeForFacesCheckBox;
    QPointer<QLineEdit> mAutoscrollIntervalTextField;
    QPointer<QDoubleSpinBox> mAutoscrollIntervalStepper;
    QPointer<QLineEdit> mAutoscrollNumberRowsTextField;
    QPointer<QSpinBox> mAutoscrollNumberRowsStepper;
    QPointer<QCheckBox> mMapSymbolFontToUnicodeCharsCheckBox;
};

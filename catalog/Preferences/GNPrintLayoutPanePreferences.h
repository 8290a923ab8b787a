#pragma once

#include "catalog/Preferences/GNPreferencePane.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <memory>
#include <optional>

namespace Ui {
class GNPrintLayoutPanePreferences;
}

// The print layout pane: the layout files printing uses when none is chosen,
// one for a set ("LayoutField_DefaultListLayoutAlias") and one for the fonts
// selected in the font list ("LayoutField_DefaultSingleFaceLayoutAlias").
// Each is stored as an alias record of the file, in Base64.
class GNPrintLayoutPanePreferences : public GNPreferencePane
{
    Q_OBJECT
public:
    static inline const QString ListLayoutKey = QStringLiteral("LayoutField_DefaultListLayoutAlias");
    static inline const QString SingleFaceLayoutKey = QStringLiteral("LayoutField_DefaultSingleFaceLayoutAlias");

    explicit GNPrintLayoutPanePreferences(QObject *parent = nullptr);
    ~GNPrintLayoutPanePreferences() override;

    // The path a stored layout preference names: the file when it is there,
    // else the path it was recorded at; empty for no or unreadable data.
    static QString pathForStoredLayout(const QString &storedText);
    // The layout file the current value of key names, when that file is
    // there; what printing uses.
    static std::optional<QString> defaultLayoutPath(const QString &key);
    // The stored text for a layout file: its alias record in Base64.
    static QString storedTextForLayoutPath(const QString &path);

    QLineEdit *listPrintLayoutFieldTextField() const { return mListPrintLayoutFieldTextField; }
    QPushButton *listPrintLayoutFieldButton() const { return mListPrintLayoutFieldButton; }
    QLineEdit *singleFontPrintLayoutFieldTextField() const { return mSingleFontPrintLayoutFieldTextField; }
    QPushButton *singleFontPrintLayoutFieldButton() const { return mSingleFontPrintLayoutFieldButton; }

    void chooseListLayout();
    void chooseSingleLayout();
    // The file types the chooser offers: the layout document's.
    const QStringList &openFileSupportedTypes();

protected:
    QWidget *loadWindow() override;
    void bindControls() override {}
    void initializeOtherControls() override;
    void writeOtherControls() override;

private:
    void chooseLayoutInto(QLineEdit *field);

    std::unique_ptr<Ui::GNPrintLayoutPanePreferences> mUi;
    QPointer<QLineEdit> mListPrintLayoutFieldTextField;
    QPointer<QPushButton> mListPrintLayoutFieldButton;
    QPointer<QLineEdit> mSingleFontPrintLayoutFieldTextField;
    QPointer<QPushButton> mSingleFontPrintLayoutFieldButton;
    QStringList mOpenFontFileSupportedTypes;
};

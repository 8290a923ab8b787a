#pragma once

#include "catalog/UI/GNCharacterCodes.h"

#include <QObject>
#include <QPointer>
#include <memory>

class GNFont;
class GNFontProperties_GridViewCharDetailView;
class QLineEdit;
class QSpinBox;
class QWidget;

// The character details drawer beside the properties window's grid: the
// chosen character's name and codes, and its enlarged drawing at the
// drawer's own size (at most 250 points). It follows "GridViewCharChanged"
// from any grid.
class GNGridViewCharDetailsController : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaximumSize = 250;
    // Large enough to show the character and its lines at once.
    static constexpr int InitialSize = 128;

    struct Outlets
    {
        QWidget *charDetailsDrawer = nullptr;
        QLineEdit *characterName = nullptr;
        QLineEdit *characterDecimalValue = nullptr;
        QLineEdit *characterHexValue = nullptr;
        QLineEdit *characterUnicodeValue = nullptr;
        QLineEdit *characterHTMLEntityCode = nullptr;
        QLineEdit *characterPlane = nullptr;
        GNFontProperties_GridViewCharDetailView *characterDetailView = nullptr;
        QSpinBox *gridDetailSizeStepper = nullptr;
    };

    explicit GNGridViewCharDetailsController(const Outlets &outlets, QObject *parent = nullptr);

    // Fills the fields for a one-character string; a null string empties them.
    void characterSelected(const QString &character);
    void toggleCharDetailsDrawer();
    bool isDrawerOpen() const;
    void charDetailsViewSetSize(int size);

    int fontSize() const { return mFontSize; }
    void setFontSize(int size);
    std::shared_ptr<GNFont> selectedFont() const { return mSelectedFont.lock(); }
    void setSelectedFont(const std::shared_ptr<GNFont> &font);
    int faceIndex() const { return mFaceIndex; }
    void setFaceIndex(int index);

    void setHTMLEntities(const GNCharacterCodes::EntityTable &entities) { mHTMLEntities = entities; }

private:
    Outlets mOutlets;
    GNCharacterCodes::EntityTable mHTMLEntities;
    int mFontSize = InitialSize;
    int mFaceIndex = 1;
    std::weak_ptr<GNFont> mSelectedFont;
};

/*
 * Keeps the character drawer in step with the grid: a notification brings the chosen character,
 * whose codes are looked up and written to the text fields. Size, font and face are held here and
 * passed on to the enlarged drawing when they change. The outlets are plain pointers that may be
 * null, so a window can leave some out, but those given must outlive their use here.
 */
#include "catalog/UI/GNGridViewCharDetailsController.h"

#include "catalog/UI/GNFontProperties_GridViewCharDetailView.h"
#include "catalog/UI/GNFontProperties_GridViewMatrix.h"
#include "core/Misc/UnicodeStringAdditions.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

GNGridViewCharDetailsController::GNGridViewCharDetailsController(const Outlets &outlets, QObject *parent)
    : QObject(parent), mOutlets(outlets), mHTMLEntities(GNCharacterCodes::htmlEntities())
{
    if (mOutlets.gridDetailSizeStepper) {
        // The range has to come first: a new spin box stops at 99 and would cut the initial 128
        // down to that. Connecting last keeps this setup from calling the slot.
        mOutlets.gridDetailSizeStepper->setRange(1, MaximumSize);
        mOutlets.gridDetailSizeStepper->setValue(mFontSize);
        connect(mOutlets.gridDetailSizeStepper, &QSpinBox::valueChanged, this,
                &GNGridViewCharDetailsController::charDetailsViewSetSize);
    }
    if (mOutlets.characterDetailView)
        mOutlets.characterDetailView->setFontSize(mFontSize);
    if (mOutlets.charDetailsDrawer)
        mOutlets.charDetailsDrawer->setVisible(
            GNPreferences::boolForKey(QStringLiteral("FontProperties_CharDetailDrawerOpen")));
    NotificationCenter::defaultCenter().addObserver(
        this, GNFontProperties_GridViewMatrix::GridViewCharChanged, [this](const Notification &notification) {
            // The pointer form of any_cast gives null instead of throwing when the notification
            // carries something other than a QString; the fields are then emptied.
            const QString *character = std::any_cast<QString>(&notification.object);
            characterSelected(character ? *character : QString());
        });
}

void GNGridViewCharDetailsController::characterSelected(const QString &character)
{
    // An empty string or a failed lookup leaves codes as constructed, so the fields never keep the
    // values of the character before. Only the character at index 0 is looked up.
    GNCharacterCodes codes;
    if (!character.isEmpty()) {
        try {
            codes = GNCharacterCodes::forCodePoint(UnicodeStringAdditions::UTF32CharAtIndex(character, 0),
                                                   mHTMLEntities);
        } catch (const PlatformException &) {
        }
    }
    const auto put = [](QLineEdit *field, const QString &text) {
        if (field) {
            field->setText(text);
            field->setToolTip(text);
            // setText() leaves the cursor at the end, which would scroll a long name out of view;
            // this shows its beginning, and the tooltip holds the whole text.
            field->setCursorPosition(0);
        }
    };
    put(mOutlets.characterName, codes.name);
    put(mOutlets.characterDecimalValue, codes.decimal);
    put(mOutlets.characterHexValue, codes.hexadecimal);
    put(mOutlets.characterUnicodeValue, codes.escaped);
    put(mOutlets.characterPlane, codes.plane);
    put(mOutlets.characterHTMLEntityCode, codes.html);
}

void GNGridViewCharDetailsController::toggleCharDetailsDrawer()
{
    // isVisibleTo() tells whether the drawer would show if its parent did, so the toggle works
    // while the window itself is hidden. The stored preference is not changed.
    if (mOutlets.charDetailsDrawer)
        mOutlets.charDetailsDrawer->setVisible(!mOutlets.charDetailsDrawer->isVisibleTo(
            mOutlets.charDetailsDrawer->parentWidget()));
}

bool GNGridViewCharDetailsController::isDrawerOpen() const
{
    return mOutlets.charDetailsDrawer
        && mOutlets.charDetailsDrawer->isVisibleTo(mOutlets.charDetailsDrawer->parentWidget());
}

void GNGridViewCharDetailsController::charDetailsViewSetSize(int size)
{
    // A size can come from the stepper or from a caller. For 300 the size becomes 250, the drawing
    // is updated, and the stepper is then set to 250 with its signals blocked so that it does not
    // call back in here.
    size = std::clamp(size, 0, int(MaximumSize));
    setFontSize(size);
    if (mOutlets.gridDetailSizeStepper && mOutlets.gridDetailSizeStepper->value() != size) {
        const QSignalBlocker blocker(mOutlets.gridDetailSizeStepper);
        mOutlets.gridDetailSizeStepper->setValue(size);
    }
}

void GNGridViewCharDetailsController::setFontSize(int size)
{
    if (size == mFontSize)
        return;
    mFontSize = size;
    if (mOutlets.characterDetailView)
        mOutlets.characterDetailView->setFontSize(size);
}

void GNGridViewCharDetailsController::setSelectedFont(const std::shared_ptr<GNFont> &font)
{
    // The font is held weakly, so one that has been destroyed compares as no font.
    if (font == mSelectedFont.lock())
        return;
    mSelectedFont = font;
    if (mOutlets.characterDetailView) {
        mOutlets.characterDetailView->setSelectedFont(font);
        // The character is drawn in the font now shown.
        mOutlets.characterDetailView->update();
    }
}

void GNGridViewCharDetailsController::setFaceIndex(int index)
{
    if (index == mFaceIndex)
        return;
    mFaceIndex = index;
    if (mOutlets.characterDetailView)
        mOutlets.characterDetailView->setFaceIndex(index);
}

/*
 * Drives one font properties window: the constructor builds and wires the controls, setSetEntry
 * points the window at a font, and updateViews pushes the current face, size and colours into the
 * views. The handlers for face, size and colour take one path: record an undo step that calls the
 * same handler with the old value, store the new value, then refresh. The entry and its font are
 * held weakly, so the window keeps neither alive, and the actions that need the font look it up
 * afresh and do nothing once it is gone. State such as the face index must be stored before a
 * refresh, because the update methods read it from the members.
 */
#include "catalog/UI/GNFontPropertiesController.h"

#include "catalog/UI/GNFontProperties_GridViewMatrix.h"
#include "catalog/UI/GNFontViewerLauncher.h"
#include "catalog/UI/GNFontWindowSupport.h"
#include "catalog/UI/GNGridViewCharDetailsController.h"
#include "catalog/UI/GNWindowCloseKeys.h"
#include "catalog/UI/GNWindowKeptOnScreen.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Misc/GNUnicodeCodeBlocksManager.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/UndoManager.h"
#include "platform/Interface/UserInteraction.h"
#include "ui_GN_FontPropertiesWindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QUrl>

// Leaves a complete window without a font; setSetEntry supplies that later. The controls get their
// starting values before the signals are connected, so filling them in neither calls the handlers
// nor records undo steps.
GNFontPropertiesController::GNFontPropertiesController()
    : mUi(std::make_unique<Ui::GN_FontPropertiesWindow>()), mUndoManager(std::make_unique<UndoManager>())
{
    mForegroundColor = GNFontWindowSupport::colorPreference(QStringLiteral("FontProperties_ForegroundColor"), Qt::black);
    mBackgroundColor = GNFontWindowSupport::colorPreference(QStringLiteral("FontProperties_BackgroundColor"), Qt::white);
    GNUnicodeCodeBlocksManager &blocks = GNUnicodeCodeBlocksManager::sharedInstance();
    // The block table is shared by the whole program, so it is loaded just when it is still empty.
    // This has to come before initUnicodeBlocksPopup, which lists whatever blocks are loaded at
    // that moment.
    if (blocks.numberCodeBlocks() == 0)
        blocks.loadUnicodeBlocksTableFromFile();

    mFontPropertiesWindow = new QWidget(nullptr, Qt::Window);
    mFontPropertiesWindow->setAttribute(Qt::WA_DeleteOnClose);
    mUi->setupUi(mFontPropertiesWindow);
    // As a child of the window the controller is deleted along with it, and WA_DeleteOnClose
    // deletes the window when it closes. Nothing else may delete the controller, and setupUi must
    // have run before the widgets in mUi are used.
    setParent(mFontPropertiesWindow);
    GNFontWindowSupport::installUndoActions(mFontPropertiesWindow, mUndoManager.get());
    GNWindowCloseKeys::install(mFontPropertiesWindow);
    GNWindowKeptOnScreen::install(mFontPropertiesWindow);

    GNGridViewCharDetailsController::Outlets outlets;
    outlets.charDetailsDrawer = mUi->mCharDetailsDrawer;
    outlets.characterName = mUi->mCharacterName;
    outlets.characterDecimalValue = mUi->mCharacterDecimalValue;
    outlets.characterHexValue = mUi->mCharacterHexValue;
    outlets.characterUnicodeValue = mUi->mCharacterUnicodeValue;
    outlets.characterHTMLEntityCode = mUi->mCharacterHTMLEntityCode;
    outlets.characterPlane = mUi->mCharacterPlane;
    outlets.characterDetailView = mUi->mCharacterDetailView;
    outlets.gridDetailSizeStepper = mUi->mGridDetailSizeStepper;
    mGridViewCharDetailsController = new GNGridViewCharDetailsController(outlets, this);

    // What the window shows before a font is given.
    mUi->mWaterfallView->setGeometry(0, 0, 2000, 1500);
    mTryoutTextSize = GNPreferences::integerForKey(QStringLiteral("FontProperties_InitialFontSize"));
    mFaceIndex = 0;
    mUi->mFontSampleSizeStepper->setValue(mTryoutTextSize);
    GNFontProperties_GridViewMatrix *grid = mUi->mFontPropertiesGridView_CharMatrix;
    grid->setFontPropertiesController(this);
    mUi->mFontPropertiesForeColorWell->setColor(mForegroundColor);
    mUi->mFontPropertiesBackColorWell->setColor(mBackgroundColor);
    mUi->mWaterfallView->setForegroundColor(mForegroundColor);
    mUi->mWaterfallView->setBackgroundColor(mBackgroundColor);
    grid->setForegroundColor(mForegroundColor);
    grid->setBackgroundColor(mBackgroundColor);
    mUi->mFontPropertiesTryoutTextView->setPlainText(
        GNPreferences::objectForKey(QStringLiteral("FontProperties_TryoutText")).toString());
    // One preference drives both the grid and its popup: index 3 gives 8 × 8 cells and popup row
    // 3. The clamp keeps the row within the range 0 to 4.
    const int sizeIndex = GNPreferences::integerForKey(QStringLiteral("FontProperties_GridViewMatrixSize"));
    grid->setNumberRowsColumnsDisplayed(gridSizeForPreference(sizeIndex));
    mUi->mGridViewNumberRowsColumnsPopup->setCurrentIndex(std::clamp(sizeIndex, 0, 4));
    initUnicodeBlocksPopup();

    // QComboBox sends activated when the user picks a row, not when code sets the current index.
    // QSpinBox::valueChanged is sent in both cases, which is why tryoutViewSetSize blocks signals
    // when it writes the size back.
    connect(mUi->mFontPropertiesFacesPopup, &QComboBox::activated, this,
            &GNFontPropertiesController::fontFaceSelected);
    connect(mUi->mClassificationsPopup, &QComboBox::activated, this,
            &GNFontPropertiesController::classificationSelected);
    connect(mUi->mFontSampleSizeStepper, &QSpinBox::valueChanged, this,
            &GNFontPropertiesController::tryoutViewSetSize);
    connect(mUi->mFontPropertiesForeColorWell, &ColorWell::colorChanged, this,
            &GNFontPropertiesController::foregroundColorWellAction);
    connect(mUi->mFontPropertiesBackColorWell, &ColorWell::colorChanged, this,
            &GNFontPropertiesController::backgroundColorWellAction);
    connect(mUi->mRevealInFolderButton, &QAbstractButton::clicked, this, &GNFontPropertiesController::revealInFinder);
    connect(mUi->mOpenInFontViewerButton, &QAbstractButton::clicked, this,
            &GNFontPropertiesController::openInFontBook);
    connect(mUi->mPreviousPageButton, &QAbstractButton::clicked, this,
            &GNFontPropertiesController::previousPageButtonAction);
    connect(mUi->mNextPageButton, &QAbstractButton::clicked, this, &GNFontPropertiesController::nextPageButtonAction);
    connect(mUi->mShowCharDetailsButton, &QAbstractButton::clicked, this,
            &GNFontPropertiesController::showCharDetailsButtonAction);
    connect(mUi->mGridViewNumberRowsColumnsPopup, &QComboBox::activated, this,
            &GNFontPropertiesController::numberRowsColumnsPopupAction);
    connect(mUi->mCodePagePopup, &QComboBox::activated, this, &GNFontPropertiesController::codeBlockSelected);
}

// Defined here because the unique_ptr members need the full types of the Ui class and the undo
// manager to delete them, and the header just declares those names.
GNFontPropertiesController::~GNFontPropertiesController() = default;

GNFontPropertiesController *GNFontPropertiesController::openFontProperties(const std::shared_ptr<GNSetEntry> &entry)
{
    // No owner is needed for this pointer, since the window deletes the controller. A caller that
    // keeps the answer must expect it to dangle once the window has closed.
    auto *controller = new GNFontPropertiesController;
    controller->showWindow();
    controller->setSetEntry(entry);
    return controller;
}

// Doubles the side with each index by shifting: index 3 gives 1 << 3 = 8. It agrees with
// gridSizeForPopupIndex from 0 to 4 and differs outside that: -1 gives 1 here and 16 there.
int GNFontPropertiesController::gridSizeForPreference(int index)
{
    return index >= 1 && index <= 4 ? 1 << index : 1;
}

int GNFontPropertiesController::gridSizeForPopupIndex(int index)
{
    return index >= 0 && index <= 3 ? 1 << index : 16;
}

GNGridViewCharDetailsController *GNFontPropertiesController::charDetailsController() const
{
    return mGridViewCharDetailsController;
}

QWidget *GNFontPropertiesController::window() const
{
    // A QPointer, so this answers null once the window has been destroyed.
    return mFontPropertiesWindow;
}

void GNFontPropertiesController::showWindow()
{
    mFontPropertiesWindow->show();
    // Showing a window that is already open does not bring it forward; raising and activating it
    // does.
    mFontPropertiesWindow->raise();
    mFontPropertiesWindow->activateWindow();
}

// The face index and mSetEntry are settled before the three updates, because the title, the faces
// popup and the views read them. Another entry for the same font keeps the chosen face and the
// undo steps.
void GNFontPropertiesController::setSetEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    // If the font shown before has since been destroyed, the lock below gives null, so a new font
    // counts as different and the face starts again at 0.
    const auto font = GNFontWindowSupport::fontOfEntry(entry);
    // A window moved to another font starts at that font's first face: the
    // face of the old font may not exist in the new one.
    if (font != mShownFont.lock()) {
        mFaceIndex = 0;
        mShownFont = font;
        // Steps made on the old font's faces mean nothing for this one.
        mUndoManager->removeAllActions();
    }
    mSetEntry = entry;
    updateWindowTitle(entry);
    updateFacesPopup(entry);
    updateViews(entry);
}

// An index past the last face falls back to face 0: with 2 faces and index 4, the name of face 0
// is used. Without a font the old title stays.
void GNFontPropertiesController::updateWindowTitle(const std::shared_ptr<GNSetEntry> &entry)
{
    // The face shown names the window.
    if (const auto font = GNFontWindowSupport::fontOfEntry(entry))
        mFontPropertiesWindow->setWindowTitle(
            font->postscriptName(mFaceIndex < font->numberFaces() ? mFaceIndex : 0));
}

void GNFontPropertiesController::updateFacesPopup(const std::shared_ptr<GNSetEntry> &entry)
{
    if (!entry)
        return;
    QComboBox *popup = mUi->mFontPropertiesFacesPopup;
    // Clearing and refilling would otherwise announce index changes that the user did not make.
    const QSignalBlocker blocker(popup);
    popup->clear();
    if (const auto font = GNFontWindowSupport::fontOfEntry(entry)) {
        for (int i = 0; i < font->numberFaces(); ++i)
            popup->addItem(font->fontName(i), i);
    }
    // Limits the row to those present: with 3 faces and index 5 it is min(5, 2) = 2. With no rows
    // it is -1, which is Qt's value for no selection.
    popup->setCurrentIndex(std::min(mFaceIndex, popup->count() - 1));
}

// Hands the whole current state to each view, so callers store their change first and then call
// this. The font comes from mSetEntry, not from the argument, so mSetEntry must already be set.
// When it yields no font, the views keep what they were showing.
void GNFontPropertiesController::updateViews(const std::shared_ptr<GNSetEntry> &entry)
{
    const auto font = GNFontWindowSupport::fontOfEntry(mSetEntry.lock());
    if (!font)
        return;
    mUi->mWaterfallView->setFaceIndex(mFaceIndex);
    mUi->mWaterfallView->setSetEntry(entry);
    mUi->mInfoView->setFaceIndex(mFaceIndex);
    mUi->mInfoView->setSetEntry(entry);
    mUi->mInfoView->setMinimumHeight(mUi->mInfoView->heightForRows());
    updateClassificationPopup(font);

    GNFontProperties_GridViewMatrix *grid = mUi->mFontPropertiesGridView_CharMatrix;
    grid->setSelectedFont(font);
    grid->setFaceIndex(mFaceIndex);
    grid->setFontSize(mTryoutTextSize);
    // A QPointer that turns null if the details controller is destroyed first.
    if (mGridViewCharDetailsController) {
        mGridViewCharDetailsController->setSelectedFont(font);
        mGridViewCharDetailsController->setFaceIndex(mFaceIndex);
    }
    updateGridViewPageDisplayedView();

    // The try-out text in the face made from the font file's own bytes.
    QTextEdit *tryout = mUi->mFontPropertiesTryoutTextView;
    const QFont faceFont = GNFontWindowSupport::faceQFont(GNFontWindowSupport::faceOf(*font, mFaceIndex), mTryoutTextSize);
    // The font has to be set in three places: on the whole document for text already there, as the
    // current format for what is typed next, and as the document's default for text without a font
    // of its own.
    QTextCursor cursor(tryout->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(faceFont);
    format.setForeground(mForegroundColor);
    cursor.setCharFormat(format);
    tryout->setCurrentCharFormat(format);
    tryout->document()->setDefaultFont(faceFont);
    // The character format carries just the text colour, so the background has to come from the
    // palette's Base role.
    QPalette palette = tryout->palette();
    palette.setColor(QPalette::Base, mBackgroundColor);
    palette.setColor(QPalette::Text, mForegroundColor);
    tryout->setPalette(palette);
}

// Refreshes the try-out text, but updateViews passes no colours to the waterfall or the grid, and
// no undo step is recorded here. foregroundColorWellAction does both.
void GNFontPropertiesController::setForegroundColor(const QColor &color)
{
    mForegroundColor = color;
    updateViews(mSetEntry.lock());
}

// Works like setForegroundColor: the waterfall and the grid get the colour from
// backgroundColorWellAction.
void GNFontPropertiesController::setBackgroundColor(const QColor &color)
{
    mBackgroundColor = color;
    updateViews(mSetEntry.lock());
}

// Going from face 0 to face 2 records a step holding 0. Undoing it calls this method with 0, which
// differs from 2, so a step back to 2 is registered in turn. Choosing the current face again
// records nothing but still refreshes.
void GNFontPropertiesController::fontFaceSelected(int index)
{
    // A combo box uses -1 for no selection; that becomes the first face here.
    index = std::max(0, index);
    if (index != mFaceIndex)
        GNFontWindowSupport::registerUndo(mUndoManager.get(), this, "Set Face",
                                          [this, old = mFaceIndex] { fontFaceSelected(old); });
    mFaceIndex = index;
    // After a choice by the user the popup is already on this row. It lags behind when an undo
    // step calls this method, and is then moved without signals.
    if (mUi->mFontPropertiesFacesPopup->currentIndex() != index && index < mUi->mFontPropertiesFacesPopup->count()) {
        const QSignalBlocker blocker(mUi->mFontPropertiesFacesPopup);
        mUi->mFontPropertiesFacesPopup->setCurrentIndex(index);
    }
    updateWindowTitle(mSetEntry.lock());
    updateViews(mSetEntry.lock());
}

// The old size is captured by value before mTryoutTextSize is overwritten, so the undo step keeps
// it: from 18 to 24 the step holds 18.
void GNFontPropertiesController::tryoutViewSetSize(int size)
{
    if (size != mTryoutTextSize)
        GNFontWindowSupport::registerUndo(mUndoManager.get(), this, "Set Font Size",
                                          [this, old = mTryoutTextSize] { tryoutViewSetSize(old); });
    mTryoutTextSize = size;
    if (mUi->mFontSampleSizeStepper->value() != size) {
        // Unblocked, setValue would send valueChanged and enter this method again, refreshing the
        // views a second time.
        const QSignalBlocker blocker(mUi->mFontSampleSizeStepper);
        mUi->mFontSampleSizeStepper->setValue(size);
    }
    updateViews(mSetEntry.lock());
}

// The undo step must be registered before setForegroundColor overwrites the old colour. The well
// is set as well, because on undo the colour does not come from it.
void GNFontPropertiesController::foregroundColorWellAction(const QColor &color)
{
    if (color != mForegroundColor)
        GNFontWindowSupport::registerUndo(mUndoManager.get(), this, "Set Foreground Color",
                                          [this, old = mForegroundColor] { foregroundColorWellAction(old); });
    mUi->mFontPropertiesForeColorWell->setColor(color);
    setForegroundColor(color);
    mUi->mWaterfallView->setForegroundColor(color);
    mUi->mFontPropertiesGridView_CharMatrix->setForegroundColor(color);
}

// Follows the same order as the foreground: record the old colour, then the well, the stored
// colour with its refresh, and last the two views that updateViews gives no colours.
void GNFontPropertiesController::backgroundColorWellAction(const QColor &color)
{
    if (color != mBackgroundColor)
        GNFontWindowSupport::registerUndo(mUndoManager.get(), this, "Set Background Color",
                                          [this, old = mBackgroundColor] { backgroundColorWellAction(old); });
    mUi->mFontPropertiesBackColorWell->setColor(color);
    setBackgroundColor(color);
    mUi->mWaterfallView->setBackgroundColor(color);
    mUi->mFontPropertiesGridView_CharMatrix->setBackgroundColor(color);
}

// Runs on each updateViews that finds a font, so the classification names are read afresh from the
// preferences. Numbers 0 to 10 are tried, and one without a classification gets no row.
void GNFontPropertiesController::updateClassificationPopup(const std::shared_ptr<GNFont> &font)
{
    QComboBox *popup = mUi->mClassificationsPopup;
    const QSignalBlocker blocker(popup);
    popup->clear();
    for (int i = 0; i <= 10; ++i) {
        if (const auto classification = GNPreferences::sharedInstance()->classification(i))
            popup->addItem(classification->name(), i);
    }
    if (font)
        popup->setCurrentIndex(font->classification());
}

void GNFontPropertiesController::classificationSelected(int index)
{
    mClassificationIndex = index;
    const auto font = GNFontWindowSupport::fontOfEntry(mSetEntry.lock());
    if (!font)
        return;
    // Set before the notification goes out, so that an observer reading the font in response finds
    // the new value. No undo step is recorded for this change.
    font->setClassification(index);
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("FontInfoChanged"));
    mUi->mInfoView->update();
}

void GNFontPropertiesController::revealInFinder()
{
    const auto font = GNFontWindowSupport::fontOfEntry(mSetEntry.lock());
    if (!font || !font->fontFile() || !font->fontFile()->fileRef())
        return;
    // absolutePath drops the file name, so /fonts/a/x.ttf gives /fonts/a. Building the URL with
    // fromLocalFile escapes characters in the path, such as #, that have a meaning of their own in
    // a URL.
    const QString folder = QFileInfo(font->fontFile()->fileRef()->fullFilePath()).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void GNFontPropertiesController::openInFontBook()
{
    const auto font = GNFontWindowSupport::fontOfEntry(mSetEntry.lock());
    if (!font || !font->fontFile() || !font->fontFile()->fileRef())
        return;
    // The answer is a text to show the user; an empty one means there is nothing to report.
    const QString reason = GNFontViewerLauncher::open(font->fontFile()->fileRef()->fullFilePath());
    if (!reason.isEmpty())
        UserInteraction::inform(mFontPropertiesWindow, UserInteraction::AlertStyle::Informational,
                                tr("The font could not be opened."), reason);
}

// The grid is redrawn whether or not the search found anything, and on failure this happens ahead
// of the message. The page label is not touched here, so the callers update it afterwards.
void GNFontPropertiesController::performSearch(bool forwards)
{
    GNFontProperties_GridViewMatrix *grid = mUi->mFontPropertiesGridView_CharMatrix;
    if (grid->grid().performSearch(forwards)) {
        grid->updateUI();
        return;
    }
    grid->updateUI();
    UserInteraction::inform(mFontPropertiesWindow, UserInteraction::AlertStyle::Informational,
                            QStringLiteral("No more characters found."),
                            QStringLiteral("There are no more characters defined in this font in this direction."));
}

void GNFontPropertiesController::previousPageButtonAction()
{
    performSearch(false);
    updateGridViewPageDisplayedView();
}

void GNFontPropertiesController::nextPageButtonAction()
{
    performSearch(true);
    updateGridViewPageDisplayedView();
}

void GNFontPropertiesController::showCharDetailsButtonAction()
{
    if (mGridViewCharDetailsController)
        mGridViewCharDetailsController->toggleCharDetailsDrawer();
}

void GNFontPropertiesController::numberRowsColumnsPopupAction(int index)
{
    mUi->mFontPropertiesGridView_CharMatrix->setNumberRowsColumnsDisplayed(gridSizeForPopupIndex(index));
}

// The index serves as a block number without conversion, because initUnicodeBlocksPopup adds one
// row per block in table order. An index outside the table, such as -1 for no selection, is
// ignored.
void GNFontPropertiesController::codeBlockSelected(int index)
{
    const GNUnicodeCodeBlocksManager &blocks = GNUnicodeCodeBlocksManager::sharedInstance();
    if (index < 0 || index >= blocks.numberCodeBlocks())
        return;
    const GNUnicodeBlockInfo block = blocks.blockInfoAtIndex(index);
    GNFontProperties_GridViewMatrix *grid = mUi->mFontPropertiesGridView_CharMatrix;
    grid->pageChangedToPageContainingChar(block.blockStart());
    grid->selectUnicodeBlockRange(block.blockStart(), block.blockEnd());
    selectPopupItemForUTF32Char(block.blockStart());
}

void GNFontPropertiesController::updateGridViewPageDisplayedView()
{
    mUi->mPageNumberLabel->setText(
        QStringLiteral("Page %1").arg(mUi->mFontPropertiesGridView_CharMatrix->displayedPageNumber()));
}

// Page numbers count from 1, hence the subtraction. With 256 visible characters, page 3 starts at
// 256 × 2 = 512 and ends at 512 + 256 - 1 = 767, shown in decimal as "512 - 767".
void GNFontPropertiesController::updateGridViewCharacterRangeLabel()
{
    const GNFontProperties_GridViewMatrix *grid = mUi->mFontPropertiesGridView_CharMatrix;
    const int n = grid->numberVisibleCharacters();
    const int first = n * (grid->displayedPageNumber() - 1);
    mUi->mBlockRangeLabel->setText(QStringLiteral("%1 - %2").arg(first).arg(first + n - 1));
}

// Goes through the blocks in table order and stops at the first match. The position in the table
// is used as the popup row, which holds as long as the popup lists every block in the same order.
std::optional<GNUnicodeBlockInfo> GNFontPropertiesController::selectPopupItemForUTF32Char(char32_t codePoint)
{
    const QList<GNUnicodeBlockInfo> &blocks = GNUnicodeCodeBlocksManager::sharedInstance().codeBlocks();
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].isCharInRange(codePoint))
            continue;
        const QSignalBlocker blocker(mUi->mCodePagePopup);
        mUi->mCodePagePopup->setCurrentIndex(int(i));
        return blocks[i];
    }
    return std::nullopt;
}

// Reads the table as it is when called, so blocks loaded later need another call. No block may be
// skipped or reordered here: codeBlockSelected and selectPopupItemForUTF32Char both treat a row
// number as a block number.
void GNFontPropertiesController::initUnicodeBlocksPopup()
{
    QComboBox *popup = mUi->mCodePagePopup;
    const QSignalBlocker blocker(popup);
    popup->clear();
    const QList<GNUnicodeBlockInfo> &blocks = GNUnicodeCodeBlocksManager::sharedInstance().codeBlocks();
    for (qsizetype i = 0; i < blocks.size(); ++i)
        popup->addItem(blocks[i].blockName(), int(i));
}

#pragma once

#include "core/Misc/GNUnicodeBlockInfo.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class GNFont;
class GNGridViewCharDetailsController;
class GNSetEntry;
class QWidget;
class UndoManager;
namespace Ui {
class GN_FontPropertiesWindow;
}

// The font properties window ("GN_FontPropertiesWindow") of one font entry:
// the try-out text in the chosen face, the waterfall of sizes, the
// information rows and the character grid with its details drawer, the
// font's classification, and commands to show the font file's folder and to
// open the file in the desktop's font viewer. The window owns its
// controller; closing it ends both.
class GNFontPropertiesController : public QObject
{
    Q_OBJECT
public:
    GNFontPropertiesController();
    ~GNFontPropertiesController() override;

    // Opens a new window on the font entry (as a double click on a font row
    // does) and answers its controller.
    static GNFontPropertiesController *openFontProperties(const std::shared_ptr<GNSetEntry> &entry);

    // n × n cells for a grid-size index: 1, 2, 4, 8, 16 for 0 to 4. The
    // preference gives 1 outside 1 to 4, the popup 16 outside 0 to 3.
    static int gridSizeForPreference(int index);
    static int gridSizeForPopupIndex(int index);

    QWidget *window() const;
    Ui::GN_FontPropertiesWindow &ui() const { return *mUi; }
    GNGridViewCharDetailsController *charDetailsController() const;
    void showWindow();

    std::shared_ptr<GNSetEntry> setEntry() const { return mSetEntry.lock(); }
    // Shows another entry; moving to another font starts again at its first
    // face.
    void setSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    void updateWindowTitle(const std::shared_ptr<GNSetEntry> &entry);
    void updateFacesPopup(const std::shared_ptr<GNSetEntry> &entry);
    void updateViews(const std::shared_ptr<GNSetEntry> &entry);

    int faceIndex() const { return mFaceIndex; }
    int tryoutTextSize() const { return mTryoutTextSize; }
    QColor foregroundColor() const { return mForegroundColor; }
    void setForegroundColor(const QColor &color);
    QColor backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const QColor &color);

    // The actions of the window's controls.
    void fontFaceSelected(int index);
    void tryoutViewSetSize(int size);
    void foregroundColorWellAction(const QColor &color);
    void backgroundColorWellAction(const QColor &color);
    void classificationSelected(int index);
    void revealInFinder();
    void openInFontBook();
    void previousPageButtonAction();
    void nextPageButtonAction();
    void showCharDetailsButtonAction();
    void numberRowsColumnsPopupAction(int index);
    void codeBlockSelected(int index);

    // The window's own undo steps: face, size and colour changes.
    UndoManager &undoManager() { return *mUndoManager; }

    void updateClassificationPopup(const std::shared_ptr<GNFont> &font);
    void updateGridViewPageDisplayedView();
    void updateGridViewCharacterRangeLabel();
    // Shows in the block popup the first block holding the code point and
    // answers it; nothing (popup unchanged) when no block holds it.
    std::optional<GNUnicodeBlockInfo> selectPopupItemForUTF32Char(char32_t codePoint);
    void initUnicodeBlocksPopup();
    // Searches the grid for the next page with a drawable character; tells
    // the user when there is none in that direction.
    void performSearch(bool forwards);

private:
    std::unique_ptr<Ui::GN_FontPropertiesWindow> mUi;
    std::unique_ptr<UndoManager> mUndoManager;
    QPointer<QWidget> mFontPropertiesWindow;
    QPointer<GNGridViewCharDetailsController> mGridViewCharDetailsController;
    std::weak_ptr<GNSetEntry> mSetEntry;
    std::weak_ptr<GNFont> mShownFont;
    int mTryoutTextSize = 18;
    int mFaceIndex = 0;
    QColor mForegroundColor = Qt::black;
    QColor mBackgroundColor = Qt::white;
    int mClassificationIndex = 0;
};

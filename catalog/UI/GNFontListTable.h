#pragma once

#include "GNFaceLineMetrics.h"

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class GNFont;
class GNFontFile;
class GNFontListFilter;
class GNFontListModel;
class GNFontListNameDelegate;
class GNSetEntry;
class UndoManager;

// The font list: one row per font of the shown set, the name drawn in the
// font's own face (or in Helvetica) at the list's size and colours, and the
// classification. Size and colours are undoable; Delete and Backspace
// delete the selected fonts.
class GNFontListTable : public QTableView
{
    Q_OBJECT
public:
    explicit GNFontListTable(QWidget *parent = nullptr);

    GNFontListModel *fontListModel() const { return mModel; }
    GNFontListFilter *filter() const { return mFilter; }
    // Where the edits record their undo (not owned; none records nothing).
    void setUndoManager(UndoManager *manager);

    int fontSize() const { return mFontSize; }
    void setFontSize(int size);
    const QColor &fontListForeColor() const { return mForeColor; }
    void setFontListForeColor(const QColor &color);
    const QColor &fontListBackColor() const { return mBackColor; }
    void setFontListBackColor(const QColor &color);
    bool useActualFace() const { return mUseActualFace; }
    void setUseActualFace(bool flag);

    // The least row height and the name column width for a size.
    static int rowHeightForSize(int size) { return size + size / 3; }
    static int nameColumnWidthForSize(int size) { return qMax(10 * size, 514); }

    // Rows fit their faces. A row's height is made from the (bounded)
    // ascent and descent of the face its name is drawn in, its name on that
    // face's baseline; a row is drawn, and so sized, before it first shows,
    // and keeps its height while the size and the face choice stay. Rows
    // never drawn have the height of a name in Helvetica until they are.
    // The faces are kept per font file for as long as the list lives, so a
    // font shown again, in this set or another, or after a search, opens at
    // the height it had.
    static int rowHeightForMetrics(int size, const GNFaceLineMetrics &metrics);
    // From the top of a row.
    static int baselineForMetrics(int size, const GNFaceLineMetrics &metrics);
    // The height of a row not drawn yet.
    int undrawnRowHeight() const;
    // A view row's name was drawn in a face of those metrics: the row takes
    // its height, the rows on view staying where they are.
    void faceDrawn(const QModelIndex &index, const GNFaceLineMetrics &metrics);
    // Forgets every face seen.
    void resetFaceMetrics();

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // The model row a view row shows, -1 for none.
    int sourceRow(int viewRow) const;
    int viewRow(int sourceRow) const;
    // The model rows of the selected view rows, ascending.
    QList<int> selectedSourceRows() const;
    // The entries of the selected rows, in row order.
    QList<std::shared_ptr<GNSetEntry>> selectedEntries() const;
    // Selects the row that shows the entry's font, replacing the selection.
    void selectEntry(const std::shared_ptr<GNSetEntry> &entry);

    void cutFontEntry();

    // The search tests every font again once the PostScript names are in,
    // the selection kept and the list not moving under the user: the
    // current row stays where it shows, or, out of view, the top row.
    void filterAgainForNames();

Q_SIGNALS:
    // The search kept other fonts once the PostScript names were in.
    void filteredAgainForNames();
    // Size or colours changed, by the user or by undo.
    void fontSizeChanged(int size);
    void foreColorChanged(const QColor &color);
    void backColorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Home and End go to the first and last font, as in a list.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void registerUndo(std::function<void()> inverse, const QString &name);
    void applyRowHeight();
    // The seen faces' heights given to the view rows first to last.
    void applySeenHeights(int first, int last);
    // After a search: the rows given a seen face's height before it to the
    // undrawn height, then the model rows known to have one to theirs,
    // without going through every row.
    void applySeenHeightsToSizedRows();
    // The row height of each seen face, by the address of its font file.
    std::unordered_map<const GNFontFile *, int> seenFaceHeights() const;
    void setRowHeightKeepingView(int row, int height);
    // Draws, now, the names of the rows on view not drawn yet, until every
    // row on view is (each drawn row may change what is on view): whether
    // a row's height changed.
    bool drawShownRows();
    // Draws, now, the rows a scroll to the row would show.
    void drawRowsShownBy(int row, ScrollHint hint);
    // Has the workers draw the rows about the view: a page below and above,
    // and the last page.
    void drawRowsAhead();
    bool isWantedAhead(int row) const;
    GNFontListNameDelegate *nameDelegate() const;
    // Rows a page of the view holds at the least.
    int rowsInPage() const;

    GNFontListModel *mModel = nullptr;
    GNFontListFilter *mFilter = nullptr;
    UndoManager *mUndoManager = nullptr;
    int mFontSize = 0;
    QColor mForeColor = Qt::black;
    QColor mBackColor = Qt::white;
    // The face each font file was drawn in, in its own face and in
    // Helvetica (index 1 and 0, by useActualFace).
    std::map<std::weak_ptr<GNFontFile>, GNFaceLineMetrics, std::owner_less<>> mSeenFaces[2];
    // The model rows given a seen face's height since the last pass over
    // every row, while known (a pass over every row makes them known again),
    // and the view rows they stood at before a search changed the rows.
    std::unordered_set<int> mSizedSourceRows;
    bool mSizedSourceRowsKnown = false;
    std::vector<int> mSizedViewRowsBefore;
    // The view is following rows above it that grew: it does not scroll.
    bool mFollowingRows = false;
    bool mUseActualFace = true;
};

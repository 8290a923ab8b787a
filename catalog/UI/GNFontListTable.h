#pragma once

#include "GNFaceLineMetrics.h"

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <map>
#include <memory>

class GNFont;
class GNFontFile;
class GNFontListFilter;
class GNFontListModel;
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

    // Rows fit their faces. Every row has the same height and its name the
    // same baseline, made from the largest (bounded) ascent and descent of
    // the faces of the shown set that the list has drawn. The name delegate
    // reports each font's face as it draws it; a row height that grows is
    // applied once the paint is over. The faces are kept per font file for
    // as long as the list lives, so a set shown again opens at the height
    // it reached before, whatever was scrolled into view since.
    void noteFaceMetrics(const std::shared_ptr<GNFont> &font, const GNFaceLineMetrics &metrics);
    // Forgets every face seen.
    void resetFaceMetrics();
    static int rowHeightForMetrics(int size, const GNFaceLineMetrics &metrics);
    static int baselineForMetrics(int size, const GNFaceLineMetrics &metrics);
    int fittedRowHeight() const { return rowHeightForMetrics(mFontSize, mFaceMetrics); }
    // From the top of a row.
    int baseline() const { return baselineForMetrics(mFontSize, mFaceMetrics); }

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
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Home and End go to the first and last font, as in a list.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void registerUndo(std::function<void()> inverse, const QString &name);
    void applyRowHeight();
    // The faces of the shown set's fonts already seen, without drawing or
    // activating any.
    void measureShownFaces();

    GNFontListModel *mModel = nullptr;
    GNFontListFilter *mFilter = nullptr;
    UndoManager *mUndoManager = nullptr;
    int mFontSize = 0;
    QColor mForeColor = Qt::black;
    QColor mBackColor = Qt::white;
    GNFaceLineMetrics mFaceMetrics;
    // The face each font file was drawn in, in its own face and in
    // Helvetica (index 1 and 0, by useActualFace).
    std::map<std::weak_ptr<GNFontFile>, GNFaceLineMetrics, std::owner_less<>> mSeenFaces[2];
    bool mRowHeightPending = false;
    bool mUseActualFace = true;
};

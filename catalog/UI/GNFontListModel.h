#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class GNFont;
class PostScriptNameReader;
class GNSetEntry;
class UndoManager;
class QMimeData;

// The fonts of the shown set, one row per font entry that has a font, in
// the set's order: column 0 the font (drawn by the name delegate), column 1
// its classification. The set and its entries are held weakly: a set
// deleted while shown leaves an empty list, never a dangling row.
class GNFontListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn = 0, ClassificationColumn = 1 };
    enum Role {
        // The name the row shows, which the search matches: the font
        // entry's name (GNSetEntryData_Font::name).
        SearchNameRole = Qt::UserRole + 1,
        // The font file's path and the face drawn, the name delegate's key.
        FaceFileRole,
        // The PostScript name of face 0, which the search also matches, as
        // far as it is known without reading a file or activating the font:
        // read in the background since the list was first drawn, or told by
        // an active font. Empty while it is not known.
        PostScriptNameRole,
    };

    using DropHandler = std::function<void(const QStringList &paths)>;

    // Dragged rows travel as the keyed archive of their row index set
    // (IndexSetArchive) under this type. Nothing in the program accepts it
    // as a drop: the list and the set tree take only files.
    static inline const QString RowListType = QStringLiteral("MyRowListPasteboardType");
    // The row-drag writer: the rows of the indexes (of whichever model they
    // come from, each row once) archived under RowListType; null when the
    // rows cannot be archived.
    static QMimeData *rowListMimeData(const QModelIndexList &indexes);

    explicit GNFontListModel(QObject *parent = nullptr);
    ~GNFontListModel() override;

    // Where the edits record their undo (not owned; none records nothing).
    void setUndoManager(UndoManager *manager);
    void setDropHandler(DropHandler handler) { mDropHandler = std::move(handler); }

    // Lists the set's fonts (none empties the list).
    void setSet(const std::shared_ptr<GNSetEntry> &set);
    std::shared_ptr<GNSetEntry> set() const { return mSet.lock(); }
    // Lists the shown set's fonts again.
    void reload();

    std::shared_ptr<GNSetEntry> entryAt(int row) const;
    std::shared_ptr<GNFont> fontAt(int row) const;
    // The row that shows the entry's font, -1 when none does.
    int rowForEntry(const std::shared_ptr<GNSetEntry> &entry) const;
    // The entry's index among the shown set's children, -1 when absent.
    int setIndexForRow(int row) const;

    // Undoable edits of a set's fonts. They act on the set given, which
    // need not be the one shown; undo and redo act on that same set.
    void insertFont(const std::shared_ptr<GNSetEntry> &set, const std::shared_ptr<GNSetEntry> &entry, int index);
    void removeFont(const std::shared_ptr<GNSetEntry> &set, int index);
    // Deletes the entries of the rows, as one undo step.
    void removeRows(const QList<int> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    // Rows are dragged to be copied or linked, never moved: a drop elsewhere
    // never takes fonts out of the list.
    Qt::DropActions supportedDragActions() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // The names the search compares, folded for comparison
    // (GNFontListFilter::foldedForSearch) once and kept: the shown name, and
    // the PostScript name as far as it is known (empty while it is not).
    // Asking reads no file and activates no font. For the search to test
    // many rows without going through QVariant.
    const QString &foldedSearchNameAt(int row) const;
    const QString &foldedPostscriptNameAt(int row) const;
    // Makes ready what a search of every row compares, in one pass that
    // touches each font's memory once: the shown names folded, and the
    // PostScript names the active fonts tell. Reads no file and activates no
    // font; does nothing when nothing has changed since the last time.
    void prepareForSearch() const { prepareRows(false); }

    // Whether the PostScript names of the listed fonts are still being read
    // in the background (until the rows have taken them), or are to be once
    // the list shown has been drawn.
    bool isReadingPostScriptNames() const;
    // With a view that answers whether it shows the list, a fill leaves the
    // background read of the names until listPainted() says the list has
    // been drawn, so that its first rows are not drawn while worker threads
    // read thousands of files beside them. A list never drawn has its names
    // read as a search asks for them.
    void setReadNamesAfterPaint(std::function<bool()> isShown) { mListIsShown = std::move(isShown); }
    bool namesAwaitPaint() const { return mNamesAwaitPaint; }
    // The list has been drawn: the background read a fill left waiting starts.
    void listPainted();
    // A search wants the names: the background read a fill left waiting for
    // the list's first paint starts now.
    void readNamesForSearch() { listPainted(); }

Q_SIGNALS:
    // A set's fonts were changed by insertFont or removeFont.
    void setFontsChanged(const std::shared_ptr<GNSetEntry> &set);
    // The rows have taken the PostScript names read in the background:
    // the read has ended, or every name it was to read had been read before.
    void postscriptNamesRead();

private:
    struct Row
    {
        std::weak_ptr<GNSetEntry> entry;
        std::weak_ptr<GNFont> font;
        // The font file's, looked up when first asked for: a fill touches
        // no more of each font than it has to.
        mutable QString path;
        mutable bool hasPath = false;
        mutable QString searchName;
        mutable bool hasSearchName = false;
        mutable QString foldedSearchName;
        mutable bool hasFoldedSearchName = false;
        mutable QString postscriptName;
        mutable QString foldedPostscriptName;
        mutable bool hasPostscriptName = false;
        // Whether the font was inactive when the rows' activity was last
        // checked (when the activation count stood at mActivityCheckedAt).
        mutable bool inactiveWhenChecked = false;
        // The file's place in the name reader's paths, -1 when not there
        // (named before, active, no file).
        qsizetype readerPlace = -1;
        // Where the entry and the font lay when the row was made: only to
        // ask for their memory ahead of a pass, never read through.
        const void *entryAt = nullptr;
        const void *fontAt = nullptr;
    };
    const QString &pathOf(const Row &row) const;
    const QString &searchNameOf(const Row &row) const;
    // The row's PostScript name where it is known without reading a file or
    // activating the font (see PostScriptNameRole), else none.
    const QString *knownPostscriptNameOf(const Row &row) const;
    static void setPostscriptName(const Row &row, const QString &name);
    void fill();
    // Gives every row its folded shown name and, while it has no PostScript
    // name, its font's activity and the name an active font tells; with
    // paths, an inactive font's file path too. The rows are taken in stages,
    // each asking for the memory the next rows need some rows ahead, so that
    // a list of thousands of fonts does not wait on memory row by row.
    void prepareRows(bool withPaths) const;
    // Starts reading in the background the names of the inactive listed
    // fonts that have none read yet.
    void readUnreadNames();
    void keepReadNames(const QStringList &paths, const QStringList &names);
    // The background read has ended: each row it named takes its name now,
    // so the next search does not look the names up row by row.
    void takeReadNames();
    // Gives an inactive font's row the name read from its file at path, if
    // one was: whether it did.
    bool takeReadName(const Row &row, const QString &path) const;
    void recordUndo(std::function<void()> inverse, const QString &name);
    // Runs change on the set's fonts, refills the list when it shows the
    // set, and tells the views, which then show shownFont (none: no font).
    void changeFonts(const std::shared_ptr<GNSetEntry> &set, const std::function<void()> &change,
                     const std::shared_ptr<GNSetEntry> &shownFont);

    std::weak_ptr<GNSetEntry> mSet;
    std::vector<Row> mRows;
    UndoManager *mUndoManager = nullptr;
    DropHandler mDropHandler;
    // Face 0's PostScript name by file path, as read without activation.
    QHash<QString, QString> mReadNames;
    std::function<bool()> mListIsShown;
    bool mNamesAwaitPaint = false;
    // A background read was started and its names are not all taken yet.
    bool mReadingNames = false;
    // What prepareRows has done since the last fill: every shown name
    // folded; every unnamed row's activity checked when the activation
    // count stood at mActivityCheckedAt (0: never); every inactive unnamed
    // row's path looked up.
    mutable bool mShownNamesFolded = false;
    mutable quint64 mActivityCheckedAt = 0;
    mutable bool mPathsKnown = false;
    // Declared last, so that it stops before the names it fills go.
    std::unique_ptr<PostScriptNameReader> mNameReader;
};

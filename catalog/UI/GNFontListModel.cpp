#include "GNFontListModel.h"

#include "GNFileDrop.h"
#include "GNFontListFilter.h"
#include "platform/Coding/IndexSetArchive.h"
#include "platform/Foundation/UndoManager.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Files/GNFileRef.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Fonts/PostScriptNameReader.h"

#include <QDebug>
#include <QMimeData>
#include <algorithm>
#include <cstdint>
#include <utility>

namespace {
// The font of a font entry; none for another entry. Nothing is copied: a
// set of thousands of fonts is listed through it.
const std::shared_ptr<GNFont> &fontOfEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    static const std::shared_ptr<GNFont> none;
    if (!entry || entry->setEntryDataType() != GNSetEntryData::FontType)
        return none;
    const auto *data = dynamic_cast<const GNSetEntryData_Font *>(entry->setEntryData().get());
    return data ? data->font() : none;
}

// How many entries ahead a fill asks for the memory it reads next.
constexpr qsizetype kReadAhead = 8;

// Asks for the memory holding the use and weak counts of an object made by
// std::make_shared, which sit just before it, so that a weak reference made
// to it a little later does not wait. Only a hint: a wrong guess costs
// nothing but the hint.
void prefetchReferenceCounts(const void *object)
{
    __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<std::uintptr_t>(object) - 2 * sizeof(int)), 1);
}
} // namespace

GNFontListModel::GNFontListModel(QObject *parent)
    : QAbstractTableModel(parent), mNameReader(std::make_unique<PostScriptNameReader>())
{
    connect(mNameReader.get(), &PostScriptNameReader::namesRead, this, &GNFontListModel::keepReadNames);
    connect(mNameReader.get(), &PostScriptNameReader::finished, this, [this] {
        // The end of a read that a later one replaced, told before it was:
        // the later read's own end is still to come.
        if (mNameReader->isReading())
            return;
        takeReadNames();
        mReadingNames = false;
        Q_EMIT postscriptNamesRead();
    });
}

GNFontListModel::~GNFontListModel() { mNameReader->stop(); }

bool GNFontListModel::isReadingPostScriptNames() const
{
    return mReadingNames || (mNamesAwaitPaint && mListIsShown && mListIsShown());
}

void GNFontListModel::setUndoManager(UndoManager *manager) { mUndoManager = manager; }

void GNFontListModel::fill()
{
    mRows.clear();
    const auto set = mSet.lock();
    const QList<std::shared_ptr<GNSetEntry>> children = set ? set->setEntries() : QList<std::shared_ptr<GNSetEntry>>();
    // Each entry, its data and its font's reference counts lie apart in
    // memory, seldom cached after a catalog read: taken one entry at a time,
    // a list of 10,000 fonts waits on memory tens of thousands of times in
    // turn. So the fonts are found first and the rows made after, each pass
    // asking for what it reads some entries ahead, so that the waits overlap.
    const qsizetype count = children.size();
    std::vector<const std::shared_ptr<GNFont> *> fonts(size_t(count), nullptr);
    for (qsizetype i = 0; i < count; ++i) {
        if (i + 2 * kReadAhead < count)
            __builtin_prefetch(children.at(i + 2 * kReadAhead).get());
        if (i + kReadAhead < count)
            if (const GNSetEntry *ahead = children.at(i + kReadAhead).get())
                __builtin_prefetch(ahead->setEntryData().get());
        if (const auto &font = fontOfEntry(children.at(i)))
            fonts[size_t(i)] = &font;
    }
    mRows.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        if (i + kReadAhead < count)
            if (const auto *ahead = fonts[size_t(i + kReadAhead)]) {
                prefetchReferenceCounts(ahead->get());
                prefetchReferenceCounts(children.at(i + kReadAhead).get());
            }
        if (const auto *font = fonts[size_t(i)]) {
            Row &row = mRows.emplace_back();
            row.entry = children.at(i);
            row.font = *font;
            row.entryAt = children.at(i).get();
            row.fontAt = font->get();
        }
    }
    mShownNamesFolded = false;
    mActivityCheckedAt = 0;
    mPathsKnown = false;
    if (mListIsShown)
        mNamesAwaitPaint = true;
    else
        readUnreadNames();
}

void GNFontListModel::listPainted()
{
    if (std::exchange(mNamesAwaitPaint, false))
        readUnreadNames();
}

void GNFontListModel::prepareRows(bool withPaths) const
{
    const quint64 activations = GNFontFile::activationCount();
    const bool checkActivity = mActivityCheckedAt != activations;
    if (mShownNamesFolded && !checkActivity && (mPathsKnown || !withPaths))
        return;

    struct Work
    {
        const Row *row = nullptr;
        bool wantsName = false;
        bool wantsFont = false;
        bool fontGone = false;
        std::shared_ptr<GNSetEntry> entry;
        std::shared_ptr<GNFont> font;
        GNSetEntryData *data = nullptr;
        const GNFontFile *file = nullptr;
        GNFileRef *fileRef = nullptr;
    };
    std::vector<Work> work;
    for (const Row &row : mRows) {
        const bool wantsName = !row.hasFoldedSearchName;
        // Unnamed: its activity is to be checked again, or, inactive, its
        // path is wanted.
        const bool wantsFont = !row.hasPostscriptName
                            && (checkActivity || (withPaths && !row.hasPath && row.inactiveWhenChecked));
        if (wantsName || wantsFont) {
            Work &w = work.emplace_back();
            w.row = &row;
            w.wantsName = wantsName;
            w.wantsFont = wantsFont;
        }
    }
    const size_t count = work.size();
    // The item some places after i, none past the end.
    const auto ahead = [&work, count](size_t i, qsizetype by) -> Work * {
        return i + size_t(by) < count ? &work[i + size_t(by)] : nullptr;
    };

    // The entries and fonts held, their reference counts asked for ahead.
    for (size_t i = 0; i < count; ++i) {
        if (const Work *next = ahead(i, 2 * kReadAhead)) {
            prefetchReferenceCounts(next->row->entryAt);
            prefetchReferenceCounts(next->row->fontAt);
        }
        if (const Work *next = ahead(i, kReadAhead)) {
            __builtin_prefetch(next->row->entryAt);
            __builtin_prefetch(next->row->fontAt);
        }
        Work &w = work[i];
        if (w.wantsName) {
            w.entry = w.row->entry.lock();
            w.fontGone = w.row->font.expired();
        }
        if (w.wantsFont)
            w.font = w.row->font.lock();
    }
    // Each entry's data and each font's file.
    for (size_t i = 0; i < count; ++i) {
        if (const Work *next = ahead(i, kReadAhead)) {
            if (next->entry)
                __builtin_prefetch(next->entry->setEntryData().get());
            if (next->font)
                __builtin_prefetch(next->font->fontFile().get());
        }
        Work &w = work[i];
        if (w.entry)
            w.data = w.entry->setEntryData().get();
        if (w.font)
            w.file = w.font->fontFile().get();
    }
    // The shown names folded; the activity, and the name an active font
    // tells or the inactive one's file.
    for (size_t i = 0; i < count; ++i) {
        if (const Work *next = ahead(i, 2 * kReadAhead)) {
            __builtin_prefetch(next->data);
            __builtin_prefetch(next->file);
        }
        if (const Work *next = ahead(i, kReadAhead)) {
            if (next->data)
                __builtin_prefetch(next->data->storedName().constData());
            if (next->file)
                __builtin_prefetch(next->file->fileRef().get());
        }
        Work &w = work[i];
        const Row &row = *w.row;
        if (w.wantsName) {
            try {
                row.searchName = w.data ? w.data->name() : QString();
                row.hasSearchName = true;
                // As data() answers for a font gone: no name.
                row.foldedSearchName = w.fontGone ? QString() : GNFontListFilter::foldedForSearch(row.searchName);
                row.hasFoldedSearchName = true;
            } catch (const PlatformException &) {
                // Left to be asked for one by one, as then answered: no name.
            }
        }
        if (!w.wantsFont)
            continue;
        row.inactiveWhenChecked = !w.file || !w.file->isActive();
        if (!row.inactiveWhenChecked) {
            try {
                setPostscriptName(row, w.font->postscriptName(0));
            } catch (const PlatformException &) {
            }
        } else if (withPaths && !row.hasPath) {
            w.fileRef = w.file ? w.file->fileRef().get() : nullptr;
            // A font gone or without a file has no path to read.
            if (!w.fileRef) {
                row.path.clear();
                row.hasPath = true;
            }
        }
    }
    if (withPaths)
        for (size_t i = 0; i < count; ++i) {
            if (const Work *next = ahead(i, kReadAhead))
                __builtin_prefetch(next->fileRef);
            if (GNFileRef *fileRef = work[i].fileRef) {
                work[i].row->path = fileRef->fullFilePath();
                work[i].row->hasPath = true;
            }
        }
    mShownNamesFolded = std::all_of(mRows.begin(), mRows.end(), [](const Row &row) { return row.hasFoldedSearchName; });
    mActivityCheckedAt = activations;
    mPathsKnown = mPathsKnown || withPaths;
}

void GNFontListModel::readUnreadNames()
{
    prepareRows(true);
    QStringList unread;
    unread.reserve(qsizetype(mRows.size()));
    // A file listed twice is read once.
    QHash<QString, qsizetype> places;
    places.reserve(qsizetype(mRows.size()));
    bool named = false;
    for (size_t i = 0; i < mRows.size(); ++i) {
        // The characters hashed next, asked for ahead.
        if (i + kReadAhead < mRows.size())
            __builtin_prefetch(mRows[i + kReadAhead].path.constData());
        Row &row = mRows[i];
        row.readerPlace = -1;
        if (row.hasPostscriptName || !row.inactiveWhenChecked || row.path.isEmpty())
            continue;
        // A name read before is the row's at once, so a search does not
        // look it up row by row.
        if (takeReadName(row, row.path)) {
            named = true;
            continue;
        }
        auto place = places.constFind(row.path);
        if (place == places.constEnd()) {
            place = places.insert(row.path, unread.size());
            unread.append(row.path);
        }
        row.readerPlace = *place;
    }
    mNameReader->start(unread);
    mReadingNames = !unread.isEmpty();
    // All the names were read before: they are in now.
    if (named && !mReadingNames)
        Q_EMIT postscriptNamesRead();
}

void GNFontListModel::keepReadNames(const QStringList &paths, const QStringList &names)
{
    for (qsizetype i = 0; i < paths.size(); ++i)
        mReadNames.insert(paths.at(i), names.at(i));
}

void GNFontListModel::takeReadNames()
{
    // A font activated since the read began is named by the font itself.
    prepareRows(false);
    for (const Row &row : mRows)
        if (row.readerPlace >= 0 && !row.hasPostscriptName && row.inactiveWhenChecked)
            takeReadName(row, pathOf(row));
}

bool GNFontListModel::takeReadName(const Row &row, const QString &path) const
{
    // What activation would tell, read from the file.
    const auto read = mReadNames.constFind(path);
    if (read == mReadNames.constEnd())
        return false;
    setPostscriptName(row, *read);
    return true;
}

void GNFontListModel::setPostscriptName(const Row &row, const QString &name)
{
    row.postscriptName = name;
    row.foldedPostscriptName = GNFontListFilter::foldedForSearch(name);
    row.hasPostscriptName = true;
}

const QString *GNFontListModel::knownPostscriptNameOf(const Row &row) const
{
    if (!row.hasPostscriptName) {
        // An active font tells its names from what its activation read; an
        // inactive one is named once its file has been read in the
        // background, never here.
        const auto font = row.font.lock();
        if (!font || !font->isActive())
            return nullptr;
        try {
            setPostscriptName(row, font->postscriptName(0));
        } catch (const PlatformException &) {
            return nullptr;
        }
    }
    return &row.postscriptName;
}

const QString &GNFontListModel::pathOf(const Row &row) const
{
    if (!row.hasPath) {
        const auto font = row.font.lock();
        const auto &file = font ? font->fontFile() : nullptr;
        row.path = file && file->fileRef() ? file->fileRef()->fullFilePath() : QString();
        row.hasPath = true;
    }
    return row.path;
}

const QString &GNFontListModel::foldedSearchNameAt(int row) const
{
    static const QString none;
    if (row < 0 || row >= int(mRows.size()))
        return none;
    const Row &r = mRows[size_t(row)];
    if (!r.hasFoldedSearchName) {
        if (r.font.expired())
            return none;
        try {
            r.foldedSearchName = GNFontListFilter::foldedForSearch(searchNameOf(r));
        } catch (const PlatformException &) {
            // As data() answers: no name.
            return none;
        }
        r.hasFoldedSearchName = true;
    }
    return r.foldedSearchName;
}

const QString &GNFontListModel::foldedPostscriptNameAt(int row) const
{
    static const QString none;
    if (row < 0 || row >= int(mRows.size()))
        return none;
    const Row &r = mRows[size_t(row)];
    if (r.hasPostscriptName)
        return r.foldedPostscriptName;
    // No font has become active since this one was found inactive.
    if (r.inactiveWhenChecked && mActivityCheckedAt == GNFontFile::activationCount())
        return none;
    return knownPostscriptNameOf(r) ? r.foldedPostscriptName : none;
}

const QString &GNFontListModel::searchNameOf(const Row &row) const
{
    if (!row.hasSearchName) {
        const auto entry = row.entry.lock();
        const auto data = entry ? entry->setEntryData() : nullptr;
        row.searchName = data ? data->name() : QString();
        row.hasSearchName = true;
    }
    return row.searchName;
}

void GNFontListModel::setSet(const std::shared_ptr<GNSetEntry> &set)
{
    beginResetModel();
    mSet = set;
    fill();
    endResetModel();
}

void GNFontListModel::reload()
{
    beginResetModel();
    fill();
    endResetModel();
}

std::shared_ptr<GNSetEntry> GNFontListModel::entryAt(int row) const
{
    return row >= 0 && row < int(mRows.size()) ? mRows[size_t(row)].entry.lock() : nullptr;
}

std::shared_ptr<GNFont> GNFontListModel::fontAt(int row) const
{
    return row >= 0 && row < int(mRows.size()) ? mRows[size_t(row)].font.lock() : nullptr;
}

int GNFontListModel::rowForEntry(const std::shared_ptr<GNSetEntry> &entry) const
{
    const auto font = fontOfEntry(entry);
    if (!font)
        return -1;
    for (size_t row = 0; row < mRows.size(); ++row)
        if (mRows[row].font.lock() == font)
            return int(row);
    return -1;
}

int GNFontListModel::setIndexForRow(int row) const
{
    const auto set = mSet.lock();
    const auto entry = entryAt(row);
    if (!set || !entry)
        return -1;
    const int index = set->setEntryIndexOfChild(entry);
    return index == GNSetEntry::NotFound ? -1 : index;
}

void GNFontListModel::recordUndo(std::function<void()> inverse, const QString &name)
{
    if (!mUndoManager)
        return;
    // A step of its own, named, unless a group is open around it.
    const UndoGroup step(mUndoManager);
    mUndoManager->registerCall(this, std::move(inverse));
    mUndoManager->setActionName(name);
}

void GNFontListModel::changeFonts(const std::shared_ptr<GNSetEntry> &set, const std::function<void()> &change,
                                  const std::shared_ptr<GNSetEntry> &shownFont)
{
    const bool shown = set == mSet.lock();
    if (shown)
        beginResetModel();
    change();
    if (shown) {
        fill();
        endResetModel();
    }
    GNSetsManager::sharedInstance().setIsDirty(true);
    Q_EMIT setFontsChanged(set);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotification(QStringLiteral("UpdateViewsForEntry"), set);
    if (shownFont) {
        center.postNotification(QStringLiteral("FontInSetSelected"), shownFont);
        center.postNotification(QStringLiteral("FontChanged"), shownFont);
    } else {
        center.postNotification(QStringLiteral("FontChanged"));
    }
}

void GNFontListModel::insertFont(const std::shared_ptr<GNSetEntry> &set, const std::shared_ptr<GNSetEntry> &entry,
                                 int index)
{
    if (!set || !entry)
        return;
    index = std::clamp(index, 0, set->numberOfSetEntries());
    recordUndo([this, set, index] { removeFont(set, index); }, tr("Insert font"));
    changeFonts(
        set,
        [&] {
            set->insertSetEntry(entry, index);
            if (!entry->nodeParent())
                entry->setNodeParent(set);
        },
        entry);
}

void GNFontListModel::removeFont(const std::shared_ptr<GNSetEntry> &set, int index)
{
    const auto entry = set ? set->setEntryAtIndex(index) : nullptr;
    if (!entry)
        return;
    recordUndo([this, set, entry, index] { insertFont(set, entry, index); }, tr("Delete font"));
    // Only this set's listing loses the entry: a smart set's font keeps its
    // place in the set it was found in. The font after it is shown next.
    const auto next = set->setEntryAtIndex(index + 1);
    changeFonts(set, [&] { set->takeSetEntryAtIndex(index); }, next);
}

void GNFontListModel::removeRows(const QList<int> &rows)
{
    const auto set = mSet.lock();
    if (!set)
        return;
    // Entries first, then their indexes from the highest down, so that one
    // deletion does not move the ones still to come.
    QList<int> indexes;
    for (int row : rows) {
        const int index = setIndexForRow(row);
        if (index >= 0)
            indexes.append(index);
    }
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes.isEmpty())
        return;
    if (mUndoManager)
        mUndoManager->beginUndoGrouping();
    for (int index : indexes)
        removeFont(set, index);
    if (mUndoManager) {
        mUndoManager->setActionName(indexes.size() > 1 ? tr("Delete fonts") : tr("Delete font"));
        mUndoManager->endUndoGrouping();
    }
}

int GNFontListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(mRows.size()); }

int GNFontListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant GNFontListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(mRows.size()))
        return {};
    const Row &row = mRows[size_t(index.row())];
    const auto font = row.font.lock();
    if (!font)
        return {};
    try {
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == ClassificationColumn)
                return font->classificationString();
            [[fallthrough]];
        case SearchNameRole:
            return searchNameOf(row);
        case PostScriptNameRole: {
            const QString *name = knownPostscriptNameOf(row);
            return name ? *name : QString();
        }
        case FaceFileRole: {
            const auto &file = font->fontFile();
            return file && file->fileRef() ? file->fileRef()->fullFilePath() : QString();
        }
        default:
            return {};
        }
    } catch (const PlatformException &) {
        return {};
    }
}

QVariant GNFontListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == NameColumn ? tr("Font") : tr("Classification");
}

Qt::ItemFlags GNFontListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList GNFontListModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

Qt::DropActions GNFontListModel::supportedDropActions() const { return Qt::CopyAction | Qt::LinkAction; }

Qt::DropActions GNFontListModel::supportedDragActions() const { return Qt::CopyAction | Qt::LinkAction; }

QMimeData *GNFontListModel::rowListMimeData(const QModelIndexList &indexes)
{
    IndexSet rows;
    for (const QModelIndex &index : indexes)
        if (index.isValid() && index.row() >= 0)
            rows.insert(uint32_t(index.row()));
    QString reason;
    const QByteArray archive = IndexSetArchive::archivedDataWithIndexSet(rows, &reason);
    if (archive.isEmpty()) {
        qWarning().noquote() << "The dragged rows could not be archived:" << reason;
        return nullptr;
    }
    auto *data = new QMimeData();
    data->setData(RowListType, archive);
    return data;
}

QMimeData *GNFontListModel::mimeData(const QModelIndexList &indexes) const { return rowListMimeData(indexes); }

bool GNFontListModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    return !GNFileDrop::localPaths(data).isEmpty();
}

bool GNFontListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &)
{
    if (action == Qt::IgnoreAction)
        return true;
    const QStringList paths = GNFileDrop::localPaths(data);
    if (paths.isEmpty())
        return false;
    if (mDropHandler)
        mDropHandler(paths);
    return true;
}

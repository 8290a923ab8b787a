#include "core/Sets/GNSetEntry.h"

#include "core/Sets/GNDetachedSetTree.h"
#include "core/Sets/GNSetEntryData.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Files/IdentityLookup.h"
#include "platform/Foundation/PlatformException.h"

#include <QDomDocument>
#include <QThread>
#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace {
// A thread is started for a set's fonts only when it has at least this many
// to look up: for fewer, starting it costs about what it saves.
constexpr size_t kFontsPerFindingThread = 512;
constexpr int kMostFindingThreads = 4;

// The files of a large set's fonts, found before the fonts are read. Each
// is a stat, which costs the same on any core: the set's fonts are shared
// out in runs (mostly in the same few folders) among a few threads, each
// with a lookup of its own. A font left empty (a smaller set, a thread that
// could not be started or failed) is looked up where it is read.
std::vector<std::optional<GNSetEntryData_Font::FoundFile>> findFilesAhead(const std::vector<XMLElement> &fonts)
{
    std::vector<std::optional<GNSetEntryData_Font::FoundFile>> found(fonts.size());
    const int threads = int(std::min<size_t>(fonts.size() / kFontsPerFindingThread,
                                             size_t(std::clamp(QThread::idealThreadCount(), 1, kMostFindingThreads))));
    if (threads < 2)
        return found;
    auto findRun = [&fonts, &found](size_t begin, size_t end) {
        IdentityLookup lookup;
        for (size_t i = begin; i < end; ++i) {
            try {
                found[i] = GNSetEntryData_Font::findFile(fonts[i], &lookup);
            } catch (...) {
                // Left to the read, which reports it as it always has.
            }
        }
    };
    const auto runStart = [&fonts, threads](int run) { return fonts.size() * size_t(run) / size_t(threads); };
    // Room for every worker first, so no thread started is left unjoined.
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads - 1));
    for (int run = 1; run < threads; ++run) {
        try {
            workers.emplace_back(findRun, runStart(run), runStart(run + 1));
        } catch (...) {
            findRun(runStart(run), runStart(run + 1));
        }
    }
    findRun(0, runStart(1));
    for (std::thread &worker : workers)
        worker.join();
    return found;
}
} // namespace

GNSetEntry::GNSetEntry() { GNDetachedSetTree::noteChange(); }

GNSetEntry::~GNSetEntry() = default;

std::shared_ptr<GNSetEntry> GNSetEntry::initWithData(const std::shared_ptr<GNSetEntryData> &data,
                                                     const std::shared_ptr<GNSetEntry> &parent)
{
    return makeNode<GNSetEntry>(data, parent);
}

int GNSetEntry::setEntryDataType() const { return mSetEntryData ? mSetEntryData->dataType() : 0; }

QString GNSetEntry::description() const { return mSetEntryData ? mSetEntryData->name() : QString(); }

void GNSetEntry::addSetEntry(const std::shared_ptr<GNSetEntry> &inSetEntry)
{
    GN_ASSERT_DESCRIPTION(inSetEntry != nullptr,
                          QStringLiteral("Invalid parameter not satisfying: inSetEntry != nil"));
    mSetEntries.append(inSetEntry);
}

void GNSetEntry::insertSetEntry(const std::shared_ptr<GNSetEntry> &inSetEntry, int index)
{
    GN_ASSERT_DESCRIPTION(inSetEntry != nullptr,
                          QStringLiteral("Invalid parameter not satisfying: inSetEntry != nil"));
    mSetEntries.insert(std::clamp<qsizetype>(index, 0, mSetEntries.size()), inSetEntry);
}

std::shared_ptr<GNSetEntry> GNSetEntry::setEntryAtIndex(int index) const
{
    if (index < 0 || index >= mSetEntries.size())
        return nullptr;
    return mSetEntries.at(index);
}

int GNSetEntry::setEntryIndexOfChild(const GNSetEntry *child) const
{
    for (qsizetype i = 0; i < mSetEntries.size(); ++i)
        if (mSetEntries.at(i).get() == child)
            return int(i);
    return NotFound;
}

std::shared_ptr<GNSetEntry> GNSetEntry::setEntryByFont(const std::shared_ptr<GNFont> &font) const
{
    for (const auto &child : mSetEntries) {
        const auto &data = child->setEntryData();
        if (!data || data->dataType() != GNSetEntryData::FontType)
            continue;
        const auto fontData = std::dynamic_pointer_cast<GNSetEntryData_Font>(data);
        if (fontData && fontData->font() == font)
            return child;
    }
    return nullptr;
}

bool GNSetEntry::hasNamedEntry(const QString &name) const
{
    return std::any_of(mSetEntries.begin(), mSetEntries.end(), [&](const auto &child) {
        return child->setEntryData() && child->setEntryData()->name() == name;
    });
}

void GNSetEntry::_removeChildrenIdenticalTo(const QList<std::shared_ptr<GNSetEntry>> &nodes)
{
    for (const auto &node : nodes)
        if (node)
            node->setNodeParent(nullptr);
    for (const auto &node : nodes)
        mSetEntries.removeAll(node);
}

void GNSetEntry::removeChild(const std::shared_ptr<GNSetEntry> &node)
{
    if (setEntryIndexOfChild(node) != NotFound)
        _removeChildrenIdenticalTo({node});
}

std::shared_ptr<GNSetEntry> GNSetEntry::takeSetEntryAtIndex(int index)
{
    if (index < 0 || index >= mSetEntries.size())
        return nullptr;
    auto child = mSetEntries.takeAt(index);
    if (child && child->nodeParent().get() == this)
        child->setNodeParent(nullptr);
    return child;
}

void GNSetEntry::removeChildren() { mSetEntries.clear(); }

void GNSetEntry::removeFromParent()
{
    if (auto parent = nodeParent())
        parent->removeChild(shared_from_this());
}

QString GNSetEntry::xmlElementName() const { return QStringLiteral("GNSetEntry"); }

void GNSetEntry::writeXMLData(QDomElement parent, bool writeChildren)
{
    if (parent.isNull())
        return;
    QDomElement element = parent.ownerDocument().createElement(xmlElementName());
    parent.appendChild(element);
    if (mSetEntryData)
        mSetEntryData->writeXMLData(element);
    if (writeChildren) {
        for (const auto &child : mSetEntries)
            child->writeXMLData(element, true);
    }
}

void GNSetEntry::readXMLData(const XMLElement &element)
{
    if (mSetEntryData)
        mSetEntryData->readXMLData(element);
    std::vector<XMLElement> fonts;
    for (XMLElement fontElement = element.firstChildElement("GNSetEntrySetFont"); !fontElement.isNull();
         fontElement = fontElement.nextSiblingElement("GNSetEntrySetFont"))
        fonts.push_back(fontElement);
    const auto found = findFilesAhead(fonts);
    // A set's fonts are mostly in a few folders: the files not found ahead
    // are looked up folder by folder.
    IdentityLookup lookup;
    for (size_t i = 0; i < fonts.size(); ++i) {
        auto data = found[i] ? GNSetEntryData_Font::initWithXML(fonts[i], *found[i])
                             : GNSetEntryData_Font::initWithXML(fonts[i], &lookup);
        addSetEntry(GNSetEntrySetFont::initWithData(data, shared_from_this()));
    }
}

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
// to make: for fewer, starting it costs about what it saves.
constexpr size_t kFontsPerMakingThread = 512;
constexpr int kMostMakingThreads = 6;

// A run of a large set's fonts made apart, on a thread of its own: the
// fonts' nodes, in order, and what making them would have told the
// registries, kept in a tree of the run's own.
struct FontRun
{
    size_t begin = 0;
    size_t end = 0;
    std::vector<std::shared_ptr<GNSetEntry>> nodes;
    GNDetachedSetTree tree;
    bool made = false;
};

// Makes the fonts of a large set before they are added to it. Each font
// looks up its file (a stat, which costs the same on any core) and reads
// its kind: the set's fonts are shared out in runs (mostly in the same few
// folders) among a few threads, each with a lookup of its own. A run is
// left unmade (and its fonts made where they are added, which reports
// faults as it always has) when it could not be finished: a smaller set, a
// thread that could not be started, a font that failed.
std::vector<FontRun> makeFontsAhead(const std::vector<XMLElement> &fonts, const std::shared_ptr<GNSetEntry> &parent)
{
    const int threads = int(std::min<size_t>(fonts.size() / kFontsPerMakingThread,
                                             size_t(std::clamp(QThread::idealThreadCount(), 1, kMostMakingThreads))));
    if (threads < 2)
        return {};
    std::vector<FontRun> runs(static_cast<size_t>(threads));
    for (int run = 0; run < threads; ++run) {
        runs[size_t(run)].begin = fonts.size() * size_t(run) / size_t(threads);
        runs[size_t(run)].end = fonts.size() * size_t(run + 1) / size_t(threads);
    }
    auto makeRun = [&fonts, &parent](FontRun &run) {
        try {
            run.tree.build([&] {
                IdentityLookup lookup;
                run.nodes.reserve(run.end - run.begin);
                for (size_t i = run.begin; i < run.end; ++i)
                    run.nodes.push_back(
                        GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithXML(fonts[i], &lookup), parent));
            });
            run.made = true;
        } catch (...) {
            // Made again where the fonts are added.
        }
    };
    // Room for every worker first, so no thread started is left unjoined.
    std::vector<std::thread> workers;
    workers.reserve(runs.size() - 1);
    for (size_t run = 1; run < runs.size(); ++run) {
        try {
            workers.emplace_back(makeRun, std::ref(runs[run]));
        } catch (...) {
            makeRun(runs[run]);
        }
    }
    makeRun(runs[0]);
    for (std::thread &worker : workers)
        worker.join();
    return runs;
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
    const auto self = shared_from_this();
    std::vector<FontRun> runs = makeFontsAhead(fonts, self);
    mSetEntries.reserve(mSetEntries.size() + qsizetype(fonts.size()));
    // A set's fonts are mostly in a few folders: the fonts not made ahead
    // look up their files folder by folder.
    IdentityLookup lookup;
    size_t i = 0;
    for (FontRun &run : runs) {
        if (!run.made)
            continue;
        for (; i < run.begin; ++i)
            addSetEntry(GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithXML(fonts[i], &lookup), self));
        // What the run's making told, passed on as making its fonts here
        // would have, before its nodes join the set.
        run.tree.passOn();
        for (auto &node : run.nodes)
            addSetEntry(node);
        i = run.end;
    }
    for (; i < fonts.size(); ++i)
        addSetEntry(GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithXML(fonts[i], &lookup), self));
}

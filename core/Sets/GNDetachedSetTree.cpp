/*
 * Sends what set nodes and fonts report either straight to the shared managers and the Qt log or
 * into a tree, depending on one thread-local pointer. A scoped guard sets that pointer during
 * build(), so reporting code need not know where it runs. The gathered reports later move on
 * together, to the managers or an enclosing tree.
 */
#include "core/Sets/GNDetachedSetTree.h"

#include "core/Fonts/GNFontFilesManager.h"
#include "core/Sets/GNSetsManager.h"

#include <QDebug>

#include <utility>

namespace {
// Starts null on each new thread, even one started inside another thread's build().
thread_local GNDetachedSetTree *tCurrent = nullptr;
} // namespace

GNDetachedSetTree::Current::Current(GNDetachedSetTree *tree) : mPrevious(tCurrent) { tCurrent = tree; }

GNDetachedSetTree::Current::~Current() { tCurrent = mPrevious; }

void GNDetachedSetTree::noteChange()
{
    if (tCurrent)
        tCurrent->mChanged = true;
    else
        GNSetsManager::sharedInstance().setIsDirty(true);
}

void GNDetachedSetTree::noteFontFile(const std::shared_ptr<GNFontFile> &file)
{
    if (tCurrent)
        tCurrent->mFontFiles.append(file);
    else
        GNFontFilesManager::sharedInstance().addFont(file);
}

void GNDetachedSetTree::log(QtMsgType type, const QString &text)
{
    if (tCurrent)
        tCurrent->mMessages.append({type, text});
    else
        write({type, text});
}

void GNDetachedSetTree::write(const Message &message)
{
    switch (message.type) {
    case QtDebugMsg:
        qDebug().noquote() << message.text;
        break;
    case QtInfoMsg:
        qInfo().noquote() << message.text;
        break;
    default:
        qWarning().noquote() << message.text;
        break;
    }
}

QList<GNDetachedSetTree::Message> GNDetachedSetTree::takeMessages() { return std::exchange(mMessages, {}); }

void GNDetachedSetTree::adopt()
{
    for (const Message &message : takeMessages())
        write(message);
    GNFontFilesManager &files = GNFontFilesManager::sharedInstance();
    for (const auto &file : std::exchange(mFontFiles, {}))
        files.addFont(file);
    if (std::exchange(mChanged, false))
        GNSetsManager::sharedInstance().setIsDirty(true);
}

void GNDetachedSetTree::passOn()
{
    if (!tCurrent) {
        adopt();
        return;
    }
    tCurrent->mMessages.append(takeMessages());
    tCurrent->mFontFiles.append(std::exchange(mFontFiles, {}));
    // The exchange comes first because || stops at true: with mChanged of the outer tree on the
    // left, this tree's flag could stay set.
    tCurrent->mChanged = std::exchange(mChanged, false) || tCurrent->mChanged;
}

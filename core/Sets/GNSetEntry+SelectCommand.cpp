#include "core/Sets/GNSetEntry.h"

#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/NotificationCenter.h"

std::shared_ptr<GNSetEntry> GNSetEntry::select(ScriptCommand *)
{
    std::shared_ptr<GNSetEntry> self = shared_from_this();
    GNSetsManager &manager = GNSetsManager::sharedInstance();
    if (dynamic_cast<GNSetEntrySetFont *>(this)) {
        // A font selects its set and its own row there; a font without a
        // set, or one its set does not list, selects nothing.
        const std::shared_ptr<GNSetEntry> set = nodeParent();
        if (!set)
            return self;
        const int row = set->setEntryIndexOfChild(this);
        if (row == NotFound)
            return self;
        manager.setSelectedSetEntry(set);
        manager.setSelectedEntryFonts(IndexSet{uint32_t(row)});
        // The font list shows the row selected.
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("FontInSetSelected"), self);
        return self;
    }
    manager.setSelectedSetEntry(self);
    return self;
}

void GNSetEntry::installSelectCommand()
{
    addScriptCommand(QStringLiteral("select"), [](GNSetEntry &node, ScriptCommand &command) {
        return scriptResult(node.select(&command));
    });
}

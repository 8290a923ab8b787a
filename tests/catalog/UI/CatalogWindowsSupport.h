#pragma once

// What the tests of the catalog's windows share: a user set of fixture
// fonts in the running catalog.

#include "../Application/AppTestSupport.h"

#include "core/Sets/GNSetEntrySetFont.h"

// A set under "User Sets" holding the fixture fonts (paths under
// tests/fixtures), with a folder when one is given.
inline std::shared_ptr<GNSetEntry> addUserSet(const QString &name, const QStringList &fonts,
                                              const QString &folder = QString())
{
    const auto userSets = GNSetsManager::sharedInstance().setEntryByName(GNAppController::kUserSetsName);
    auto data = std::make_shared<GNSetEntryData_Set>(name);
    if (!folder.isNull())
        data->setDirectory(folder);
    auto set = GNSetEntry::initWithData(data, userSets);
    userSets->addSetEntry(set);
    for (const QString &relative : fonts) {
        auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(TestSupport::fixturePath(relative)), false);
        GNFontFilesManager::sharedInstance().addFont(file);
        auto font = GNSetEntryData_Font::initWithFont(GNFont::initWithFontFile(file));
        set->addSetEntry(GNSetEntrySetFont::initWithData(font, set));
    }
    return set;
}

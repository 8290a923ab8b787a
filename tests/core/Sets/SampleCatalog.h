/*
 * Builds a small set tree from three fixture fonts inside the shared sets manager. The constructor
 * resets that manager, loads the fonts, then adds categories, sets and font nodes from the top
 * down, because a helper needs its parent to exist. set() and addFont() give the new node its
 * parent and also append it to that parent, so both directions of the tree agree. Font objects are
 * shared between sets, but each placement gets a node of its own.
 */
#pragma once

// A small catalog of fixture fonts for the smart-set and scripting tests:
//
//   System Sets / Library:  GnfixSans.dfont
//   Smart Sets  / Older:    GnfixSans.ttf (a node of its own)
//   User Sets   / Alpha:    GnfixSerif.otf, GnfixSans.ttf
//               / Beta:     GnfixSans.ttf (the same font, another node)
//               / Gamma:    GnfixSerif.otf, GnfixSans.ttf, GnfixSans.dfont
//
// Every font node answers the family name "Gnfix Sans" or "Gnfix Serif".

#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Files/GNFileRef.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntryData_SmartSet.h"
#include "core/Sets/GNSetEntrySetCatagory.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"
#include "TestSupport.h"

#include <memory>

struct SampleCatalog
{
    SampleCatalog()
    {
        // Must run before category() adds anything, so that the categories land in the instance
        // the tests then use.
        GNSetsManager::resetSharedInstance();
        sans = font(QStringLiteral("fonts/GnfixSans.ttf"));
        serif = font(QStringLiteral("fonts/GnfixSerif.otf"));
        suitcase = font(QStringLiteral("fonts/GnfixSans.dfont"));

        systemSets = category(QStringLiteral("System Sets"), GNSetEntryData::SystemSets);
        smartSets = category(QStringLiteral("Smart Sets"), GNSetEntryData::SmartSets);
        userSets = category(QStringLiteral("User Sets"), GNSetEntryData::UserSets);

        library = set(systemSets, QStringLiteral("Library"));
        addFont(library, suitcase);
        // Not kept as a member: a test reaches this set through smartSets.
        auto older = set(smartSets, QStringLiteral("Older"), std::make_shared<GNSetEntryData_SmartSet>(QStringLiteral("Older")));
        addFont(older, sans);
        alpha = set(userSets, QStringLiteral("Alpha"));
        addFont(alpha, serif);
        addFont(alpha, sans);
        beta = set(userSets, QStringLiteral("Beta"));
        addFont(beta, sans);
        gamma = set(userSets, QStringLiteral("Gamma"));
        // The order of this list is the order in which the nodes are added to Gamma: serif, sans,
        // suitcase.
        for (const auto &f : {serif, sans, suitcase})
            addFont(gamma, f);
    }

    static std::shared_ptr<GNFont> font(const QString &relative)
    {
        auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(TestSupport::fixturePath(relative)), false);
        // The manager and the font below are given the same file object, so both refer to one
        // file.
        GNFontFilesManager::sharedInstance().addFont(file);
        return GNFont::initWithFontFile(file);
    }

    static std::shared_ptr<GNSetEntry> category(const QString &name, int dataType)
    {
        // A category has no parent node, so it is added to the manager where set() would append to
        // a parent.
        auto node = GNSetEntrySetCatagory::initWithData(std::make_shared<GNSetEntryData_Set>(name, true, dataType), nullptr);
        GNSetsManager::sharedInstance().addSet(node);
        return node;
    }

    static std::shared_ptr<GNSetEntry> set(const std::shared_ptr<GNSetEntry> &parent, const QString &name,
                                           std::shared_ptr<GNSetEntryData> data = nullptr)
    {
        // Without data the node becomes a plain set.
        if (!data)
            data = std::make_shared<GNSetEntryData_Set>(name);
        // The parent is dereferenced on the next line and must not be null.
        auto node = GNSetEntry::initWithData(data, parent);
        parent->addSetEntry(node);
        return node;
    }

    static std::shared_ptr<GNSetEntry> addFont(const std::shared_ptr<GNSetEntry> &set, const std::shared_ptr<GNFont> &font)
    {
        auto node = GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(font), set);
        set->addSetEntry(node);
        return node;
    }

    // A new smart set under "Smart Sets".
    std::shared_ptr<GNSetEntry> newSmartSet(const QString &name)
    {
        // The name is passed twice because set() ignores its own name argument once it is given
        // data.
        return set(smartSets, name, std::make_shared<GNSetEntryData_SmartSet>(name));
    }

    std::shared_ptr<GNFont> sans, serif, suitcase;
    std::shared_ptr<GNSetEntry> systemSets, smartSets, userSets;
    std::shared_ptr<GNSetEntry> library, alpha, beta, gamma;
};

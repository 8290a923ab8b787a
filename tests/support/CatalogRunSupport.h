#pragma once

// A fresh run of the catalog for each test: none of the shared managers nor
// the user defaults a previous test left, and a responder for the questions
// the program asks.

#include "core/Fonts/GNFontFilesManager.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Interface/ScriptedUserInteraction.h"
#include "platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>

namespace CatalogRunSupport {

// What a new run of the program starts without.
inline void forgetRun()
{
    GNSetsManager::resetSharedInstance();
    GNFontFilesManager::resetSharedInstance();
    GNPreferences::resetSharedInstance();
    UserDefaults::resetStandardUserDefaults();
}

// A responder with no answers queued: a question nobody scripted fails
// the test.
inline std::unique_ptr<ScriptedUserInteraction> unscriptedQuestionsFail()
{
    return std::make_unique<ScriptedUserInteraction>(
        [](const QString &message) { ADD_FAILURE() << message.toStdString(); });
}

} // namespace CatalogRunSupport

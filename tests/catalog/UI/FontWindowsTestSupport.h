/*
 * Gives each font window test a clean start and builds the objects the windows show. A path
 * becomes a font file, then a font, then a set entry, and the fixture keeps the fonts and entries
 * in lists so that they last as long as the test. Teardown runs in a fixed order: windows go
 * first, then the scripted responder, then the fonts are deactivated and the run's shared state is
 * forgotten.
 */
#pragma once

// What the font windows' tests share: catalogued fonts made from files, font
// entries for them, sets selected as the main window selects them, and a
// fresh catalog and preferences for every test.

#include "CatalogRunSupport.h"
#include "TestSupport.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Interface/ScriptedUserInteraction.h"
#include "platform/Foundation/UserDefaults.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

// Found by GoogleTest through the argument's type, so it has to stay outside the namespace below.
// Null is printed apart from empty because QString compares the two as equal.
inline void PrintTo(const QString &string, std::ostream *os)
{
    *os << (string.isNull() ? std::string("(null)") : '"' + string.toStdString() + '"');
}

namespace FontWindowsTest {

// This font and the next are read from the system's font folders, so the tests that use them need
// those fonts installed.
inline const QString DejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
inline const QString SymbolFont = QStringLiteral("/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1");

inline QString fixture(const QString &name)
{
    return TestSupport::fixturePath(QStringLiteral("fonts/") + name);
}

} // namespace FontWindowsTest

class FontWindowsTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forgetRun();
        // Stored preferences would carry over from one test to the next. Without the file, each
        // test begins with the defaults.
        QFile::remove(UserDefaults::standardFilePath());
        mResponder = CatalogRunSupport::unscriptedQuestionsFail();
    }

    void TearDown() override
    {
        // Only windows that delete themselves on closing are closed here; a test that builds
        // another kind has to delete it itself.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->testAttribute(Qt::WA_DeleteOnClose))
                window->close();
        }
        // Closing merely posts the deletion, and no event loop runs between tests. Delivering it
        // here destroys the windows while their fonts and the responder still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mResponder.reset();
        for (const auto &font : mFonts)
            font->deactivate();
        forgetRun();
    }

    static void forgetRun() { CatalogRunSupport::forgetRun(); }

    std::shared_ptr<GNFont> font(const QString &path)
    {
        auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(path), false);
        auto result = GNFont::initWithFontFile(file);
        // Keeps the font for TearDown to deactivate, and lets a test reach the newest one as
        // mFonts.last().
        mFonts.append(result);
        return result;
    }

    std::shared_ptr<GNSetEntry> entry(const std::shared_ptr<GNFont> &font)
    {
        auto node = GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(font), nullptr);
        // The list holds a reference of its own, so the entry outlives a caller that passes the
        // result straight on to a window.
        mEntries.append(node);
        return node;
    }
    std::shared_ptr<GNSetEntry> entry(const QString &path) { return entry(font(path)); }

    // A user set holding font entries, selected as the main window selects it.
    std::shared_ptr<GNSetEntry> selectedSet(const QList<std::shared_ptr<GNSetEntry>> &children)
    {
        auto set = GNSetEntrySetFont::initWithData(
            std::make_shared<GNSetEntryData_Set>(QStringLiteral("Shown"), false, GNSetEntryData::UserSets), nullptr);
        for (const auto &child : children)
            set->addSetEntry(child);
        mEntries.append(set);
        // The selection is made after the children are in place, so whatever reads the selected
        // set finds it complete.
        GNSetsManager::sharedInstance().setSelectedSetEntry(set);
        return set;
    }

    std::unique_ptr<ScriptedUserInteraction> mResponder;
    QList<std::shared_ptr<GNFont>> mFonts;
    QList<std::shared_ptr<GNSetEntry>> mEntries;
};

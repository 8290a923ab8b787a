#pragma once

// What the tests of the application controller share: a fresh catalog,
// preferences and font registry per test, a scripted responder for every
// question the controller asks, and small file helpers.

#include "GNAppController.h"
#include "CatalogRunSupport.h"
#include "TestSupport.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Files/GNFileRef.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Interface/ScriptedUserInteraction.h"
#include "platform/Foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class AppControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forgetRun();
        QFile::remove(UserDefaults::standardFilePath());
        removeCatalogFolder();
        // No test looks at the fonts folders of this computer.
        for (int domain : {GNAppController::UserDomain, GNAppController::LocalDomain, GNAppController::SystemDomain,
                           GNAppController::ClassicDomain, GNAppController::NetworkDomain})
            GNAppController::setFontFolderCandidates(domain, {});
        mTemp = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(mTemp->isValid());
        mResponder = CatalogRunSupport::unscriptedQuestionsFail();
    }

    void TearDown() override
    {
        mController.reset();
        mResponder.reset();
        GNAppController::resetFontFolderCandidates();
        forgetRun();
    }

    // What a new run of the program starts without.
    static void forgetRun() { CatalogRunSupport::forgetRun(); }

    // Loads the main window and finishes launching, as the program does:
    // the catalog file parsed on a worker meanwhile (unless readAhead is
    // false, when the start-up reads it all on its own).
    GNAppController &start(bool readAhead = true)
    {
        if (readAhead)
            GNAppController::startCatalogReadAhead();
        mController = std::make_unique<GNAppController>();
        mController->applicationDidFinishLaunching();
        return *mController;
    }

    // Quits and starts again, as a second run of the program would.
    GNAppController &restart()
    {
        mController->applicationWillTerminate();
        mController.reset();
        forgetRun();
        return start();
    }

    QString temp(const QString &relative = {}) const { return relative.isEmpty() ? mTemp->path() : mTemp->filePath(relative); }

    static QString catalogPath() { return GNAppController::catalogFilePath(); }

    // The catalog's folder goes (a link in its place goes, not what it points to).
    static void removeCatalogFolder()
    {
        const QString folder = QFileInfo(catalogPath()).absolutePath();
        if (QFileInfo(folder).isSymLink())
            QFile::remove(folder);
        else
            QDir(folder).removeRecursively();
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Copies a font fixture (with its AppleDouble companion, when it has
    // one) into folder, under its own name or newName.
    static QString copyFixture(const QString &relative, const QString &folder, const QString &newName = {})
    {
        QDir().mkpath(folder);
        const QFileInfo source(TestSupport::fixturePath(QStringLiteral("fonts/") + relative));
        const QString name = newName.isEmpty() ? source.fileName() : newName;
        const QString target = QDir(folder).filePath(name);
        EXPECT_TRUE(QFile::copy(source.filePath(), target)) << source.filePath().toStdString();
        const QString companion = source.dir().filePath(QStringLiteral("._") + source.fileName());
        if (QFileInfo::exists(companion)) {
            EXPECT_TRUE(QFile::copy(companion, QDir(folder).filePath(QStringLiteral("._") + name)));
        }
        return target;
    }

    // Imports folder as the folder command does, the alert that then tells
    // of the files it could not take as they are saying told.
    void importFolderTold(const QString &folder, const QString &told)
    {
        mResponder->answerChooseFolder(folder);
        mResponder->answerAlert(QStringLiteral("OK"), told);
        mController->chooseFolder();
        mController->beginFontLoading(mController->fontLoadingStartTimer());
        mResponder->verify();
    }

    static std::shared_ptr<GNSetEntry> category(const QString &name)
    {
        return GNSetsManager::sharedInstance().setEntryByName(name);
    }

    // The names of a node's children, in order.
    static QStringList childNames(const std::shared_ptr<GNSetEntry> &node)
    {
        QStringList names;
        for (const auto &child : node->setEntries())
            names.append(child->setEntryData() ? child->setEntryData()->storedName() : QString());
        return names;
    }

    // The file paths of a set's fonts, in order.
    static QStringList fontPaths(const std::shared_ptr<GNSetEntry> &set)
    {
        QStringList paths;
        for (const auto &child : set->setEntries()) {
            const auto data = std::dynamic_pointer_cast<GNSetEntryData_Font>(child->setEntryData());
            const bool hasFile = data && data->font() && data->font()->fontFile() && data->font()->fontFile()->fileRef();
            paths.append(hasFile ? data->font()->fontFile()->fileRef()->fullFilePath() : QString());
        }
        return paths;
    }

    std::unique_ptr<QTemporaryDir> mTemp;
    std::unique_ptr<ScriptedUserInteraction> mResponder;
    std::unique_ptr<GNAppController> mController;
};

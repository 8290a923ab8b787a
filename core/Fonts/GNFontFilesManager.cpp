/*
 * Keeps shared ownership of registered font files so that the active ones can be deactivated
 * together. Files enter through addFont in call order, duplicates included. Both clean-up passes
 * walk a copy of that list and log a PlatformException without stopping; removeAllFonts then
 * empties the registry, while cleanUpFonts leaves it filled.
 */
#include "core/Fonts/GNFontFilesManager.h"

#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFontFile.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Foundation/ProgressReporter.h"

#include <QDebug>

GNFontFilesManager &GNFontFilesManager::sharedInstance()
{
    // Lives until the process ends, as the sets holding the same files do.
    static auto *instance = new GNFontFilesManager;
    return *instance;
}

void GNFontFilesManager::resetSharedInstance()
{
    sharedInstance().removeAllFonts();
}

void GNFontFilesManager::addFont(const std::shared_ptr<GNFontFile> &fontFile)
{
    GN_ASSERT_DESCRIPTION(fontFile != nullptr, QStringLiteral("Trying to add nil GNFontFile."));
    mFonts.append(fontFile);
}

void GNFontFilesManager::removeAllFonts()
{
    // The copy also keeps each file alive while it is deactivated, even if that call changes
    // mFonts.
    const QList<std::shared_ptr<GNFontFile>> fonts = mFonts;
    for (const auto &file : fonts) {
        try {
            if (file->isActive())
                file->deactivate();
        } catch (const PlatformException &e) {
            qWarning().noquote() << "Font clean-up:" << e.reason();
        }
    }
    mFonts.clear();
}

void GNFontFilesManager::cleanUpFonts(ProgressReporter *progressDialog)
{
    if (progressDialog)
        progressDialog->setProgressMaximum(int(mFonts.size()));
    int index = 0;
    // A copy, so a file registered while the display redraws cannot upset the loop.
    const QList<std::shared_ptr<GNFontFile>> fonts = mFonts;
    for (const auto &file : fonts) {
        try {
            if (file->isActive()) {
                if (progressDialog) {
                    progressDialog->updateProgressBar(index);
                    progressDialog->updateStatusField(file->fileRef() ? file->fileRef()->fileName() : QString());
                }
                file->deactivate();
            }
            // Inactive files count too: with the first and third of three active and none raising,
            // the bar gets 0, then 2.
            ++index;
        } catch (const PlatformException &e) {
            qWarning().noquote() << "Font clean-up:" << e.reason();
        }
    }
}

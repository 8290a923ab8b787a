#pragma once

#include <QList>
#include <memory>

class GNFontFile;
class ProgressReporter;

// The registry of every font file made during the run. At quit its clean-up
// deactivates every active file while a progress display shows the names.
class GNFontFilesManager
{
public:
    static GNFontFilesManager &sharedInstance();
    // For tests: forgets every file (deactivating the active ones).
    static void resetSharedInstance();

    const QList<std::shared_ptr<GNFontFile>> &fonts() const { return mFonts; }
    // Raises "Trying to add nil GNFontFile." for a null file.
    void addFont(const std::shared_ptr<GNFontFile> &fontFile);
    // Deactivates every active file and forgets them all.
    void removeAllFonts();
    // Deactivates every active file in list order, telling the display the
    // index and name of each; a file whose handling raises the platform's
    // exception is passed over and the rest still cleaned up. The display
    // may be null.
    void cleanUpFonts(ProgressReporter *progressDialog);

private:
    GNFontFilesManager() = default;
    QList<std::shared_ptr<GNFontFile>> mFonts;
};

#pragma once

#include <QString>
#include <QStringList>

// The picture files the user chose in the image pane, or allowed when a
// layout named them from outside its own folder: such a file is the user's
// own choice, so a layout naming it shows it from wherever it lies, after
// every reopen. Kept in Pagewright's user defaults (as the files' paths with
// links followed, newest first, at most kMaxFiles); Glyphnest reads the same
// list from Pagewright's defaults file, so a layout the user made prints
// with its pictures there too.
class GNChosenPictureFiles
{
public:
    static constexpr int kMaxFiles = 1000;
    static inline const QString kDefaultsKey = QStringLiteral("Pagewright_ChosenPictureFiles");

    // Records the file (when it is there) as chosen by the user.
    static void noteChosen(const QString &path);
    // Whether the file now at the path is one the user chose.
    static bool isChosen(const QString &path);
    // The files recorded, newest first.
    static QStringList chosenFiles();
};

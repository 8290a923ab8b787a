#pragma once

#include <QString>
#include <QStringList>

// The folder prints keep their scratch files in while they run: the copies
// of the faces a PDF embeds and the PDF being written. One per run of the
// program, made in the temporary folder when first asked for and removed
// when the program ends.
//
// A run that is killed cannot remove it. So that what it leaves can be told
// from anything else in the temporary folder, the folder carries the
// program's mark: its name ("glyphnest-print-" and six letters or digits), a
// mark file inside it, written once the folder is held, and a lock on the
// folder that the program holds until it ends. removeLeftovers() removes
// the folders that carry the mark and that no running program holds.
class PrintScratchFolder
{
public:
    static constexpr char kNamePrefix[] = "glyphnest-print-";
    static constexpr char kMarkName[] = ".glyphnest-print";

    // The folder of this run, made the first time it is asked for; empty
    // when none could be made.
    static QString path();
    // Whether this run has made it.
    static bool made();
    // Removes what killed runs left in the temporary folder (QDir::tempPath()
    // unless given): only folders of this user that carry the mark and whose
    // lock no running program holds; each is removed while this run holds
    // its lock. Answers the folders removed.
    static QStringList removeLeftovers(const QString &temporaryFolder = QString());
};

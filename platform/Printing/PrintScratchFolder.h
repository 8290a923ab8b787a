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
// program's mark: its name (the program's, "-print-" and six letters or
// digits: "glyphnest-print-a1B2c3"), a mark file inside it, written once the
// folder is held, and a lock on the folder that the program holds until it
// ends. removeLeftovers() removes the folders of this program that carry
// the mark and that no running program holds: each program clears what its
// own killed runs left, at its start.
class PrintScratchFolder
{
public:
    static constexpr char kMarkName[] = ".glyphnest-print";
    static constexpr char kGlyphnest[] = "glyphnest";
    static constexpr char kPagewright[] = "pagewright";

    // The program this run is (kGlyphnest unless set): set at its start,
    // before its first print.
    static void setProgram(const char *program);
    // What the names of this program's folders begin with.
    static QString namePrefix();

    // The folder of this run, made the first time it is asked for; empty
    // when none could be made.
    static QString path();
    // Whether this run has made it.
    static bool made();
    // Removes the folder of this run now rather than when the program ends:
    // for a program that ends without running its static objects'
    // destructors. A later path() answers empty.
    static void remove();
    // Removes what killed runs of this program left in the temporary folder
    // (QDir::tempPath() unless given): only folders of this user that carry
    // the mark and whose lock no running program holds; each is removed
    // while this run holds its lock, through the descriptor it was checked
    // by, what it holds removed through its own folder's descriptor and a
    // link removed, never followed. Answers the folders removed.
    static QStringList removeLeftovers(const QString &temporaryFolder = QString());
};

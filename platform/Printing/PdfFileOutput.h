#pragma once

#include <QString>
#include <memory>

class QPrinter;
class QTemporaryDir;

// Printing to a PDF file with every write checked. The printer writes its
// PDF itself and does not tell whether the bytes reached the disk, so while
// this object lives a printer that prints to a file writes into a file of
// its own in the print's scratch folder (PrintScratchFolder) instead;
// finish() then checks that a whole PDF came out and puts it in place
// through AtomicFileWriter, so a full disk or an unwritable place is a
// failure with the system's message and never leaves a cut-off or empty PDF
// behind. A printer that prints on paper is left alone.
//
//   PdfFileOutput output(printer);
//   QPainter painter(&printer); ...; painter.end();
//   if (!output.finish(&error)) ...
class PdfFileOutput
{
public:
    explicit PdfFileOutput(QPrinter &printer);
    // Gives the printer its own file name back and removes the temporary
    // folder.
    ~PdfFileOutput();
    PdfFileOutput(const PdfFileOutput &) = delete;
    PdfFileOutput &operator=(const PdfFileOutput &) = delete;

    // Whether the printer prints to a file.
    bool printsToFile() const { return !mTarget.isEmpty(); }
    // The file the printer was given.
    const QString &target() const { return mTarget; }

    // Called once the painter has ended: true when the whole PDF is in
    // place (or the printer prints on paper); false with the reason
    // otherwise, the file at the target left as it was.
    bool finish(QString *error);

private:
    QPrinter &mPrinter;
    QString mTarget;
    std::unique_ptr<QTemporaryDir> mFolder;
};

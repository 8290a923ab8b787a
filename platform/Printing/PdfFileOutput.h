#pragma once

#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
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
//
// A long print paints on device() instead, begun with begin() and ended
// with end() or drop(). For a file, a print that is stopped is dropped as
// it stands, its document never finished (no face embedded in a PDF nobody
// keeps). The finishing of a whole one (the faces embedded at the
// document's end) asks the print's pace at each write, so the program goes
// on answering, and once stopped it writes nothing more. On paper the
// printer's own job is ended in place, as it always was.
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

    // What the pages are painted on: for a file, a PDF writer of its own
    // set up as the printer is (paper, resolution, title), writing where
    // the printer would; for paper, the printer.
    QPagedPaintDevice &device();
    // Begins the painter on device(); false when the file or the printer
    // could not be started.
    bool begin(QPainter &painter);
    // Ends the painter without finishing the document: what was written
    // goes nowhere (a PDF file is left for finish() to refuse, a printer's
    // job is never sent).
    void drop(QPainter &painter);
    enum class Ending { Finished, Stopped, Failed };
    // Ends the painter, finishing the document. goOn is asked before, then
    // before each write of the document's end, and once more before its
    // text is completed (the event loop may turn there); once it answers
    // false not another byte is written, goOn is not asked again, and the
    // document is dropped (Stopped). Failed when the finishing could not
    // write the document.
    //
    // A stop in the middle of the writer's work is told to whenStopped at
    // once, before end() returns: the writer still goes over the faces it
    // has not written (in memory, writing nothing), and meanwhile is called
    // at each of them, a moment for the program to answer.
    Ending end(QPainter &painter, const std::function<bool()> &goOn, const std::function<void()> &whenStopped = {},
               const std::function<void()> &meanwhile = {});

    // Called once the painter has ended: true when the whole PDF is in
    // place (or the printer prints on paper); false with the reason
    // otherwise, the file at the target left as it was.
    bool finish(QString *error);

    // The faces embedded in the PDFs written through device() so far: each
    // face's font file is counted as it is written.
    static quint64 facesEmbedded();

private:
    struct Writer;
    // Ends the painter, leaving the document as it stands.
    void endWithoutFinishing(QPainter &painter);
    // Ends the painter, finishing the document, and unless goOn then
    // answers false completes the text of its faces (PdfGlyphCharacters);
    // false when the document could not be written or was stopped.
    bool finishDocument(QPainter &painter, const std::function<bool()> &goOn);

    QPrinter &mPrinter;
    QString mTarget;
    std::unique_ptr<QTemporaryDir> mFolder;
    std::unique_ptr<Writer> mWriter;
};

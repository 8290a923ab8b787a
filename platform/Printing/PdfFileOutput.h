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
// document's end) runs on a thread of its own while the main thread asks
// the print's pace, so the program goes on answering; once stopped it
// writes nothing more and end() returns at once, the thread going on over
// the faces left, writing nothing. On paper the printer's own job is ended
// in place, as it always was.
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
    // Held until the document's end is done with the faces, released on
    // the main thread: what the writer reads while it embeds them (the
    // print's face registrations).
    void keepWhileFinished(std::shared_ptr<void> held) { mHeld = std::move(held); }
    enum class Ending { Finished, Stopped, Failed };
    // Ends the painter, finishing the document. goOn is asked before, then
    // while the document's end runs (as below), and once more before its
    // text is completed (the event loop may turn there); once it answers
    // false not another byte is written, goOn is not asked again, and the
    // document is dropped (Stopped). Failed when the finishing could not
    // write the document.
    //
    // For a file on the main thread, the document's end runs on a thread
    // of its own, the painter and the writer handed to it; goOn is asked as
    // the faces are written and at least every few tens of milliseconds
    // (the event loop turns meanwhile, user input left to goOn as while the
    // pages are drawn). A stop is told to whenStopped and end() returns at
    // once, the painter taken: the thread goes on over the faces it has not
    // written, writing nothing, and what it used is let go on the main
    // thread when it ends.
    //
    // A document with text in a face made for the device (a QFont, which
    // the program's windows may draw with too), or without an application,
    // is finished on the calling thread: goOn is then asked before each
    // write, and a stop in the middle of the writer's work is told to
    // whenStopped at once, before end() returns, the writer still going
    // over the faces it has not written and meanwhile called at each.
    Ending end(std::unique_ptr<QPainter> &painter, const std::function<bool()> &goOn,
               const std::function<void()> &whenStopped = {}, const std::function<void()> &meanwhile = {});

    // The documents whose end still runs on a thread of their own, stopped
    // ones included.
    static int documentsBeingFinished();
    // Turns the event loop (user input left waiting) until no document is
    // finished on a thread of its own, a minute at most or until goOn
    // answers false: a print must not draw with the faces such a thread
    // reads. False if one still is.
    static bool waitForFinishedDocuments(const std::function<bool()> &goOn = {});
    // For tests: called on the thread finishing a document after each face
    // it writes, with the faces it has written.
    static void setWhenFaceWrittenOnThread(std::function<void(int)> told);

    // Called once the painter has ended: true when the whole PDF is in
    // place (or the printer prints on paper); false with the reason
    // otherwise, the file at the target left as it was.
    bool finish(QString *error);

    // The faces embedded in the PDFs written through device() so far: each
    // face's font file is counted as it is written.
    static quint64 facesEmbedded();

    struct Finishing;

private:
    struct Writer;
    // Whether end() runs on a thread of its own.
    bool finishesOnAThread() const;
    Ending endOnAThread(std::unique_ptr<QPainter> &painter, const std::function<bool()> &goOn,
                        const std::function<void()> &whenStopped);
    // Once the writer has ended the document: the text completed.
    bool completeDocument(const std::function<bool()> &goOn);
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
    std::shared_ptr<void> mHeld;
};

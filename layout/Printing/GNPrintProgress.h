#pragma once

// What a print job tells while it draws its pages, and how it learns that
// the user wants it to stop. The page loop tells it of each page, and the
// fields of each item they draw and each line of a long sample (through
// LongWork), so a stop is seen within an item, not only between pages.
class GNPrintProgress
{
public:
    virtual ~GNPrintProgress() = default;
    // Page `page` (from 1) of `pages` is about to be drawn.
    virtual void printingPage(int page, int pages) = 0;
    // An item of the page has been drawn: a moment for the window to stay
    // alive. Answers whether the job goes on.
    virtual bool itemDone() { return !cancelRequested(); }
    // Every page is drawn; the document is being finished (the faces it
    // printed embedded), which may take a while and can still be stopped.
    virtual void finishingDocument() {}
    // Whether the job is to stop.
    virtual bool cancelRequested() = 0;
    // The job was stopped and prints nothing: told as soon as that is
    // known, before finished(), which a stop while the document is finished
    // also tells at once, though the print's leftover work (the faces the
    // PDF writer still goes over, writing nothing) runs on a while after.
    virtual void cancelled() {}
    // The job is over, printed, stopped or failed.
    virtual void finished() = 0;
};

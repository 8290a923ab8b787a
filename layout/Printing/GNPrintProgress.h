#pragma once

// What a print job tells while it draws its pages, and how it learns that
// the user wants it to stop. The page loop asks it before each page and
// after it; a job started from a script has none.
class GNPrintProgress
{
public:
    virtual ~GNPrintProgress() = default;
    // Page `page` (from 1) of `pages` is about to be drawn.
    virtual void printingPage(int page, int pages) = 0;
    // Whether the job is to stop after the page just drawn.
    virtual bool cancelRequested() = 0;
    // The job is over, printed, stopped or failed.
    virtual void finished() = 0;
};

#pragma once

#include <QString>

// What long work on the main thread tells the user as it goes: a label for
// the kind of work, a determinate bar, and a status line for the current
// item. The catalog's progress sheet implements it; model code that reports
// progress (the font clean-up) takes it, so it needs no window.
class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;
    virtual void setProgressTypeLabelField(const QString &text) = 0;
    virtual void updateStatusField(const QString &text) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void updateProgressBar(int value) = 0;
};

#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QTextBrowser;

// A program's user guide in a window of its own: a Markdown or HTML file
// (a resource path works) shown in a text browser, so the guide needs no
// other program. Links to the web open in the desktop's browser. One window
// per guide; asking for a guide that is shown brings its window forward.
class HelpWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Shows the guide at that path under the title given, making its window
    // at the first call; the window lives until it is closed.
    static HelpWindow *showGuide(const QString &path, const QString &title);
    // The window showing that guide; null when none is open.
    static HelpWindow *windowForGuide(const QString &path);

    QTextBrowser *browser() const { return mBrowser; }
    const QString &guidePath() const { return mGuidePath; }

private:
    HelpWindow(const QString &path, const QString &title);

    QString mGuidePath;
    QTextBrowser *mBrowser = nullptr;
};

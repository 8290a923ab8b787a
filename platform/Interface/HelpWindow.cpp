/*
 * Shows guides in windows found again through a table keyed by path. showGuide looks a path up,
 * builds a window if none is alive, and brings it forward; the window deletes itself on closing,
 * which empties its table entry. The key is the path text as given, so two spellings of one file
 * get two windows.
 */
#include "platform/Interface/HelpWindow.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QKeySequence>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>

static void initHelpResources()
{
    // The macro declares a function, so it has to be used outside any namespace.
    Q_INIT_RESOURCE(GNHelp);
}

namespace {

QHash<QString, QPointer<HelpWindow>> &openGuides()
{
    // A QPointer turns null when its window is deleted, so a closed guide's entry stays but reads
    // as no window.
    static QHash<QString, QPointer<HelpWindow>> guides;
    return guides;
}

QUrl urlForPath(const QString &path)
{
    // QUrl needs the qrc scheme for resources: ":/a.md" becomes "qrc:/a.md".
    return path.startsWith(QLatin1String(":/")) ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
}

} // namespace

HelpWindow *HelpWindow::windowForGuide(const QString &path)
{
    return openGuides().value(path);
}

HelpWindow *HelpWindow::showGuide(const QString &path, const QString &title)
{
    initHelpResources();
    // The lookup inserts a null entry for a new path, and the reference lets the new window be
    // stored straight into it.
    QPointer<HelpWindow> &window = openGuides()[path];
    if (!window)
        window = new HelpWindow(path, title);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow::HelpWindow(const QString &path, const QString &title)
    : QMainWindow(nullptr)
    , mGuidePath(path)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(title);

    mBrowser = new QTextBrowser(this);
    mBrowser->setObjectName(QStringLiteral("guideBrowser"));
    mBrowser->setOpenExternalLinks(true);
    mBrowser->document()->setDocumentMargin(fontMetrics().height());
    const bool markdown = path.endsWith(QLatin1String(".md"), Qt::CaseInsensitive);
    if (QFile::exists(path)) {
        mBrowser->setSource(urlForPath(path),
                            markdown ? QTextDocument::MarkdownResource : QTextDocument::HtmlResource);
    } else {
        mBrowser->setPlainText(tr("The guide “%1” is missing from this copy of the program.").arg(path));
    }
    setCentralWidget(mBrowser);

    auto *navigation = addToolBar(tr("Navigation"));
    navigation->setObjectName(QStringLiteral("guideNavigation"));
    navigation->setMovable(false);
    // Hidden so that the window's context menu offers no way to remove the toolbar.
    navigation->toggleViewAction()->setVisible(false);
    QAction *back = navigation->addAction(tr("Back"), mBrowser, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    // The signal comes only with navigation, so the starting state is set by hand.
    back->setEnabled(false);
    connect(mBrowser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QAction *home = navigation->addAction(tr("Contents"), mBrowser, &QTextBrowser::home);
    home->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    auto *close = new QAction(tr("Close"), this);
    close->setShortcuts({QKeySequence::Close, QKeySequence(Qt::Key_Escape)});
    connect(close, &QAction::triggered, this, &QWidget::close);
    // The action has no button; adding it to the window is what makes its shortcuts work.
    addAction(close);

    // About 75 characters wide and as tall as most screens allow.
    const QFontMetrics metrics = mBrowser->fontMetrics();
    QSize size(metrics.averageCharWidth() * 80 + 2 * metrics.height(), metrics.height() * 42);
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableSize() * 0.9);
    resize(size);
}

/*
 * Filters drags down to local file paths and forces the copy action; dropAsCopy runs acceptCopy
 * first and reaches the model only if that accepted the event.
 */
#include "GNFileDrop.h"

#include <QAbstractItemModel>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QStringList GNFileDrop::localPaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(QFileInfo(url.toLocalFile()).absoluteFilePath());
    return paths;
}

void GNFileDrop::acceptCopy(QDropEvent *event)
{
    // A source that does not offer copying is refused, even when it carries files.
    if (localPaths(event->mimeData()).isEmpty() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool GNFileDrop::dropAsCopy(QDropEvent *event, QAbstractItemModel *model, const QModelIndex &target)
{
    acceptCopy(event);
    if (!event->isAccepted() || !model)
        return false;
    // Row and column -1 tell the model that the drop landed on target itself, not between its
    // children.
    if (!model->dropMimeData(event->mimeData(), Qt::CopyAction, -1, -1, target)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

#pragma once

#include <QStringList>

class QAbstractItemModel;
class QDropEvent;
class QMimeData;
class QModelIndex;

// Files and folders dragged from the desktop's file manager onto the set
// tree or the font list. They arrive as local file URLs ("text/uri-list")
// and are always taken as a copy, whatever the file manager proposes: a
// drop accepted as a move would let it delete the files.
class GNFileDrop
{
public:
    // The local file paths the drag carries.
    static QStringList localPaths(const QMimeData *data);
    // Accepts a drag that carries local files, as a copy.
    static void acceptCopy(QDropEvent *event);
    // Hands the drop to the model as a copy on target; false when the model
    // took nothing.
    static bool dropAsCopy(QDropEvent *event, QAbstractItemModel *model, const QModelIndex &target);
};

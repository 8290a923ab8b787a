#pragma once

#include <QString>
#include <QStringList>

// A list told in an alert (files left out, pictures left out, fonts shown in
// another face): the alert's text names the first few items, so that it
// fits on the screen however long the list is, and its details hold them
// all when there are more.
class AlertList
{
public:
    static constexpr qsizetype kNamed = 10;

    // The first kNamed items, each on a line of its own after prefix, then
    // a line telling how many more the details hold.
    static QString named(const QStringList &items, const QString &prefix = {});
    // Whether the alert's text leaves some of the items to its details.
    static bool leavesSomeToDetails(const QStringList &items) { return items.size() > kNamed; }
};

/*
 * Names at most kNamed items: of 12, ten get a line each and an eleventh line counts 2 more.
 */
#include "platform/Interface/AlertList.h"

QString AlertList::named(const QStringList &items, const QString &prefix)
{
    QStringList lines;
    for (qsizetype i = 0; i < qMin(items.size(), kNamed); ++i)
        lines << prefix + items.at(i);
    if (leavesSomeToDetails(items))
        lines << QStringLiteral("\u2026 and %1 more (see the details)").arg(items.size() - kNamed);
    return lines.join(QLatin1Char('\n'));
}

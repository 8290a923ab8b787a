#pragma once

#include <QString>
#include <QVariant>

// The reason a reader or writer gave up: the first failure is kept, later
// ones (caused by it) are dropped.
struct FirstError
{
    QString reason;

    bool fail(const QString &why)
    {
        if (reason.isEmpty())
            reason = why;
        return false;
    }
    bool failed() const { return !reason.isEmpty(); }

    // The name of what a QVariant holds, for "cannot write a value of type".
    static QString typeName(const QVariant &value)
    {
        const char *name = value.metaType().name();
        return QString::fromLatin1(name ? name : "none");
    }
};

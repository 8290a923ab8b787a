/*
 * Builds exceptions that carry their message and call stack from construction, and throws them by
 * two routes: raiseAssertion() logs a warning with the file and line first, raise() throws without
 * logging.
 */
#include "platform/Foundation/PlatformException.h"

#include <QDebug>

#include <execinfo.h>

PlatformException::PlatformException(QString name, QString reason, QString file, int line)
    : mName(std::move(name)), mReason(std::move(reason)), mFile(std::move(file)), mLine(line)
{
    mWhat = (mName + QStringLiteral(": ") + mReason).toUtf8();
    // Recorded here, while the stack is still the one that raised it.
    void *frames[kMaxRecordedFrames];
    // Returns how many frames were filled, at most kMaxRecordedFrames; on a deeper stack the
    // outermost callers are left out.
    const int count = backtrace(frames, kMaxRecordedFrames);
    mCallStack.reserve(count);
    for (int i = 0; i < count; ++i)
        mCallStack.append(reinterpret_cast<quintptr>(frames[i]));
}

void PlatformException::raiseAssertion(const char *condition, const char *file, int line,
                                       const QString &description)
{
    // A description replaces the condition text altogether; with none, a condition x > 0 gives
    // "Invalid parameter not satisfying: x > 0".
    QString reason = description.isEmpty()
        ? QStringLiteral("Invalid parameter not satisfying: %1").arg(QString::fromUtf8(condition))
        : description;
    const QString where = QString::fromUtf8(file);
    qWarning().noquote() << "*** Assertion failure in" << where + QLatin1Char(':') + QString::number(line)
                         << "-" << reason;
    throw PlatformException(InvalidArgumentException, reason, where, line);
}

void PlatformException::raise(const QString &name, const QString &reason)
{
    throw PlatformException(name, reason);
}

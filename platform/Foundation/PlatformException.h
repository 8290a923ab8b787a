#pragma once

#include <QList>
#include <QString>
#include <exception>

// The exception the application framework raises: a name (the kind of
// failure), a reason, and where it was raised. Lifecycle, import, load and
// drawing code catches exactly this type and drops it, so one bad font or
// field does not stop the rest.
class PlatformException : public std::exception
{
public:
    static inline const QString InvalidArgumentException = QStringLiteral("NSInvalidArgumentException");
    static inline const QString InternalInconsistencyException = QStringLiteral("NSInternalInconsistencyException");
    static inline const QString RangeException = QStringLiteral("NSRangeException");

    PlatformException(QString name, QString reason, QString file = {}, int line = 0);

    const QString &name() const { return mName; }
    const QString &reason() const { return mReason; }
    const QString &file() const { return mFile; }
    int line() const { return mLine; }

    const char *what() const noexcept override { return mWhat.constData(); }

    // The return addresses of the call stack where the exception was made,
    // innermost first (the platform records them for every exception).
    const QList<quintptr> &callStackReturnAddresses() const { return mCallStack; }

    // Raises a parameter-check failure. With no description the standard
    // "Invalid parameter not satisfying: %s" text is used with the condition.
    [[noreturn]] static void raiseAssertion(const char *condition, const char *file, int line,
                                            const QString &description = {});

    [[noreturn]] static void raise(const QString &name, const QString &reason);

private:
    static constexpr int kMaxRecordedFrames = 64;

    QString mName;
    QString mReason;
    QString mFile;
    int mLine = 0;
    QByteArray mWhat;
    QList<quintptr> mCallStack;
};

// Parameter check: raises PlatformException with the standard text, the
// source file and the line when the condition does not hold.
#define GN_PARAMETER_ASSERT(condition)                                                        \
    do {                                                                                      \
        if (!(condition))                                                                     \
            PlatformException::raiseAssertion(#condition, __FILE__, __LINE__);                 \
    } while (0)

// The same with a description of the caller's own.
#define GN_ASSERT_DESCRIPTION(condition, description)                                         \
    do {                                                                                      \
        if (!(condition))                                                                     \
            PlatformException::raiseAssertion(#condition, __FILE__, __LINE__, (description)); \
    } while (0)

#pragma once

#include <QString>
#include <utility>

// What is told of an exception caught where no particular one was
// expected (an event handler, a print): its kind, as the exception report
// names it, and its reason.
//
//   try { ... } catch (...) { const CaughtException caught = CaughtException::current(); ... }
class CaughtException
{
public:
    // The exception being handled; only within a catch block.
    static CaughtException current();

    // The platform's exception's name ("NSRangeException"), a C++
    // exception's type ("std::bad_alloc"), or "unknown exception".
    const QString &name() const { return mName; }
    // The platform's exception's reason or a C++ exception's message;
    // "not enough memory" where memory ran out; empty for an unknown one.
    const QString &reason() const { return mReason; }
    // "name: reason", or the name alone without a reason.
    QString text() const;

private:
    CaughtException(QString name, QString reason) : mName(std::move(name)), mReason(std::move(reason)) {}

    QString mName;
    QString mReason;
};

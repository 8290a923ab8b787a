#pragma once

#include <QString>
#include <QVariant>

// Reads the values scripts send into the types the model wants. Each reader
// throws ScriptException with -1700 (can't coerce) when the value cannot be
// made into the type: property setters and command handlers call them on
// the raw value and let the error go back to the script.
//
// Numbers written as text are read in the C locale ("12", "-3", "0.5").
class ScriptCoercion
{
public:
    // Text as is; a number becomes its text. Lists, objects and nil are
    // refused.
    static QString toText(const QVariant &value);
    // An integer, a real with no fraction, or a text holding an integer.
    static qint64 toInteger(const QVariant &value);
    // The same, within the range of int.
    static int toInt(const QVariant &value);
    // Any number, or a text holding one.
    static double toReal(const QVariant &value);
    // A boolean, the integers 0 and 1, or the texts "true"/"false" and
    // "yes"/"no" (any case).
    static bool toBoolean(const QVariant &value);
    // A four-character code ('left', 'top '): a text of exactly four
    // characters in the range 0x20 to 0x7E, or a number in 32 bits.
    static quint32 toFourCharCode(const QVariant &value);
    // A code's four characters.
    static QString fourCharCodeText(quint32 code);

    // A short description of a value for error messages: "the text \"abc\"",
    // "a list", "nothing".
    static QString describe(const QVariant &value);

    static bool isNumber(const QVariant &value);

private:
    [[noreturn]] static void fail(const QVariant &value, const char *into);
};

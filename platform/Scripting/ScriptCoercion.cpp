/*
 * Converts the loosely typed values of scripts into strict C++ types, and packs four-character
 * codes to and from 32-bit numbers. The readers test a value's exact stored type first, through
 * isNumber, isText and isReal, and convert only what passes, so QVariant's own lenient conversions
 * do not decide what is accepted. A value that no branch takes ends in fail, which words the error
 * with describe and throws. toInt builds on toInteger and adds a narrower range.
 */
#include "platform/Scripting/ScriptCoercion.h"

#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"
#include "platform/Scripting/ScriptableObject.h"

#include <QLocale>
#include <cmath>
#include <limits>

bool ScriptCoercion::isNumber(const QVariant &value)
{
    // Bool is left out on purpose of the result: true is not a number here, so toInteger and
    // toText refuse it, and toBoolean has to test for it separately.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

namespace {

bool isText(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QString>();
}

bool isReal(const QVariant &value)
{
    return value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float;
}

} // namespace

QString ScriptCoercion::toText(const QVariant &value)
{
    if (isText(value))
        return value.toString();
    // 17 significant digits are enough to read the same double back; 0.1 becomes
    // "0.10000000000000001" and 2.0 becomes "2".
    if (isReal(value))
        return QLocale::c().toString(value.toDouble(), 'g', 17);
    if (isNumber(value))
        return value.toString();
    fail(value, "text");
}

qint64 ScriptCoercion::toInteger(const QVariant &value)
{
    if (isReal(value)) {
        const double d = value.toDouble();
        // The bound lies below 2^63 (about 9.22e18), so the cast cannot overflow. 3.0 gives 3,
        // while 2.5, NaN and infinity go on to fail.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18)
            return qint64(d);
        fail(value, "an integer");
    }
    if (value.metaType().id() == QMetaType::ULongLong || value.metaType().id() == QMetaType::ULong) {
        const quint64 u = value.toULongLong();
        // Checked while still unsigned, since a value above the signed maximum would turn negative
        // in the cast.
        if (u <= quint64(std::numeric_limits<qint64>::max()))
            return qint64(u);
        fail(value, "an integer");
    }
    if (isNumber(value))
        return value.toLongLong();
    if (isText(value)) {
        bool ok = false;
        // Text must hold a plain integer: " 12 " gives 12, but "1.0" is refused although the real
        // 1.0 is accepted above.
        const qint64 n = QLocale::c().toLongLong(value.toString().trimmed(), &ok);
        if (ok)
            return n;
    }
    fail(value, "an integer");
}

int ScriptCoercion::toInt(const QVariant &value)
{
    const qint64 n = toInteger(value);
    // The range is tested in 64 bits before narrowing, so 2147483648 throws instead of wrapping to
    // a negative int.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        fail(value, "an integer in 32 bits");
    return int(n);
}

double ScriptCoercion::toReal(const QVariant &value)
{
    // Integers beyond 2^53 may be rounded to the nearest double.
    if (isNumber(value))
        return value.toDouble();
    if (isText(value)) {
        bool ok = false;
        const double d = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        if (ok)
            return d;
    }
    fail(value, "a number");
}

bool ScriptCoercion::toBoolean(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    // Reals are excluded, so 1.0 is refused here although toInteger takes it. Integers other than
    // 0 and 1 drop through to fail.
    if (isNumber(value) && !isReal(value)) {
        const qint64 n = value.toLongLong();
        if (n == 0 || n == 1)
            return n == 1;
    }
    if (isText(value)) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("yes"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("no"))
            return false;
    }
    fail(value, "a boolean");
}

quint32 ScriptCoercion::toFourCharCode(const QVariant &value)
{
    if (isText(value)) {
        const QString text = value.toString();
        if (text.size() == 4) {
            quint32 code = 0;
            bool ok = true;
            // Each character pushes the earlier ones up by 8 bits, so the first ends in the top
            // byte: "left" gives 0x6C656674.
            for (QChar c : text) {
                ok = ok && c.unicode() >= 0x20 && c.unicode() <= 0x7E;
                code = (code << 8) | (c.unicode() & 0xFF);
            }
            if (ok)
                return code;
        }
        // Text is not retried as a number: "1234" is the code 0x31323334, and "12" fails.
        fail(value, "a four-character code");
    }
    const int type = value.metaType().id();
    // Unsigned 64-bit values need their own test. Read as signed, 2^64 - 1 would become -1 and
    // pass the range check below.
    if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
        if (value.toULongLong() <= std::numeric_limits<quint32>::max())
            return quint32(value.toULongLong());
    } else if (isNumber(value) && !isReal(value)) {
        // Negative numbers are codes whose top bit is set.
        const qint64 n = value.toLongLong();
        // One code may come in signed or unsigned form: -1 and 4294967295 both give 0xFFFFFFFF.
        if (n >= std::numeric_limits<qint32>::min() && n <= qint64(std::numeric_limits<quint32>::max()))
            return quint32(n);
    }
    fail(value, "a four-character code");
}

QString ScriptCoercion::fourCharCodeText(quint32 code)
{
    QString text;
    // Takes the top byte first, undoing the packing in toFourCharCode.
    for (int shift = 24; shift >= 0; shift -= 8)
        text.append(QChar(char16_t((code >> shift) & 0xFF)));
    return text;
}

QString ScriptCoercion::describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("nothing");
    if (isText(value))
        return QStringLiteral("the text \"%1\"").arg(value.toString());
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // toText cannot fail for a value that passed isNumber, so describe does not loop back into
    // itself through fail.
    if (isNumber(value))
        return QStringLiteral("the number %1").arg(toText(value));
    if (value.metaType() == QMetaType::fromType<QVariantList>()
        || value.metaType() == QMetaType::fromType<QStringList>())
        return QStringLiteral("a list");
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return QStringLiteral("a record");
    if (const ScriptableObjectPtr object = ScriptableObject::objectFromValue(value))
        return QStringLiteral("a %1").arg(object->className());
    return QStringLiteral("a value of type %1").arg(QString::fromLatin1(value.metaType().name()));
}

void ScriptCoercion::fail(const QVariant &value, const char *into)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside the script's own text
    // is left alone.
    throw ScriptException(ScriptErrorNumber::CantCoerce,
                          QStringLiteral("Can't make %1 into %2.").arg(describe(value), QString::fromLatin1(into)));
}

#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <optional>

// The value forms of layout property lists, written and read the same way by
// the field base, every field kind, layers and guides:
//   flags    "YES" / "NO"
//   numbers  text made with "%d" (integers) or "%f" (floats), C locale
//   colours  data holding a colour archived by SequentialArchiver
//   bounds   the rectangle text "{{x, y}, {w, h}}"
// A layout document may come from anyone, so a reader answers nothing for a
// value of the wrong form (a number that is data, a colour that is not a
// colour record, bounds that are not a rectangle text); the caller then
// leaves that setting as it is.
namespace LayoutPropertyListValues {

QString flagText(bool flag);
QString integerText(qint64 value);
QString realText(double value);
QByteArray colorData(const QColor &color);

// A flag: YES exactly when the text is "YES"; nothing unless it is a text.
std::optional<bool> readFlag(const QVariantMap &plist, const char *key);
// An integer: a number, or a text's leading decimal integer (0 without one).
std::optional<qint32> readInteger(const QVariantMap &plist, const char *key);
// A float: a number, or a text's leading decimal number (0 without one);
// nothing when it is not finite.
std::optional<float> readReal(const QVariantMap &plist, const char *key);
// A colour: data that is exactly one colour record.
std::optional<QColor> readColor(const QVariantMap &plist, const char *key);
std::optional<QRectF> readRect(const QVariantMap &plist, const char *key);
std::optional<QString> readText(const QVariantMap &plist, const char *key);
// An integer from any property-list value: a number's value (clamped to 32
// bits), a text's leading decimal integer (blanks skipped, optional sign, 0
// without digits), 0 for anything else.
qint32 integerValue(const QVariant &value);
// Whether the value is a property-list number (integer, real or boolean).
bool isNumber(const QVariant &value);
// A float truncated to an unsigned integer (negative and huge values give 0).
unsigned unsignedFromReal(float value);

} // namespace LayoutPropertyListValues

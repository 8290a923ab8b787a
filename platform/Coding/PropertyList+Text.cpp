// The old-style text form of property lists:
//
//   dictionary  { key = value; key = value; }
//   array       ( value, value )          a comma may follow the last value
//   data        <0a0b0c0d 0e0f>          hex digits, blanks anywhere between
//   string      "quoted" or 'quoted', or unquoted: letters, digits, _$/:.-
//
// Quoted strings take the escapes \a \b \f \n \r \t \v \" \' \\, \Uxxxx
// (one to four hex digits, a UTF-16 code unit), and \ooo (one to three octal
// digits, that code); any other escaped character stands for itself.
// Comments are /* ... */ and // to the end of the line. The text is UTF-8,
// or UTF-16 when it starts with a byte-order mark.
#include "platform/Coding/FirstError.h"
#include "platform/Coding/PropertyList.h"

#include <QDateTime>
#include <QStringDecoder>

#include <cmath>

namespace {

// Reads the text form of property lists into QVariants and writes QVariants back as text.
// TextParser first decodes the whole input to UTF-16, then descends recursively from parseValue
// with mPos as the shared cursor; an invalid QVariant or empty optional means failure, and the
// first error stops the parse. TextWriter walks a value by its kind and appends to mOut. The
// reader yields dictionaries, arrays, data and strings only, so numbers, booleans and dates that
// were written come back as strings. Writer and reader share this character test, which decides
// when a string needs quotes.
bool isUnquotedChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
        || c == u'$' || c == u'/' || c == u':' || c == u'.' || c == u'-';
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

class TextParser
{
public:
    // Runs one parse; text, position and error are not reset, so a parser is used once. The
    // position reported is where the cursor stood at the failure, counted from 0 in UTF-16 units
    // after any byte-order mark. On success errorString is left untouched.
    QVariant parse(QByteArrayView data, QString *errorString)
    {
        QVariant result = parseAll(data);
        if (!mError.isEmpty()) {
            if (errorString)
                *errorString = QStringLiteral("text: %1 at character %2").arg(mError).arg(mPos);
            return {};
        }
        return result;
    }

private:
    QVariant fail(const QString &reason)
    {
        // Callers return at once after a failure and leave mPos alone, because parse() reports it.
        if (mError.isEmpty())
            mError = reason;
        return {};
    }

    bool decode(QByteArrayView data)
    {
        QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
        if (data.startsWith("\xFE\xFF")) {
            encoding = QStringDecoder::Utf16BE;
            data = data.sliced(2);
        } else if (data.startsWith("\xFF\xFE")) {
            encoding = QStringDecoder::Utf16LE;
            data = data.sliced(2);
        } else if (data.startsWith("\xEF\xBB\xBF")) {
            data = data.sliced(3);
        }
        // Stateless makes a sequence cut off at the end of the input an error instead of something
        // kept for a next call. The mark was removed above, so ConvertInitialBom keeps the decoder
        // from dropping a second U+FEFF, which is then text.
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        mText = decoder.decode(data);
        if (decoder.hasError()) {
            fail(QStringLiteral("the text is not valid UTF-8 or UTF-16"));
            return false;
        }
        return true;
    }

    QVariant parseAll(QByteArrayView data)
    {
        if (!decode(data))
            return {};
        if (!skipSpace())
            return {};
        if (atEnd())
            return fail(QStringLiteral("empty property list"));
        QVariant value = parseValue(1);
        if (!value.isValid())
            return {};
        if (!skipSpace())
            return {};
        // One value makes up the whole text; only blanks and comments may follow it.
        if (!atEnd())
            return fail(QStringLiteral("unexpected text after the value"));
        return value;
    }

    bool atEnd() const { return mPos >= mText.size(); }
    char16_t peek(qsizetype ahead = 0) const
    {
        // Past the end this gives a NUL, but the text may contain a real NUL as well, so callers
        // use atEnd() to tell the two apart.
        return mPos + ahead < mText.size() ? mText[mPos + ahead].unicode() : u'\0';
    }

    // Skips white space and comments; false on an unterminated comment.
    bool skipSpace()
    {
        while (!atEnd()) {
            const char16_t c = peek();
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v') {
                ++mPos;
            } else if (c == u'/' && peek(1) == u'/') {
                // Stops in front of the line break, which the next round skips as white space.
                while (!atEnd() && peek() != u'\n' && peek() != u'\r')
                    ++mPos;
            } else if (c == u'/' && peek(1) == u'*') {
                const qsizetype end = mText.indexOf(QLatin1String("*/"), mPos + 2);
                if (end < 0) {
                    fail(QStringLiteral("unterminated comment"));
                    return false;
                }
                mPos = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // Skips blanks in front of the wanted character but not behind it, so a caller that goes on to
    // parseValue has to skip those itself.
    bool expect(char16_t c, const char *what)
    {
        if (!skipSpace())
            return false;
        if (peek() != c || atEnd()) {
            fail(QStringLiteral("expected %1").arg(QLatin1String(what)));
            return false;
        }
        ++mPos;
        return true;
    }

    // Expects the cursor on the first character of the value, with blanks already skipped.
    // Anything that opens no container or data is taken as a string, and parseString also reports
    // the end of the text.
    QVariant parseValue(int depth)
    {
        if (depth > PropertyList::kMaxDepth)
            return fail(QStringLiteral("nested too deeply"));
        switch (peek()) {
        case u'{':
            return parseDictionary(depth);
        case u'(':
            return parseArray(depth);
        case u'<':
            return parseData();
        default:
            break;
        }
        auto text = parseString();
        if (!text)
            return {};
        // An empty string still makes a valid QVariant, so "" is not mistaken for a failure.
        return QVariant(*text);
    }

    std::optional<QString> parseString()
    {
        const char16_t c = peek();
        if (atEnd()) {
            fail(QStringLiteral("unexpected end of text"));
            return std::nullopt;
        }
        if (c == u'"' || c == u'\'')
            return parseQuoted(c);
        const qsizetype start = mPos;
        // Slashes belong to unquoted strings, so comments are recognised only between tokens: a//b
        // is one string of four characters.
        while (!atEnd() && isUnquotedChar(peek()))
            ++mPos;
        // Nothing was consumed, so the error position is that of the offending character.
        if (mPos == start) {
            fail(QStringLiteral("unexpected character '%1'").arg(QChar(c)));
            return std::nullopt;
        }
        return mText.mid(start, mPos - start);
    }

    // Reads up to the same kind of quote that opened the string; the other kind is ordinary text,
    // as are raw line breaks. Running out of text, even right after a backslash, ends in the error
    // at the bottom.
    std::optional<QString> parseQuoted(char16_t quote)
    {
        ++mPos;
        QString out;
        while (!atEnd()) {
            const char16_t c = peek();
            ++mPos;
            if (c == quote)
                return out;
            if (c != u'\\') {
                out += QChar(c);
                continue;
            }
            if (atEnd())
                break;
            const char16_t e = peek();
            ++mPos;
            switch (e) {
            case u'a': out += QChar(u'\a'); break;
            case u'b': out += QChar(u'\b'); break;
            case u'f': out += QChar(u'\f'); break;
            case u'n': out += QChar(u'\n'); break;
            case u'r': out += QChar(u'\r'); break;
            case u't': out += QChar(u'\t'); break;
            case u'v': out += QChar(u'\v'); break;
            case u'U':
            case u'u': {
                int value = 0;
                int digits = 0;
                // Takes four digits at most and stops early at anything else: \U41g gives "A" and
                // then "g". A character beyond U+FFFF takes two escapes, one for each surrogate.
                while (digits < 4 && hexValue(peek()) >= 0 && !atEnd()) {
                    value = value * 16 + hexValue(peek());
                    ++mPos;
                    ++digits;
                }
                if (digits == 0) {
                    fail(QStringLiteral("\\U without hex digits"));
                    return std::nullopt;
                }
                out += QChar(char16_t(value));
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    int value = e - u'0';
                    // The first digit is already in value, so at most two more follow: \101 gives
                    // 1, then 8, then 65, which is "A".
                    for (int digits = 1; digits < 3 && peek() >= u'0' && peek() <= u'7' && !atEnd(); ++digits) {
                        value = value * 8 + (peek() - u'0');
                        ++mPos;
                    }
                    out += QChar(char16_t(value));
                } else {
                    // Covers the quotes and the backslash too, which need no case of their own.
                    out += QChar(e);
                }
            }
        }
        fail(QStringLiteral("unterminated string"));
        return std::nullopt;
    }

    QVariant parseData()
    {
        ++mPos; // '<'
        QByteArray bytes;
        // Holds the first digit of a pair, or -1 when none is waiting. The digits of a pair may be
        // apart: <4 8 69> gives the bytes 48 and 69.
        int high = -1;
        for (;;) {
            // Because this skips comments as well as blanks, both may stand between digits.
            if (!skipSpace())
                return {};
            if (atEnd())
                return fail(QStringLiteral("unterminated data"));
            const char16_t c = peek();
            ++mPos;
            if (c == u'>')
                break;
            const int v = hexValue(c);
            if (v < 0)
                return fail(QStringLiteral("bad character in data"));
            if (high < 0) {
                high = v;
            } else {
                bytes.append(char(high * 16 + v));
                high = -1;
            }
        }
        if (high >= 0)
            return fail(QStringLiteral("odd number of hex digits in data"));
        return QVariant(bytes);
    }

    QVariant parseArray(int depth)
    {
        ++mPos; // '('
        QVariantList list;
        for (;;) {
            if (!skipSpace())
                return {};
            // Reached at the start and again after each comma, which is why both "()" and a comma
            // after the last value are accepted. In "(,)" the comma itself is refused by
            // parseValue.
            if (peek() == u')' && !atEnd()) {
                ++mPos;
                return list;
            }
            QVariant value = parseValue(depth + 1);
            if (!value.isValid())
                return {};
            list.append(value);
            if (!skipSpace())
                return {};
            if (peek() == u',' && !atEnd()) {
                ++mPos;
                continue;
            }
            if (peek() == u')' && !atEnd()) {
                ++mPos;
                return list;
            }
            return fail(atEnd() ? QStringLiteral("unterminated array") : QStringLiteral("expected ',' or ')'"));
        }
    }

    QVariant parseDictionary(int depth)
    {
        ++mPos; // '{'
        QVariantMap map;
        for (;;) {
            if (!skipSpace())
                return {};
            if (atEnd())
                return fail(QStringLiteral("unterminated dictionary"));
            // Tested where a key would start, so the semicolon after the last value is required,
            // unlike the last comma in an array.
            if (peek() == u'}') {
                ++mPos;
                return map;
            }
            auto key = parseString();
            if (!key)
                return {};
            if (!expect(u'=', "'='") || !skipSpace())
                return {};
            QVariant value = parseValue(depth + 1);
            if (!value.isValid())
                return {};
            if (!expect(u';', "';'"))
                return {};
            // A key that occurs again replaces the earlier value.
            map.insert(*key, value);
        }
    }

    QString mText;
    qsizetype mPos = 0;
    QString mError;
};

bool needsQuotes(const QString &text)
{
    // Unquoted, a leading "//" would be read as a comment.
    if (text.isEmpty() || text.startsWith(QLatin1String("//")))
        return true;
    for (QChar c : text)
        if (!isUnquotedChar(c.unicode()))
            return true;
    return false;
}

// Writes a string so that parseString reads the same text back, with quotes only where needed.
// Single quotes stay as they are, since the string is enclosed in double ones.
QString quoted(const QString &text)
{
    if (!needsQuotes(text))
        return text;
    QString out = QStringLiteral("\"");
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'\a': out += u"\\a"; break;
        case u'\b': out += u"\\b"; break;
        case u'\f': out += u"\\f"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        case u'\v': out += u"\\v"; break;
        default:
            // Both numeric escapes are padded to the longest form the reader takes, so a digit
            // that follows is not drawn in: U+0001 before "2" becomes \0012, read as 001 and then
            // "2".
            if (c < 0x20 || c == 0x7F)
                out += QStringLiteral("\\%1").arg(int(c), 3, 8, QLatin1Char('0'));
            else if (c > 0x7F)
                out += QStringLiteral("\\U%1").arg(int(c), 4, 16, QLatin1Char('0'));
            else
                out += qc;
        }
    }
    out += u'"';
    return out;
}

QString scalarText(const QVariant &value, PropertyList::ValueKind kind)
{
    switch (kind) {
    case PropertyList::ValueKind::Integer:
        return QString::number(value.toLongLong());
    case PropertyList::ValueKind::UnsignedInteger:
        return QString::number(value.toULongLong());
    case PropertyList::ValueKind::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case PropertyList::ValueKind::Real: {
        const double v = value.toDouble();
        if (std::isnan(v))
            return QStringLiteral("nan");
        if (std::isinf(v))
            return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
        // The shortest digits that still read back as the same double, so 0.1 does not turn into a
        // long fraction.
        return QString::number(v, 'g', QLocale::FloatingPointShortest);
    }
    case PropertyList::ValueKind::Date:
        // Converted to UTC first, as the offset in the format is fixed text. Fractions of a second
        // are dropped.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    default:
        return value.toString();
    }
}

class TextWriter
{
public:
    // Appends one value to mOut. The caller has already written the indent or key in front of it,
    // so only inner lines and the closing bracket are indented here. After a failure mOut holds
    // partial text that must not be used.
    bool write(const QVariant &value, int depth)
    {
        if (depth > PropertyList::kMaxDepth)
            return fail(QStringLiteral("nested too deeply"));
        const QString indent(4 * depth, u' ');
        const auto kind = PropertyList::valueKind(value);
        switch (kind) {
        case PropertyList::ValueKind::Dictionary: {
            const QVariantMap map = value.toMap();
            mOut += u"{\n";
            // The map iterates in key order, so equal dictionaries give the same text.
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                mOut += indent + QStringLiteral("    ") + quoted(it.key()) + QStringLiteral(" = ");
                if (!write(it.value(), depth + 1))
                    return false;
                mOut += u";\n";
            }
            mOut += indent + u'}';
            return true;
        }
        case PropertyList::ValueKind::Array: {
            const QVariantList list = value.toList();
            mOut += u"(\n";
            for (qsizetype i = 0; i < list.size(); ++i) {
                mOut += indent + QStringLiteral("    ");
                if (!write(list[i], depth + 1))
                    return false;
                mOut += i + 1 < list.size() ? u",\n" : u"\n";
            }
            mOut += indent + u')';
            return true;
        }
        case PropertyList::ValueKind::Data: {
            const QByteArray hex = value.toByteArray().toHex();
            mOut += u'<';
            // Eight hex digits make a group of four bytes: six bytes come out as <01020304 0506>.
            for (qsizetype i = 0; i < hex.size(); i += 8) {
                if (i > 0)
                    mOut += u' ';
                mOut += QLatin1String(hex.mid(i, 8));
            }
            mOut += u'>';
            return true;
        }
        case PropertyList::ValueKind::String:
            mOut += quoted(value.toString());
            return true;
        case PropertyList::ValueKind::Invalid:
            return fail(QStringLiteral("cannot write a value of type %1").arg(FirstError::typeName(value)));
        default:
            // The quotes depend on the text: -5 stays bare, while a date has spaces and 1e+20 a
            // plus sign, so both are quoted.
            mOut += quoted(scalarText(value, kind));
            return true;
        }
    }

    bool fail(const QString &reason) { return mError.fail(reason); }

    QString mOut;
    FirstError mError;
};

} // namespace

QVariant PropertyList::readOpenStep(QByteArrayView data, QString *errorString)
{
    return TextParser().parse(data, errorString);
}

QByteArray PropertyList::writeOpenStep(const QVariant &value, QString *errorString)
{
    TextWriter writer;
    if (!writer.write(value, 0)) {
        if (errorString)
            *errorString = QStringLiteral("text: ") + writer.mError.reason;
        return {};
    }
    // With this line break a successful result has at least one byte, so an empty result means
    // failure.
    writer.mOut += u'\n';
    // Everything outside ASCII was escaped, so this is plain ASCII.
    return writer.mOut.toLatin1();
}

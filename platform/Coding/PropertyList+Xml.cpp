// The XML form of property lists: a "plist" element holding one value
// element (dict, array, string, data, date, integer, real, true, false); a
// dict holds "key" elements each followed by its value.
#include "platform/Coding/FirstError.h"
#include "platform/Coding/PropertyList.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace {

// Plain ASCII, so the toLatin1() in writeXml loses nothing. It declares no entities or notations,
// so checkDtd accepts it when a written list is read back.
const QString kStandardDoctype = QStringLiteral(
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">");

// The four characters XML itself counts as white space. QChar::isSpace would take others too, such
// as the no-break space U+00A0, which here counts as text and is an error between elements.
bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// True for empty text as well, so a true or false element without content passes the emptiness
// test in parseValue.
bool isBlank(QStringView text)
{
    for (QChar c : text)
        if (!isXmlSpace(c))
            return false;
    return true;
}

// Takes off the sign, then the hex prefix, and converts the rest as an unsigned magnitude, so that
// values up to 2^64-1 fit before the sign is applied. "-0x10" becomes "0x10", then "10" in base
// 16, and ends as -16.
std::optional<QVariant> parseInteger(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    // toULongLong is more lenient than this format: without the check it would also take a second
    // sign, as in "++5", or a second hex prefix.
    for (QChar c : text) {
        const bool digit = (c >= u'0' && c <= u'9')
            || (base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
        if (!digit)
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // A non-negative value up to 2^63-1 is held as qlonglong and a larger one as qulonglong, the
    // same split valueKind makes. "9223372036854775808" therefore comes back as qulonglong.
    constexpr qulonglong kMaxSigned = qulonglong(std::numeric_limits<qlonglong>::max());
    if (!negative)
        return magnitude <= kMaxSigned ? QVariant(qlonglong(magnitude)) : QVariant(magnitude);
    if (magnitude > kMaxSigned + 1)
        return std::nullopt;
    // The negative side reaches one further, to -2^63. That value is named directly, because
    // casting a magnitude of 2^63 to qlonglong and negating it would overflow.
    return QVariant(magnitude == kMaxSigned + 1 ? std::numeric_limits<qlonglong>::min() : -qlonglong(magnitude));
}

// Lower-casing first means one spelling covers all cases, and "1E5" passes the filter below as
// "1e5". The names formatReal writes for NaN and the infinities are among those taken here.
std::optional<double> parseReal(QStringView text)
{
    const QString t = text.trimmed().toString().toLower();
    if (t == u"nan")
        return std::nan("");
    if (t == u"inf" || t == u"+inf" || t == u"infinity" || t == u"+infinity")
        return std::numeric_limits<double>::infinity();
    if (t == u"-inf" || t == u"-infinity")
        return -std::numeric_limits<double>::infinity();
    // Only the characters of a plain decimal number, so no locale can add
    // group separators and no "0x" forms slip through.
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'-' || c == u'+'))
            return std::nullopt;
    // The filter limits the characters, not their order, so "1-2" or "." still gets this far and
    // is turned down by the conversion. A number too large for a double, such as "1e999", is
    // reported through ok too.
    bool ok = false;
    const double v = t.toLatin1().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// "2001-01-01T00:00:00Z", the one form property lists use.
std::optional<QDateTime> parseDate(QStringView text)
{
    // The length is tested first, so the fixed positions indexed after it are sure to exist.
    text = text.trimmed();
    if (text.size() != 20 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':' || text[19] != u'Z')
        return std::nullopt;
    // Answers -1 when a character is not an ASCII digit, so a sign or a blank inside a field
    // cannot pass as part of a number.
    auto number = [&](int from, int count) -> int {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < u'0' || text[i] > u'9')
                return -1;
            v = v * 10 + (text[i].unicode() - u'0');
        }
        return v;
    };
    const int y = number(0, 4), mo = number(5, 2), d = number(8, 2), h = number(11, 2), mi = number(14, 2),
              s = number(17, 2);
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    // A -1 in the month, day or time makes QDate or QTime invalid, but QDate accepts negative
    // years, so a bad year needs its own test. isValid() also turns down dates such as 2001-02-30.
    if (y < 0 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// A recursive-descent parser over the reader's tokens, good for one parse() call. parseValue and
// elementText start on a start element and, when they succeed, stop on its matching end element;
// nextElementToken moves on from there. An invalid QVariant signals failure at every level, which
// works because even an empty string, data, dict or array makes a valid one.
class XmlParser
{
public:
    // toByteArray() makes a deep copy, so the reader does not depend on the caller's buffer.
    explicit XmlParser(QByteArrayView data) : mReader(data.toByteArray()) {}

    QVariant parse(QString *errorString)
    {
        QVariant result = parseDocument();
        // Both places are checked: malformed XML sets the reader's error and can leave mError
        // empty, while well-formed XML that is not a property list sets mError. A value already
        // built is dropped when an error turned up after it.
        if (!mError.isEmpty() || mReader.hasError()) {
            if (errorString)
                *errorString = !mError.isEmpty() ? QStringLiteral("XML: ") + mError
                                                 : QStringLiteral("XML: ") + mReader.errorString();
            return {};
        }
        return result;
    }

private:
    // Keeps the first reason, so callers unwinding through the recursion cannot replace it. The
    // answer is false so that bool methods can return the call directly.
    bool fail(const QString &reason)
    {
        if (mError.isEmpty())
            mError = reason;
        return false;
    }

    // The next start or end element, skipping comments, processing
    // instructions and white space; false on anything else.
    bool nextElementToken()
    {
        while (!mReader.atEnd()) {
            switch (mReader.readNext()) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::Characters:
                if (!isBlank(mReader.text()))
                    return fail(QStringLiteral("unexpected text"));
                break;
            // The DTD arrives as one token ahead of the root element, so it is judged before any
            // value is read.
            case QXmlStreamReader::DTD:
                if (!checkDtd())
                    return false;
                break;
            case QXmlStreamReader::EntityReference:
                return fail(QStringLiteral("undeclared entity"));
            // mError stays empty here on purpose: parse() then reports the reader's own message.
            case QXmlStreamReader::Invalid:
                return false;
            default:
                break;
            }
        }
        return fail(QStringLiteral("unexpected end of document"));
    }

    // Looks at the declarations the reader gathered from the DOCTYPE. One that merely names an
    // external DTD has none and passes.
    bool checkDtd()
    {
        if (!mReader.entityDeclarations().isEmpty() || !mReader.notationDeclarations().isEmpty())
            return fail(QStringLiteral("a DTD that declares entities is not allowed"));
        return true;
    }

    // The text content of the current element up to its end; child elements
    // and unresolved entities are errors.
    std::optional<QString> elementText()
    {
        // Comments and CDATA sections can split the text into several Characters tokens, so the
        // pieces are joined: "a", a comment and "b" give "ab". An element without content meets
        // its end at once and gives an empty string, not nullopt.
        QString text;
        while (!mReader.atEnd()) {
            switch (mReader.readNext()) {
            case QXmlStreamReader::Characters:
                text += mReader.text();
                break;
            case QXmlStreamReader::EndElement:
                return text;
            case QXmlStreamReader::StartElement:
                fail(QStringLiteral("unexpected element <%1>").arg(mReader.name()));
                return std::nullopt;
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("undeclared entity"));
                return std::nullopt;
            case QXmlStreamReader::Invalid:
                return std::nullopt;
            default:
                break;
            }
        }
        fail(QStringLiteral("unexpected end of document"));
        return std::nullopt;
    }

    QVariant parseDocument()
    {
        if (!nextElementToken())
            return {};
        if (mReader.tokenType() != QXmlStreamReader::StartElement || mReader.name() != u"plist") {
            fail(QStringLiteral("the root element is not <plist>"));
            return {};
        }
        if (!nextElementToken())
            return {};
        if (mReader.tokenType() != QXmlStreamReader::StartElement) {
            fail(QStringLiteral("empty <plist>"));
            return {};
        }
        // The root value counts as level 1, and each dict or array adds one for what it holds.
        QVariant value = parseValue(1);
        if (!value.isValid())
            return {};
        if (!nextElementToken())
            return {};
        // parseValue stopped on the value's own end element, so an end element here is that of
        // plist, and a start element is a second value.
        if (mReader.tokenType() != QXmlStreamReader::EndElement) {
            fail(QStringLiteral("more than one value in <plist>"));
            return {};
        }
        // Only comments and white space may follow.
        while (!mReader.atEnd()) {
            // An Invalid token is not handled here: it ends the loop through atEnd(), and parse()
            // then finds the reader's error and drops the value.
            const auto token = mReader.readNext();
            if (token == QXmlStreamReader::StartElement || (token == QXmlStreamReader::Characters && !isBlank(mReader.text()))) {
                fail(QStringLiteral("content after </plist>"));
                return {};
            }
        }
        return value;
    }

    // The value whose start element is the current token; leaves the reader
    // on its end element.
    QVariant parseValue(int depth)
    {
        // Each level of nesting uses call stack, so the limit is tested before this element is
        // looked into. Scalars count as a level too.
        if (depth > PropertyList::kMaxDepth) {
            fail(QStringLiteral("nested too deeply"));
            return {};
        }
        // Copied because name() is a view that holds only until the reader moves, and
        // elementText() moves it before the name is compared again.
        const QString name = mReader.name().toString();
        if (name == u"dict")
            return parseDictionary(depth);
        if (name == u"array")
            return parseArray(depth);
        if (name == u"true" || name == u"false") {
            auto text = elementText();
            if (!text)
                return {};
            if (!isBlank(*text)) {
                fail(QStringLiteral("<%1> is not empty").arg(name));
                return {};
            }
            return QVariant(name == u"true");
        }
        // Tested before the text is read, so an unknown element with children is reported under
        // its own name and not as an unexpected child. It also leaves real as the one case after
        // the branches below.
        if (name != u"string" && name != u"data" && name != u"date" && name != u"integer" && name != u"real") {
            fail(QStringLiteral("unknown element <%1>").arg(name));
            return {};
        }
        auto text = elementText();
        if (!text)
            return {};
        // A string keeps its white space as it stands; the parsers for date, integer and real trim
        // theirs.
        if (name == u"string")
            return QVariant(*text);
        if (name == u"data") {
            QByteArray base64;
            for (QChar c : *text) {
                // The decoder is told to abort on errors and would refuse the line breaks and tabs
                // that XmlWriter puts into data.
                if (isXmlSpace(c))
                    continue;
                // Tested before the narrowing to char, which would keep just the low byte: U+0141
                // would become 0x41, the letter "A", and pass as Base64.
                if (c.unicode() > 127) {
                    fail(QStringLiteral("bad Base64 in <data>"));
                    return {};
                }
                base64.append(char(c.unicode()));
            }
            auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                fail(QStringLiteral("bad Base64 in <data>"));
                return {};
            }
            return QVariant(*decoded);
        }
        if (name == u"date") {
            auto date = parseDate(*text);
            if (!date) {
                fail(QStringLiteral("bad <date>"));
                return {};
            }
            return QVariant(*date);
        }
        if (name == u"integer") {
            auto number = parseInteger(*text);
            if (!number) {
                fail(QStringLiteral("bad <integer>"));
                return {};
            }
            return *number;
        }
        auto real = parseReal(*text);
        if (!real) {
            fail(QStringLiteral("bad <real>"));
            return {};
        }
        return QVariant(*real);
    }

    QVariant parseDictionary(int depth)
    {
        QVariantMap map;
        for (;;) {
            if (!nextElementToken())
                return {};
            // Each key and value has been read through its own end element, so an end element here
            // closes the dict itself. Without entries the result is an empty map, which is still a
            // valid value.
            if (mReader.tokenType() == QXmlStreamReader::EndElement)
                return map;
            if (mReader.name() != u"key") {
                fail(QStringLiteral("<%1> where a <key> belongs").arg(mReader.name()));
                return {};
            }
            auto key = elementText();
            if (!key)
                return {};
            if (!nextElementToken())
                return {};
            // An end element at this point means the dict closed right after a key.
            if (mReader.tokenType() != QXmlStreamReader::StartElement) {
                fail(QStringLiteral("<key> without a value"));
                return {};
            }
            QVariant value = parseValue(depth + 1);
            if (!value.isValid())
                return {};
            // A repeated key replaces the earlier value, so the last one wins.
            map.insert(*key, value);
        }
    }

    // Works like parseDictionary without the pairing: each start element goes to parseValue, which
    // refuses a stray key element as unknown.
    QVariant parseArray(int depth)
    {
        QVariantList list;
        for (;;) {
            if (!nextElementToken())
                return {};
            if (mReader.tokenType() == QXmlStreamReader::EndElement)
                return list;
            QVariant value = parseValue(depth + 1);
            if (!value.isValid())
                return {};
            list.append(value);
        }
    }

    QXmlStreamReader mReader;
    QString mError;
};

// XML 1.0 allows tab, line feed, carriage return and everything from U+0020
// except surrogates and U+FFFE, U+FFFF.
bool appendEscaped(QByteArray &out, const QString &text)
{
    // Built apart from out, so a refused text leaves out unchanged.
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A proper pair is copied as two units, D83D and DE00 for U+1F600, and the extra ++i steps
        // over the second so it is not met alone on the next round. A half without its partner
        // falls to the test below and fails.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            escaped += c;
            escaped += text[++i];
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r'))
            return false;
        // Quotes need no escape, since the text goes between tags and not into an attribute.
        // Escaping the greater-than sign keeps the end mark of a CDATA section out of the text,
        // where XML forbids it.
        switch (u) {
        case u'&':
            escaped += u"&amp;";
            break;
        case u'<':
            escaped += u"&lt;";
            break;
        case u'>':
            escaped += u"&gt;";
            break;
        case u'\r':
            // A raw carriage return would be read back as a line feed.
            escaped += u"&#13;";
            break;
        default:
            escaped += c;
        }
    }
    out += escaped.toUtf8();
    return true;
}

// Gives the fewest digits that read back as the same double, whatever the locale, so 0.1 is
// written as "0.1". The result holds just the names and characters parseReal takes.
QByteArray formatReal(double v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "+infinity" : "-infinity";
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

// Walks a value recursively and appends to mOut. After write() answers false, mOut still holds the
// part written so far with its open tags, so it may be used only after a true result.
class XmlWriter
{
public:
    bool write(const QVariant &value, int depth)
    {
        if (depth > PropertyList::kMaxDepth)
            return fail(QStringLiteral("nested too deeply"));
        // The depth doubles as the number of tabs.
        const QByteArray indent(depth, '\t');
        switch (PropertyList::valueKind(value)) {
        case PropertyList::ValueKind::Dictionary: {
            // toMap() converts a QVariantHash too, so the keys come out sorted and the output does
            // not depend on hash order.
            const QVariantMap map = value.toMap();
            if (map.isEmpty()) {
                mOut += indent + "<dict/>\n";
                return true;
            }
            mOut += indent + "<dict>\n";
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                mOut += indent + "\t<key>";
                if (!appendEscaped(mOut, it.key()))
                    return fail(QStringLiteral("a key holds a character XML cannot carry"));
                mOut += "</key>\n";
                if (!write(it.value(), depth + 1))
                    return false;
            }
            mOut += indent + "</dict>\n";
            return true;
        }
        case PropertyList::ValueKind::Array: {
            const QVariantList list = value.toList();
            if (list.isEmpty()) {
                mOut += indent + "<array/>\n";
                return true;
            }
            mOut += indent + "<array>\n";
            for (const QVariant &item : list)
                if (!write(item, depth + 1))
                    return false;
            mOut += indent + "</array>\n";
            return true;
        }
        case PropertyList::ValueKind::String:
            mOut += indent + "<string>";
            if (!appendEscaped(mOut, value.toString()))
                return fail(QStringLiteral("a string holds a character XML cannot carry"));
            mOut += "</string>\n";
            return true;
        case PropertyList::ValueKind::Data: {
            // 68 characters are 17 whole Base64 groups, or 51 bytes. 100 bytes encode to 136
            // characters and fill two lines; empty data writes the two tags with no line between
            // them.
            const QByteArray base64 = value.toByteArray().toBase64();
            mOut += indent + "<data>\n";
            constexpr qsizetype kLine = 68;
            for (qsizetype i = 0; i < base64.size(); i += kLine)
                mOut += indent + base64.mid(i, kLine) + "\n";
            mOut += indent + "</data>\n";
            return true;
        }
        case PropertyList::ValueKind::Integer:
            mOut += indent + "<integer>" + QByteArray::number(value.toLongLong()) + "</integer>\n";
            return true;
        // Values of 2^63 and above, which toLongLong() could not hold. Small unsigned values
        // arrive as Integer, so the branch above loses nothing.
        case PropertyList::ValueKind::UnsignedInteger:
            mOut += indent + "<integer>" + QByteArray::number(value.toULongLong()) + "</integer>\n";
            return true;
        case PropertyList::ValueKind::Real:
            mOut += indent + "<real>" + formatReal(value.toDouble()) + "</real>\n";
            return true;
        case PropertyList::ValueKind::Boolean:
            mOut += indent + (value.toBool() ? "<true/>\n" : "<false/>\n");
            return true;
        case PropertyList::ValueKind::Date: {
            // Converted before the year is tested, because the shift can cross a year: 9999-12-31
            // 23:30 one hour behind UTC is already in the year 10000. Four-digit years keep the
            // 20-character form parseDate needs; fractions of a second are dropped.
            const QDateTime utc = value.toDateTime().toUTC();
            if (utc.date().year() < 1 || utc.date().year() > 9999)
                return fail(QStringLiteral("a date outside the years 1 to 9999"));
            mOut += indent + "<date>" + utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1() + "</date>\n";
            return true;
        }
        // A QDateTime that is not valid also ends up here, since valueKind answers Invalid for it.
        case PropertyList::ValueKind::Invalid:
            break;
        }
        return fail(QStringLiteral("cannot write a value of type %1").arg(FirstError::typeName(value)));
    }

    bool fail(const QString &reason) { return mError.fail(reason); }

    QByteArray mOut;
    FirstError mError;
};

} // namespace

QVariant PropertyList::readXml(QByteArrayView data, QString *errorString)
{
    return XmlParser(data).parse(errorString);
}

QByteArray PropertyList::writeXml(const QVariant &value, QString *errorString)
{
    XmlWriter writer;
    writer.mOut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kStandardDoctype.toLatin1()
        + "\n<plist version=\"1.0\">\n";
    // On failure the partial text is discarded with the writer. A successful result holds at least
    // the declaration, so an empty array can only mean failure.
    if (!writer.write(value, 0)) {
        if (errorString)
            *errorString = QStringLiteral("XML: ") + writer.mError.reason;
        return {};
    }
    writer.mOut += "</plist>\n";
    return writer.mOut;
}

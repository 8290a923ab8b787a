// Layout: "Adobe Type 1 Font Format" (the font dictionary and its FontInfo
// entries, chapter 2) and Adobe Technical Note #5040 (PFB segments, section
// 3.3): 0x80, a type byte (1 clear text, 2 binary, 3 end) and, for types 1
// and 2, a 32-bit little-endian length followed by the segment's bytes.
#include "core/Fonts/GNFont_Type1Info.h"

#include "core/Fonts/Type1PrinterFont.h"
#include "platform/Coding/ByteReader.h"
#include "platform/Files/FileBytes.h"
#include "platform/Files/SharedFileBytes.h"
#include "platform/Coding/MacRoman.h"

#include <QStringDecoder>

namespace {

constexpr quint64 kSegmentHeaderSize = 6;

// Names longer than this are no keyword the scan looks for.
constexpr qsizetype kMaxKeywordLength = 21;

bool isBlank(int c)
{
    // A "%" is passed over like a blank; what follows it is read as text.
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == '%';
}

bool endsName(int c)
{
    switch (c) {
    case -1: case 0: case '[': case ']': case '{': case '}': case '\t': case '\n': case '\f': case '\r':
    case ' ': case '%': case '(': case ')': case '/': case '<': case '>':
        return true;
    default:
        return false;
    }
}

bool isHexDigit(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isOctalDigit(int c) { return c >= '0' && c <= '7'; }

// PostScript tokens over one run of clear text. Positions are offsets into
// the text; every step moves forward, so a scan is linear in the text.
class Tokens
{
public:
    explicit Tokens(QByteArrayView text) : mText(text), mSize(quint64(text.size())) {}

    quint64 size() const { return mSize; }
    // The byte at i, or -1 past the end.
    int at(quint64 i) const
    {
        const auto b = mText.u8At(i);
        return b ? int(*b) : -1;
    }
    QByteArrayView text(quint64 from, quint64 to) const { return *mText.bytesAt(from, to - from); }

    quint64 skipBlanks(quint64 i) const
    {
        while (i < mSize && isBlank(at(i)))
            ++i;
        return i;
    }

    // The end of a literal string opening at i, just after the ")" that
    // balances it; closed tells whether there was one.
    quint64 literalStringEnd(quint64 i, bool *closed) const
    {
        int depth = 0;
        while (i < mSize) {
            const int c = at(i);
            if (c == '\\') {
                const int next = at(i + 1);
                if (next == 'n' || next == 'r' || next == 't' || next == 'b' || next == 'f' || next == '\\'
                    || next == '(' || next == ')') {
                    i += 2;
                } else {
                    ++i;
                    for (int k = 0; k < 3 && isOctalDigit(at(i)); ++k)
                        ++i;
                }
                continue;
            }
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            ++i;
            if (depth == 0) {
                *closed = true;
                return i;
            }
        }
        *closed = false;
        return mSize;
    }

    // The end of a procedure opening at i, just after its balancing "}", or
    // the end of the text.
    quint64 procedureEnd(quint64 i) const
    {
        int depth = 0;
        while (i < mSize) {
            const int c = at(i++);
            if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                return i;
        }
        return mSize;
    }

    // The end of the token starting at i (blanks already skipped). Always
    // past i when there is text left, so a caller that steps from token to
    // token cannot stall on a stray ")" or "}".
    quint64 tokenEnd(quint64 i) const
    {
        const int c = at(i);
        quint64 end;
        if (c == '(') {
            bool closed;
            end = literalStringEnd(i, &closed);
        } else if (c == '<' && at(i + 1) == '<') {
            end = i + 2;
        } else if (c == '>' && at(i + 1) == '>') {
            end = i + 2;
        } else if (c == '<') {
            end = i + 1;
            while (isHexDigit(at(end)))
                ++end;
            if (at(end) == '>')
                ++end;
        } else if (c == '>' || c == '[' || c == ']') {
            end = i + 1;
        } else if (c == '{') {
            end = procedureEnd(i);
        } else {
            end = c == '/' ? i + 1 : i;
            while (!endsName(at(end)))
                ++end;
        }
        return qMax(end, qMin(i + 1, mSize));
    }

    // The end of the name after the "/" at i, looking no further than one
    // byte past the longest keyword.
    quint64 nameEnd(quint64 slash) const
    {
        quint64 end = slash + 1;
        while (!endsName(at(end)) && end - slash <= quint64(kMaxKeywordLength) + 1)
            ++end;
        return end;
    }

    // The value after a keyword, starting at i. Answers the value's text
    // (nothing when there is none) and sets next to where the scan goes on.
    std::optional<QByteArrayView> value(quint64 i, quint64 *next, bool *literal) const
    {
        i = skipBlanks(i);
        *next = i;
        *literal = false;
        if (i >= mSize)
            return std::nullopt;
        const int c = at(i);
        if (c == '(') {
            *literal = true;
            bool closed;
            const quint64 end = literalStringEnd(i, &closed);
            *next = end;
            if (closed)
                return text(i + 1, end - 1);
            // Not closed: the text up to the byte before the last.
            if (mSize - 1 <= i + 1)
                return std::nullopt;
            return text(i + 1, mSize - 1);
        }
        if (c == '{') {
            const quint64 end = procedureEnd(i);
            *next = end;
            return text(i, end);
        }
        if (c == '[') {
            // Up to, not including, the matching "]".
            int depth = 1;
            quint64 j = i + 1;
            while (true) {
                j = skipBlanks(j);
                if (j >= mSize) {
                    *next = mSize;
                    return text(i, mSize);
                }
                const int e = at(j);
                if (e == '[') {
                    ++depth;
                    ++j;
                } else if (e == ']') {
                    if (--depth == 0) {
                        *next = j + 1;
                        return text(i, j);
                    }
                    ++j;
                } else {
                    j = tokenEnd(j);
                }
            }
        }
        const quint64 end = tokenEnd(i);
        *next = end;
        return text(i, end);
    }

private:
    ByteReader mText;
    quint64 mSize;
};

// The bytes a PostScript literal string stands for: "\n", "\r", "\t",
// "\b", "\f", "\\", "\(", "\)", up to three octal digits ("\050" is "("),
// a backslash before an end of line continues the line; before anything
// else the backslash is dropped.
QByteArray unescapeLiteral(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out.append(c);
            continue;
        }
        const char next = text[++i];
        switch (next) {
        case 'n': out.append('\n'); break;
        case 'r': out.append('\r'); break;
        case 't': out.append('\t'); break;
        case 'b': out.append('\b'); break;
        case 'f': out.append('\f'); break;
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            break;
        default:
            if (isOctalDigit(next)) {
                int code = next - '0';
                for (int k = 1; k < 3 && i + 1 < text.size() && isOctalDigit(text[i + 1]); ++k)
                    code = code * 8 + (text[++i] - '0');
                out.append(char(code & 0xFF));
            } else {
                out.append(next);
            }
        }
    }
    return out;
}

// Dictionary text is ASCII in most fonts; a font made on a Mac may hold Mac
// Roman characters (a copyright sign), which are not valid UTF-8.
QString decodeValue(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes = bytes.first(zero);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = MacRoman::toUnicode(bytes);
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

void GNFont_Type1Info::scanFontDictionary(QByteArrayView clearText, DictionaryValues &values)
{
    struct Keyword
    {
        QByteArrayView name;
        QString DictionaryValues::*field;
    };
    static const Keyword keywords[] = {
        {"version", &DictionaryValues::version},       {"Notice", &DictionaryValues::notice},
        {"FullName", &DictionaryValues::fullName},     {"FamilyName", &DictionaryValues::familyName},
        {"Weight", &DictionaryValues::weight},
    };

    const Tokens tokens(clearText);
    const quint64 size = tokens.size();
    quint64 i = 0;
    while (i < size) {
        // A "/" with at least two bytes after it.
        if (tokens.at(i) != '/' || size - i <= 2) {
            ++i;
            continue;
        }
        const quint64 end = tokens.nameEnd(i);
        const QByteArrayView name = tokens.text(i + 1, end);
        // The name must be the keyword itself: glyph names such as /N, /F,
        // /W or /v in an encoding vector are not keywords.
        const Keyword *match = nullptr;
        if (!name.isEmpty() && name.size() <= kMaxKeywordLength) {
            for (const Keyword &k : keywords) {
                if (name == k.name) {
                    match = &k;
                    break;
                }
            }
        }
        if (!match) {
            i += 2;
            continue;
        }
        quint64 next = end;
        bool literal = false;
        if (const auto text = tokens.value(end, &next, &literal))
            values.*(match->field) = literal ? decodeValue(unescapeLiteral(*text)) : decodeValue(*text);
        i = qMax(next, end);
    }
}

GNFont_Type1Info::DictionaryValues GNFont_Type1Info::scanPFB(QByteArrayView pfb)
{
    DictionaryValues values;
    const ByteReader reader(pfb);
    quint64 at = 0;
    // Each step passes a segment header, so the loop ends.
    while (reader.u8At(at) == Type1PrinterFont::PFBSegmentMarker) {
        const auto type = reader.u8At(at + 1);
        if (!type || *type == Type1PrinterFont::PFBEnd)
            break;
        const auto length = reader.u32LEAt(at + 2);
        if (!length)
            break;
        const auto segment = reader.bytesAt(at + kSegmentHeaderSize, *length);
        if (!segment)
            break; // a segment that runs past the end is damaged: not read
        if (*type == Type1PrinterFont::PFBText)
            scanFontDictionary(*segment, values);
        at += kSegmentHeaderSize + *length;
    }
    return values;
}

void GNFont_Type1Info::fill(const DictionaryValues &values)
{
    mVersionString = values.version;
    mCopyrightString = values.notice;
    mFullNameString = values.fullName;
    mFamilyNameString = values.familyName;
    mStyleString = values.weight;
}

void GNFont_Type1Info::loadPFB(QByteArrayView pfb)
{
    fill(scanPFB(pfb));
}

void GNFont_Type1Info::loadType1LibForFont(const QString &path)
{
    int error = 0;
    QByteArray pfb = Type1PrinterFont::pfbForSuitcase(path, &error);
    if (pfb.isEmpty() && error != Type1PrinterFont::MissingPrinterFontError) {
        // Not a suitcase: a printer font in PFB form is read as it is; one
        // in ASCII form (PFA) is clear text up to "eexec", after which the
        // encrypted part is hexadecimal digits, which hold no keyword.
        const auto bytes = SharedFileBytes::read(path);
        if (bytes) {
            const ByteReader file(*bytes);
            if (file.u8At(0) == Type1PrinterFont::PFBSegmentMarker && file.u8At(1) == Type1PrinterFont::PFBText) {
                pfb = *bytes;
            } else if (bytes->startsWith("%!PS-AdobeFont") || bytes->startsWith("%!FontType1")) {
                const qsizetype eexec = bytes->indexOf("eexec");
                DictionaryValues values;
                scanFontDictionary(QByteArrayView(*bytes).first(eexec < 0 ? bytes->size() : eexec), values);
                fill(values);
                return;
            }
        }
    }
    if (pfb.isEmpty()) {
        setError(path, error == Type1PrinterFont::MissingPrinterFontError ? QStringLiteral("printer font file missing")
                                                                           : QStringLiteral("no Type 1 font"));
        return;
    }
    loadPFB(pfb);
}

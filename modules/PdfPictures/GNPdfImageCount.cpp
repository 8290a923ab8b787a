#include "modules/PdfPictures/GNPdfImageCount.h"

#include "platform/Coding/ByteReader.h"

#include <Object.h>
#include <Dict.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <XRef.h>

#include <cmath>
#include <memory>

namespace {
// A width or height of an image past this is taken for none.
constexpr double kMaxImageSide = 1e9;

bool isSpace(uint8_t c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(uint8_t c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
        || c == '%';
}

int hexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Adds a declared width times height to the count: false when the size is
// none or absurd (the count then refuses).
bool addImage(GNPdfImageCount::Count &count, std::optional<double> width, std::optional<double> height, qint64 limit)
{
    if (!width || !height || !std::isfinite(*width) || !std::isfinite(*height) || *width < 1 || *height < 1
        || *width > kMaxImageSide || *height > kMaxImageSide) {
        count.sizeless = true;
        return false;
    }
    const double pixels = std::floor(*width) * std::floor(*height);
    count.pixels = pixels > double(limit - count.pixels) ? limit + 1 : count.pixels + qint64(pixels);
    return count.pixels <= limit;
}

// Finds the inline images of a content stream (BI, its dictionary, ID, its
// data, EI) among the stream's other tokens, stepping over strings,
// comments and the rest, and counts the size each declares.
class InlineImageScanner
{
public:
    explicit InlineImageScanner(const QByteArray &content) : mReader(content) {}

    // False once the count refuses.
    bool scan(GNPdfImageCount::Count &count, qint64 limit)
    {
        while (skipSpace()) {
            // Only a token that starts with B can be BI: the others are
            // stepped over without keeping their text.
            const bool mayBeImage = peek() == uint8_t('B');
            if (token(mayBeImage) == "BI" && !inlineImage(count, limit))
                return false;
        }
        return true;
    }

private:
    ByteReader mReader;

    std::optional<uint8_t> peek() const { return mReader.u8At(quint64(mReader.offset())); }

    // Skips white space and comments: false at the end.
    bool skipSpace()
    {
        while (const std::optional<uint8_t> c = peek()) {
            if (*c == '%') {
                while (const std::optional<uint8_t> d = peek()) {
                    if (*d == '\n' || *d == '\r')
                        break;
                    mReader.skip(1);
                }
            } else if (isSpace(*c)) {
                mReader.skip(1);
            } else {
                return true;
            }
        }
        return false;
    }

    void skipLiteralString()
    {
        int depth = 0;
        while (const std::optional<uint8_t> c = mReader.readU8()) {
            if (*c == '\\')
                mReader.skip(1);
            else if (*c == '(')
                ++depth;
            else if (*c == ')' && --depth == 0)
                return;
        }
    }

    // One token (its text for a regular one or a name, with a name's #
    // escapes decoded, unless keepText is false; strings and brackets give
    // their opening only).
    QByteArray token(bool keepText = true)
    {
        const std::optional<uint8_t> first = mReader.readU8();
        if (!first)
            return {};
        switch (*first) {
        case '(':
            mReader.seek(quint64(mReader.offset() - 1));
            skipLiteralString();
            return "(";
        case '<':
            if (peek() == uint8_t('<')) {
                mReader.skip(1);
                return "<<";
            }
            while (const std::optional<uint8_t> c = mReader.readU8()) {
                if (*c == '>')
                    break;
            }
            return "<";
        case '>':
            if (peek() == uint8_t('>'))
                mReader.skip(1);
            return ">>";
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
            return QByteArray(1, char(*first));
        default:
            break;
        }
        QByteArray text(1, char(*first));
        const bool name = *first == '/';
        while (const std::optional<uint8_t> c = peek()) {
            if (isSpace(*c) || isDelimiter(*c))
                break;
            mReader.skip(1);
            const std::optional<uint8_t> h1 = mReader.u8At(quint64(mReader.offset()));
            const std::optional<uint8_t> h2 = mReader.u8At(quint64(mReader.offset()) + 1);
            if (name && *c == '#' && h1 && h2 && hexValue(*h1) >= 0 && hexValue(*h2) >= 0) {
                if (keepText)
                    text += char(hexValue(*h1) * 16 + hexValue(*h2));
                mReader.skip(2);
            } else if (keepText) {
                text += char(*c);
            }
        }
        return keepText ? text : QByteArray(1, char(*first));
    }

    // Reads an inline image's dictionary up to ID and steps over its data
    // to EI; a dictionary that does not read as one is left as tokens.
    bool inlineImage(GNPdfImageCount::Count &count, qint64 limit)
    {
        std::optional<double> width;
        std::optional<double> height;
        bool data = false;
        while (!data && skipSpace()) {
            const QByteArray key = token();
            if (key == "ID") {
                data = true;
                break;
            }
            if (!key.startsWith('/') || !skipSpace())
                return true;
            const QByteArray value = token();
            // An array's or a dictionary's entries, to its end.
            if (value == "[" || value == "<<") {
                const QByteArray close = value == "[" ? "]" : ">>";
                int depth = 1;
                while (depth > 0 && skipSpace()) {
                    const QByteArray inner = token();
                    if (inner == value)
                        ++depth;
                    else if (inner == close)
                        --depth;
                }
            }
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (key == "/W" || key == "/Width")
                width = ok ? std::optional<double>(number) : std::optional<double>(-1);
            else if (key == "/H" || key == "/Height")
                height = ok ? std::optional<double>(number) : std::optional<double>(-1);
        }
        // A stream that ends first has no image.
        if (!data)
            return true;
        if (!addImage(count, width, height, limit))
            return false;
        // The data, after one white-space byte, runs to an EI standing
        // alone.
        mReader.skip(1);
        while (const std::optional<uint8_t> c = mReader.readU8()) {
            const qsizetype at = mReader.offset();
            if (isSpace(*c) && mReader.u8At(quint64(at)) == uint8_t('E') && mReader.u8At(quint64(at) + 1) == uint8_t('I')) {
                const std::optional<uint8_t> after = mReader.u8At(quint64(at) + 2);
                if (!after || isSpace(*after) || isDelimiter(*after)) {
                    mReader.skip(2);
                    break;
                }
            }
        }
        return true;
    }
};

bool isImage(Dict *dict)
{
    return dict->lookup("Subtype").isName("Image");
}

// Whether a stream that is not an image cannot draw: the file's own
// bookkeeping, embedded files and font programs.
bool drawsNothing(Dict *dict)
{
    const Object type = dict->lookup("Type");
    if (type.isName("XRef") || type.isName("ObjStm") || type.isName("Metadata") || type.isName("EmbeddedFile"))
        return true;
    const Object subtype = dict->lookup("Subtype");
    if (subtype.isName("Type1C") || subtype.isName("CIDFontType0C") || subtype.isName("OpenType")
        || subtype.isName("XML"))
        return true;
    return dict->hasKey("Length1") || dict->hasKey("Length2") || dict->hasKey("Length3");
}

std::optional<double> number(const Object &object)
{
    if (!object.isNum())
        return std::nullopt;
    return object.getNum();
}
} // namespace

GNPdfImageCount::Count GNPdfImageCount::count(const QByteArray &pdf, qint64 limit)
{
    Count count;
    // The stream reads the bytes in place; they outlive the document.
    auto document = std::make_unique<PDFDoc>(new MemStream(pdf.constData(), 0, pdf.size(), Object(objNull)));
    if (!document->isOk()) {
        count.readable = false;
        return count;
    }
    XRef *xref = document->getXRef();
    qint64 contentBytes = 0;
    for (int number = 0; number < xref->getNumObjects(); ++number) {
        const XRefEntry *entry = xref->getEntry(number, false);
        if (!entry || (entry->type != xrefEntryUncompressed && entry->type != xrefEntryCompressed))
            continue;
        Object object = xref->fetch(number, entry->type == xrefEntryCompressed ? 0 : entry->gen);
        if (!object.isStream())
            continue;
        Dict *dict = object.streamGetDict();
        if (isImage(dict)) {
            Object width = dict->lookup("Width");
            Object height = dict->lookup("Height");
            if (!addImage(count, ::number(width), ::number(height), limit))
                return count;
            continue;
        }
        if (drawsNothing(dict))
            continue;
        // A content without the letters BI has no inline image: it is
        // read through once, held to the bound, and kept to be scanned only
        // when they are in it.
        Stream *stream = object.getStream();
        unsigned char buffer[16384];
        bool mayHaveImage = false;
        char last = 0;
        stream->reset();
        while (const int read = stream->doGetChars(int(sizeof buffer), buffer)) {
            contentBytes += read;
            if (contentBytes > kMaxContentBytes) {
                stream->close();
                count.pastContentBytes = true;
                return count;
            }
            const QByteArrayView chunk(reinterpret_cast<const char *>(buffer), read);
            mayHaveImage = mayHaveImage || (last == 'B' && chunk.front() == 'I') || chunk.contains("BI");
            last = chunk.back();
        }
        stream->close();
        if (!mayHaveImage)
            continue;
        QByteArray content;
        stream->reset();
        while (content.size() <= kMaxContentBytes) {
            const int read = stream->doGetChars(int(sizeof buffer), buffer);
            if (read <= 0)
                break;
            content.append(reinterpret_cast<const char *>(buffer), read);
        }
        stream->close();
        if (!InlineImageScanner(content).scan(count, limit))
            return count;
    }
    return count;
}

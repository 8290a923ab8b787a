#include "platform/Printing/PdfGlyphCharacters.h"

#include "platform/Coding/ByteReader.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <zlib.h>

// The file is read as the PDF reference (ISO 32000-1) lays it out: section
// 7.2 (lexical conventions), 7.3 (objects), 7.5.4 and 7.5.5 (the
// cross-reference table and the trailer), 7.5.6 (incremental updates),
// 9.10.3 (ToUnicode CMaps).

namespace {

// ---- What the faces drew ----

struct FaceRuns
{
    QString postScriptName;
    // Every run drawn in the face, counted.
    qsizetype runs = 0;
    // The runs holding a glyph that stands for a character beyond U+FFFF:
    // their place among the face's runs and their glyphs.
    struct Kept
    {
        qsizetype index = 0;
        QList<quint32> glyphs;
    };
    QList<Kept> kept;
    // What each of those glyphs stands for, in UTF-16.
    QHash<quint32, QString> characters;
    // More glyphs were drawn than are kept: the face is left as written.
    bool overflow = false;
};

std::mutex gMutex;
const QPaintDevice *gDevice = nullptr;
QHash<QString, FaceRuns> gFaces;
qsizetype gKeptGlyphs = 0;
// The glyphs of the kept runs, at most, over a document: 4 bytes each, so
// 16 MB, far more than the pages of any print show beyond the plane.
constexpr qsizetype kMostKeptGlyphs = 4'000'000;
// The UTF-16 units of the clusters' texts kept, at most, over a document.
qsizetype gKeptTextUnits = 0;
constexpr qsizetype kMostKeptTextUnits = 1'000'000;
std::atomic<quint64> gCharactersAdded{0};

// ---- Reading the file ----

// The largest object number and offset taken from the file: what an xref
// entry's 10 digits hold, and far more objects than the writer makes.
constexpr qint64 kMostObjects = 50'000'000;
// Dictionaries and arrays inside one another, at most (the writer nests
// two).
constexpr int kMostDepth = 8;
// The most bytes one stream of the file inflates to: the writer holds a
// page's contents whole in memory before it compresses them, so no page the
// program drew comes near; more is not the writer's file.
constexpr qint64 kMostInflated = qint64(512) << 20;
// Entries of a ToUnicode CMap's bfchar section, at most (PDF reference,
// 9.10.3: 100 a section).
constexpr int kEntriesPerSection = 100;

bool isWhite(uint8_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
bool isDelimiter(uint8_t c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
        || c == '%';
}

enum class Kind { End, Number, Name, Hex, Literal, DictOpen, DictClose, ArrayOpen, ArrayClose, Word, Bad };

struct Token
{
    Kind kind = Kind::End;
    QByteArrayView text; // a name without its slash, a hex string without its brackets
};

// PDF tokens over a range of bytes, every byte read through the reader.
class Lexer
{
public:
    explicit Lexer(const ByteReader &bytes, qsizetype at = 0) : mBytes(bytes), mAt(at) {}
    qsizetype offset() const { return mAt; }
    void seek(qsizetype at) { mAt = at; }

    Token next()
    {
        skipWhite();
        const std::optional<uint8_t> c = mBytes.u8At(quint64(mAt));
        if (!c)
            return {Kind::End, {}};
        const qsizetype start = mAt;
        switch (*c) {
        case '/': {
            ++mAt;
            skipRegular();
            return {Kind::Name, slice(start + 1, mAt)};
        }
        case '<':
            if (byteAt(mAt + 1) == '<') {
                mAt += 2;
                return {Kind::DictOpen, {}};
            }
            for (++mAt;; ++mAt) {
                const std::optional<uint8_t> h = mBytes.u8At(quint64(mAt));
                if (!h)
                    return {Kind::Bad, {}};
                if (*h == '>')
                    break;
            }
            ++mAt;
            return {Kind::Hex, slice(start + 1, mAt - 1)};
        case '>':
            if (byteAt(mAt + 1) == '>') {
                mAt += 2;
                return {Kind::DictClose, {}};
            }
            return {Kind::Bad, {}};
        case '[':
            ++mAt;
            return {Kind::ArrayOpen, {}};
        case ']':
            ++mAt;
            return {Kind::ArrayClose, {}};
        case '(': {
            int depth = 0;
            for (;; ++mAt) {
                const std::optional<uint8_t> l = mBytes.u8At(quint64(mAt));
                if (!l)
                    return {Kind::Bad, {}};
                if (*l == '\\')
                    ++mAt;
                else if (*l == '(')
                    ++depth;
                else if (*l == ')' && --depth == 0)
                    break;
            }
            ++mAt;
            return {Kind::Literal, slice(start, mAt)};
        }
        case ')':
            return {Kind::Bad, {}};
        case '{':
        case '}':
            ++mAt;
            return {Kind::Word, slice(start, mAt)};
        default:
            break;
        }
        skipRegular();
        const QByteArrayView text = slice(start, mAt);
        const bool number = std::all_of(text.begin(), text.end(), [](char ch) {
            return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.';
        });
        return {number ? Kind::Number : Kind::Word, text};
    }

private:
    int byteAt(qsizetype at) const
    {
        const std::optional<uint8_t> c = mBytes.u8At(quint64(at));
        return c ? int(*c) : -1;
    }
    QByteArrayView slice(qsizetype from, qsizetype to) const
    {
        return mBytes.bytesAt(quint64(from), quint64(to - from)).value_or(QByteArrayView());
    }
    void skipWhite()
    {
        for (;;) {
            const std::optional<uint8_t> c = mBytes.u8At(quint64(mAt));
            if (!c)
                return;
            if (*c == '%') {
                while (const std::optional<uint8_t> d = mBytes.u8At(quint64(mAt))) {
                    if (*d == 10 || *d == 13)
                        break;
                    ++mAt;
                }
            } else if (isWhite(*c)) {
                ++mAt;
            } else {
                return;
            }
        }
    }
    void skipRegular()
    {
        while (const std::optional<uint8_t> c = mBytes.u8At(quint64(mAt))) {
            if (isWhite(*c) || isDelimiter(*c))
                return;
            ++mAt;
        }
    }

    ByteReader mBytes;
    qsizetype mAt = 0;
};

// Where the last needle in the bytes starts, or -1. Qt 6.4's own search
// reads the byte before the bytes when the needle is the longer (and a
// mapped file may start a page).
qsizetype lastIndexIn(QByteArrayView bytes, QByteArrayView needle)
{
    return bytes.size() < needle.size() ? -1 : bytes.lastIndexOf(needle);
}

std::optional<qint64> numberOf(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 12)
        return std::nullopt;
    qint64 value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

// A value as the writer writes them: a number, a reference, a name, a
// string, an array or a dictionary.
struct Value
{
    Kind kind = Kind::Bad;
    QByteArrayView text;
    qint64 reference = -1; // the object a reference names
    QList<Value> items;    // an array's items
    QList<std::pair<QByteArrayView, Value>> entries; // a dictionary's

    bool isReference() const { return reference >= 0; }
    const Value *operator[](QByteArrayView key) const
    {
        for (const auto &[name, value] : entries)
            if (name == key)
                return &value;
        return nullptr;
    }
    bool isName(QByteArrayView name) const { return kind == Kind::Name && text == name; }
};

Value readValue(Lexer &lexer, int depth);

Value readValue(Lexer &lexer, const Token &first, int depth)
{
    Value value;
    value.kind = first.kind;
    value.text = first.text;
    if (depth > kMostDepth)
        return {};
    switch (first.kind) {
    case Kind::Number: {
        // "n 0 R" is a reference.
        const qsizetype after = lexer.offset();
        const Token generation = lexer.next();
        const Token r = lexer.next();
        const std::optional<qint64> object = numberOf(first.text);
        if (generation.kind == Kind::Number && r.kind == Kind::Word && r.text == "R") {
            if (!object || *object >= kMostObjects || generation.text != "0")
                return {};
            value.reference = *object;
        } else {
            lexer.seek(after);
        }
        return value;
    }
    case Kind::ArrayOpen:
        for (;;) {
            const Token t = lexer.next();
            if (t.kind == Kind::ArrayClose)
                return value;
            Value item = readValue(lexer, t, depth + 1);
            if (item.kind == Kind::Bad)
                return {};
            value.items.append(std::move(item));
        }
    case Kind::DictOpen:
        for (;;) {
            const Token key = lexer.next();
            if (key.kind == Kind::DictClose)
                return value;
            if (key.kind != Kind::Name)
                return {};
            Value item = readValue(lexer, depth + 1);
            if (item.kind == Kind::Bad)
                return {};
            value.entries.append({key.text, std::move(item)});
        }
    case Kind::Name:
    case Kind::Hex:
    case Kind::Literal:
    case Kind::Word:
        return value;
    default:
        return {};
    }
}

Value readValue(Lexer &lexer, int depth) { return readValue(lexer, lexer.next(), depth); }

// A PDF file as the writer leaves it: one cross-reference section of one
// subsection from object 0, and a trailer without /Prev.
class PdfFile
{
public:
    explicit PdfFile(const QByteArray &bytes) : mBytes(bytes) {}

    bool read(QString *why)
    {
        // The end: "startxref", the section's offset, "%%EOF".
        constexpr qsizetype kTail = 1024;
        const qsizetype tailAt = std::max<qsizetype>(0, mBytes.size() - kTail);
        const qsizetype mark = lastIndexIn(mBytes.data(), "startxref");
        if (mark < tailAt)
            return fail(why, "no startxref at the end");
        Lexer tail(mBytes, mark + 9);
        const std::optional<qint64> xref = numberOf(tail.next().text);
        if (!xref || *xref >= mBytes.size())
            return fail(why, "startxref outside the file");
        if (mBytes.data().sliced(tail.offset()).trimmed() != "%%EOF")
            return fail(why, "not a finished file");
        mXref = *xref;

        Lexer lexer(mBytes, mXref);
        if (const Token t = lexer.next(); t.kind != Kind::Word || t.text != "xref")
            return fail(why, "no cross-reference table");
        const std::optional<qint64> first = numberOf(lexer.next().text);
        const std::optional<qint64> count = numberOf(lexer.next().text);
        if (first != 0 || !count || *count <= 0 || *count >= kMostObjects)
            return fail(why, "not one cross-reference subsection");
        // The entries start on the line after the count, 20 bytes each.
        qsizetype at = lexer.offset();
        for (std::optional<uint8_t> c = mBytes.u8At(quint64(at)); c && (*c == '\r' || *c == '\n' || *c == ' ');
             c = mBytes.u8At(quint64(at)))
            ++at;
        const std::optional<ByteReader> entries = mBytes.subReader(quint64(at), quint64(mBytes.size() - at));
        if (!entries || !entries->fitsRecords(quint64(*count), 20))
            return fail(why, "cross-reference table outside the file");
        mOffsets.reserve(*count);
        for (qint64 i = 0; i < *count; ++i) {
            const QByteArrayView entry = entries->bytesAt(quint64(i) * 20, 20).value_or(QByteArrayView());
            if (entry.size() != 20)
                return fail(why, "damaged cross-reference entry");
            const std::optional<qint64> offset = numberOf(entry.first(10));
            if (!offset || entry.at(10) != ' ' || entry.at(16) != ' ')
                return fail(why, "damaged cross-reference entry");
            mOffsets.append(entry.at(17) == 'n' && *offset < mBytes.size() ? *offset : -1);
        }
        lexer.seek(at + *count * 20);
        if (const Token t = lexer.next(); t.kind != Kind::Word || t.text != "trailer")
            return fail(why, "no trailer");
        mTrailer = readValue(lexer, 0);
        const Value *root = mTrailer["Root"];
        const Value *size = mTrailer["Size"];
        if (mTrailer.kind != Kind::DictOpen || !root || !root->isReference() || !size
            || numberOf(size->text) != *count || mTrailer["Prev"])
            return fail(why, "not a trailer the writer writes");
        return true;
    }

    qint64 xrefOffset() const { return mXref; }
    qint64 objectCount() const { return mOffsets.size(); }
    const Value &trailer() const { return mTrailer; }

    // The object's value; for a stream, its dictionary, with the lexer
    // left after it.
    std::optional<Value> object(qint64 number, Lexer *after = nullptr) const
    {
        if (number <= 0 || number >= mOffsets.size() || mOffsets[number] < 0)
            return std::nullopt;
        Lexer lexer(mBytes, mOffsets[number]);
        const Token n = lexer.next();
        const Token generation = lexer.next();
        const Token obj = lexer.next();
        if (numberOf(n.text) != number || generation.text != "0" || obj.kind != Kind::Word || obj.text != "obj")
            return std::nullopt;
        Value value = readValue(lexer, 0);
        if (value.kind == Kind::Bad)
            return std::nullopt;
        if (after)
            *after = lexer;
        return value;
    }

    // An integer, given or referred to.
    std::optional<qint64> integer(const Value *value) const
    {
        if (!value)
            return std::nullopt;
        if (value->isReference()) {
            const std::optional<Value> target = object(value->reference);
            return target && target->kind == Kind::Number ? numberOf(target->text) : std::nullopt;
        }
        return value->kind == Kind::Number ? numberOf(value->text) : std::nullopt;
    }

    // A stream object: its dictionary and its bytes as stored. The writer
    // stores each stream once, apart from the others: bytes read already as
    // a stream's are not read again, so that no stream is inflated twice.
    std::optional<std::pair<Value, QByteArrayView>> stream(qint64 number)
    {
        Lexer lexer(mBytes);
        std::optional<Value> dictionary = object(number, &lexer);
        if (!dictionary || dictionary->kind != Kind::DictOpen)
            return std::nullopt;
        if (const Token t = lexer.next(); t.kind != Kind::Word || t.text != "stream")
            return std::nullopt;
        // The data starts after the end of line that follows "stream".
        qsizetype at = lexer.offset();
        if (mBytes.u8At(quint64(at)) == uint8_t('\r'))
            ++at;
        if (mBytes.u8At(quint64(at)) != uint8_t('\n'))
            return std::nullopt;
        ++at;
        const std::optional<qint64> length = integer((*dictionary)["Length"]);
        if (!length)
            return std::nullopt;
        const std::optional<QByteArrayView> data = mBytes.bytesAt(quint64(at), quint64(*length));
        if (!data)
            return std::nullopt;
        Lexer end(mBytes, at + *length);
        if (const Token t = end.next(); t.kind != Kind::Word || t.text != "endstream")
            return std::nullopt;
        if (*length > 0) {
            const qsizetype until = at + *length;
            const auto next = mStreams.upper_bound(at);
            if ((next != mStreams.end() && next->first < until)
                || (next != mStreams.begin() && std::prev(next)->second > at))
                return std::nullopt;
            mStreams.emplace(at, until);
        }
        return std::make_pair(std::move(*dictionary), *data);
    }

    // A stream's bytes decoded: as stored, or inflated.
    std::optional<QByteArray> decoded(qint64 number)
    {
        const auto found = stream(number);
        if (!found)
            return std::nullopt;
        const Value *filter = found->first["Filter"];
        if (!filter)
            return found->second.toByteArray();
        if (!filter->isName("FlateDecode"))
            return std::nullopt;
        return inflate(found->second);
    }

private:
    // A zlib stream inflated whole, in steps, up to kMostInflated bytes.
    static std::optional<QByteArray> inflate(QByteArrayView data)
    {
        z_stream stream;
        std::memset(&stream, 0, sizeof stream);
        if (inflateInit(&stream) != Z_OK)
            return std::nullopt;
        // zlib reads at most 4 GB a call; the writer's streams are far
        // shorter.
        if (quint64(data.size()) > std::numeric_limits<uInt>::max()) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        stream.avail_in = uInt(data.size());
        QByteArray inflated;
        constexpr qsizetype kStep = 1 << 16;
        int result = Z_OK;
        while (result == Z_OK) {
            if (inflated.size() > kMostInflated - kStep) {
                result = Z_MEM_ERROR;
                break;
            }
            const qsizetype at = inflated.size();
            inflated.resize(at + kStep);
            stream.next_out = reinterpret_cast<Bytef *>(inflated.data() + at);
            stream.avail_out = uInt(kStep);
            result = ::inflate(&stream, Z_NO_FLUSH);
            inflated.resize(at + kStep - qsizetype(stream.avail_out));
            if (result == Z_BUF_ERROR && stream.avail_in == 0)
                break; // the data ended before the stream did
        }
        inflateEnd(&stream);
        if (result != Z_STREAM_END)
            return std::nullopt;
        return inflated;
    }

    static bool fail(QString *why, const char *reason)
    {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    }

    ByteReader mBytes;
    qint64 mXref = 0;
    QList<qint64> mOffsets;
    std::map<qsizetype, qsizetype> mStreams; // the bytes read as streams: start, end
    Value mTrailer;
};

// The runs of text each font shows, in the order the pages show them: per
// font object, the codes of each run.
using ShownRuns = QHash<qint64, QList<QList<quint16>>>;

// A font showing more than mostRuns runs pairs with no face drawn: its runs
// are not kept.
bool collectRuns(const QByteArray &content, qsizetype mostRuns, ShownRuns *runs, QSet<qint64> *unreadable)
{
    Lexer lexer{ByteReader(content)};
    QList<Token> operands;
    qint64 font = -1;
    bool inText = false;
    QList<quint16> current;
    for (Token t = lexer.next(); t.kind != Kind::End; t = lexer.next()) {
        if (t.kind == Kind::Bad)
            return false;
        if (t.kind != Kind::Word) {
            if (operands.size() == 8)
                operands.removeFirst();
            operands.append(t);
            continue;
        }
        if (t.text == "BT") {
            inText = true;
            font = -1;
            current.clear();
        } else if (t.text == "ET") {
            if (inText && font >= 0) {
                QList<QList<quint16>> &shown = (*runs)[font];
                if (shown.size() < mostRuns)
                    shown.append(current);
                else
                    unreadable->insert(font);
            }
            inText = false;
        } else if (t.text == "Tf") {
            // "/F<object> <size> Tf": the writer names each font after its
            // object.
            if (operands.size() < 2 || operands[operands.size() - 2].kind != Kind::Name)
                return false;
            const QByteArrayView name = operands[operands.size() - 2].text;
            const std::optional<qint64> object = name.startsWith('F') ? numberOf(name.sliced(1)) : std::nullopt;
            if (!object)
                return false;
            font = *object;
        } else if (t.text == "Tj") {
            if (operands.isEmpty() || operands.last().kind != Kind::Hex || font < 0)
                return false;
            const QByteArrayView hex = operands.last().text;
            if (hex.size() % 4 != 0)
                return false;
            for (qsizetype i = 0; i < hex.size(); i += 4) {
                bool ok = false;
                const uint code = hex.sliced(i, 4).toUInt(&ok, 16);
                if (!ok)
                    return false;
                current.append(quint16(code));
            }
        } else if (t.text == "TJ" || t.text == "'" || t.text == "\"") {
            // Shown in a way the writer does not: this font's runs are not
            // read.
            if (font >= 0)
                unreadable->insert(font);
        }
        operands.clear();
    }
    return true;
}

// The codes a ToUnicode CMap maps, as the writer writes it (bfrange and
// bfchar sections of 2-byte codes); nothing when it holds anything else.
std::optional<QSet<quint16>> mappedCodes(const QByteArray &cmap)
{
    QSet<quint16> codes;
    // The ranges, counted where each starts and after it ends, and their
    // codes taken once at the end: ranges over one another cost no more
    // than the codes.
    std::vector<qint64> rangesAt(0x10001, 0);
    Lexer lexer{ByteReader(cmap)};
    auto code = [](const Token &t) -> std::optional<quint16> {
        bool ok = false;
        const uint value = t.text.toUInt(&ok, 16);
        if (t.kind != Kind::Hex || t.text.size() != 4 || !ok)
            return std::nullopt;
        return quint16(value);
    };
    for (Token t = lexer.next(); t.kind != Kind::End; t = lexer.next()) {
        if (t.kind == Kind::Bad)
            return std::nullopt;
        if (t.kind != Kind::Word)
            continue;
        if (t.text == "beginbfrange") {
            for (Token low = lexer.next(); !(low.kind == Kind::Word && low.text == "endbfrange"); low = lexer.next()) {
                const std::optional<quint16> from = code(low);
                const std::optional<quint16> to = code(lexer.next());
                if (!from || !to || *to < *from)
                    return std::nullopt;
                const Token target = lexer.next();
                if (target.kind == Kind::ArrayOpen) {
                    qsizetype items = 0;
                    for (Token item = lexer.next(); item.kind != Kind::ArrayClose; item = lexer.next()) {
                        if (item.kind != Kind::Hex)
                            return std::nullopt;
                        ++items;
                    }
                    if (items != *to - *from + 1)
                        return std::nullopt;
                } else if (target.kind != Kind::Hex) {
                    return std::nullopt;
                }
                ++rangesAt[*from];
                --rangesAt[*to + 1];
            }
        } else if (t.text == "beginbfchar") {
            for (Token source = lexer.next(); !(source.kind == Kind::Word && source.text == "endbfchar");
                 source = lexer.next()) {
                const std::optional<quint16> from = code(source);
                if (!from || lexer.next().kind != Kind::Hex)
                    return std::nullopt;
                codes.insert(*from);
            }
        }
    }
    qint64 ranges = 0;
    for (uint c = 0; c <= 0xFFFF; ++c) {
        ranges += rangesAt[c];
        if (ranges > 0)
            codes.insert(quint16(c));
    }
    return codes;
}

QByteArray utf16Hex(const QString &text)
{
    QByteArray hex;
    for (const QChar unit : text)
        hex += QByteArray::number(uint(unit.unicode()), 16).toUpper().rightJustified(4, '0');
    return hex;
}

// A character beyond U+FFFF, or a cluster of several characters, whole.
bool keptText(const QString &text)
{
    if (text.isEmpty() || text.size() > PdfGlyphCharacters::kMostTextUnits || !text.isValidUtf16())
        return false;
    return text.size() > 1;
}

QByteArray hex4(quint16 code) { return QByteArray::number(uint(code), 16).toUpper().rightJustified(4, '0'); }

QByteArray updateLocked(const QByteArray &bytes, QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return QByteArray();
    };
    bool anything = false;
    for (const FaceRuns &face : std::as_const(gFaces))
        anything = anything || (!face.kept.isEmpty() && !face.overflow);
    if (!anything)
        return {};

    PdfFile pdf(bytes);
    QString reason;
    if (!pdf.read(&reason))
        return fail(reason);

    // The pages in order, and the runs each font shows on them.
    const std::optional<Value> catalog = pdf.object(pdf.trailer()["Root"]->reference);
    const Value *pagesReference = catalog ? (*catalog)["Pages"] : nullptr;
    const std::optional<Value> pages =
        pagesReference && pagesReference->isReference() ? pdf.object(pagesReference->reference) : std::nullopt;
    const Value *kids = pages ? (*pages)["Kids"] : nullptr;
    if (!kids || kids->kind != Kind::ArrayOpen)
        return fail(QStringLiteral("no page list"));
    ShownRuns shown;
    qsizetype mostRuns = 0;
    for (const FaceRuns &face : std::as_const(gFaces))
        if (!face.kept.isEmpty() && !face.overflow)
            mostRuns = std::max(mostRuns, face.runs);
    QSet<qint64> unreadable;
    for (const Value &kid : kids->items) {
        const std::optional<Value> page = kid.isReference() ? pdf.object(kid.reference) : std::nullopt;
        const Value *type = page ? (*page)["Type"] : nullptr;
        if (!type || !type->isName("Page"))
            return fail(QStringLiteral("a page list of more than one level"));
        const Value *contents = (*page)["Contents"];
        QList<Value> streams;
        if (contents && contents->isReference())
            streams.append(*contents);
        else if (contents && contents->kind == Kind::ArrayOpen)
            streams = contents->items;
        for (const Value &content : streams) {
            const std::optional<QByteArray> data =
                content.isReference() ? pdf.decoded(content.reference) : std::nullopt;
            if (!data || !collectRuns(*data, mostRuns, &shown, &unreadable))
                return fail(QStringLiteral("a page's contents could not be read"));
        }
    }

    // Each face with glyphs to complete and the one font that shows its
    // runs: the same PostScript name, as many runs, the kept runs as long
    // as the ones shown in their places.
    struct Font
    {
        QByteArray baseFont;
        qint64 toUnicode = -1;
    };
    QHash<qint64, Font> fonts;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (unreadable.contains(it.key()))
            continue;
        const std::optional<Value> font = pdf.object(it.key());
        const Value *subtype = font ? (*font)["Subtype"] : nullptr;
        const Value *encoding = font ? (*font)["Encoding"] : nullptr;
        const Value *baseFont = font ? (*font)["BaseFont"] : nullptr;
        const Value *toUnicode = font ? (*font)["ToUnicode"] : nullptr;
        if (!subtype || !subtype->isName("Type0") || !encoding || !encoding->isName("Identity-H") || !baseFont
            || baseFont->kind != Kind::Name || !toUnicode || !toUnicode->isReference())
            continue;
        fonts.insert(it.key(), {baseFont->text.toByteArray(), toUnicode->reference});
    }
    // By font object: the codes to add and the characters they stand for.
    std::map<qint64, std::map<quint16, QString>> additions;
    QHash<qint64, int> facesOfFont;
    QHash<const FaceRuns *, qint64> fontOfFace;
    for (const FaceRuns &face : std::as_const(gFaces)) {
        if (face.kept.isEmpty() || face.overflow)
            continue;
        qint64 found = -1;
        int candidates = 0;
        for (auto it = fonts.cbegin(); it != fonts.cend(); ++it) {
            const QList<QList<quint16>> &runs = shown[it.key()];
            if (it->baseFont != face.postScriptName.toLatin1() || runs.size() != face.runs)
                continue;
            const bool paired = std::all_of(face.kept.cbegin(), face.kept.cend(), [&](const FaceRuns::Kept &kept) {
                return runs[kept.index].size() == kept.glyphs.size();
            });
            if (paired) {
                found = it.key();
                ++candidates;
            }
        }
        if (candidates == 1) {
            fontOfFace.insert(&face, found);
            ++facesOfFont[found];
        }
    }
    for (auto it = fontOfFace.cbegin(); it != fontOfFace.cend(); ++it) {
        if (facesOfFont[it.value()] != 1)
            continue;
        const FaceRuns &face = *it.key();
        const QList<QList<quint16>> &runs = shown[it.value()];
        // Glyphs and codes pair one for one throughout.
        QHash<quint16, quint32> glyphOfCode;
        QHash<quint32, quint16> codeOfGlyph;
        bool consistent = true;
        for (const FaceRuns::Kept &kept : face.kept) {
            const QList<quint16> &codes = runs[kept.index];
            for (qsizetype i = 0; i < codes.size() && consistent; ++i) {
                const auto g = glyphOfCode.constFind(codes[i]);
                const auto c = codeOfGlyph.constFind(kept.glyphs[i]);
                consistent = (g == glyphOfCode.cend() || *g == kept.glyphs[i])
                    && (c == codeOfGlyph.cend() || *c == codes[i]);
                glyphOfCode.insert(codes[i], kept.glyphs[i]);
                codeOfGlyph.insert(kept.glyphs[i], codes[i]);
            }
        }
        if (!consistent)
            continue;
        for (auto g = glyphOfCode.cbegin(); g != glyphOfCode.cend(); ++g) {
            const QString character = face.characters.value(g.value());
            if (keptText(character) && g.key() != 0)
                additions[it.value()][g.key()] = character;
        }
    }
    if (additions.empty())
        return fail(QStringLiteral("no font of the file pairs with a face drawn"));

    // The new ToUnicode streams: the writer's own, and a section of the
    // codes it left without a character.
    QByteArray update;
    if (!bytes.endsWith('\n'))
        update.append('\n');
    std::map<qint64, qint64> written; // object, offset
    quint64 added = 0;
    for (const auto &[fontObject, codes] : additions) {
        const qint64 object = fonts[fontObject].toUnicode;
        if (written.count(object))
            continue;
        const std::optional<QByteArray> cmap = pdf.decoded(object);
        const std::optional<QSet<quint16>> mapped = cmap ? mappedCodes(*cmap) : std::nullopt;
        const qsizetype end = cmap ? lastIndexIn(*cmap, "endcmap") : -1;
        if (!mapped || end < 0)
            continue;
        QList<std::pair<quint16, QString>> missing;
        for (const auto &[code, character] : codes)
            if (!mapped->contains(code))
                missing.append({code, character});
        if (missing.isEmpty())
            continue;
        QByteArray sections;
        for (qsizetype i = 0; i < missing.size(); i += kEntriesPerSection) {
            const qsizetype n = std::min<qsizetype>(kEntriesPerSection, missing.size() - i);
            sections += QByteArray::number(n) + " beginbfchar\n";
            for (qsizetype j = i; j < i + n; ++j)
                sections += '<' + hex4(missing[j].first) + "> <" + utf16Hex(missing[j].second) + ">\n";
            sections += "endbfchar\n";
        }
        const QByteArray data = cmap->first(end) + sections + cmap->sliced(end);
        written[object] = qint64(bytes.size()) + update.size();
        update += QByteArray::number(object) + " 0 obj\n<<\n/Length " + QByteArray::number(data.size())
            + "\n>>\nstream\n" + data + "\nendstream\nendobj\n";
        added += quint64(missing.size());
    }
    if (written.empty())
        return fail(QStringLiteral("every glyph found already has its character"));
    const qint64 xref = qint64(bytes.size()) + update.size();
    update += "xref\n";
    for (const auto &[object, offset] : written)
        update += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0')
            + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(pdf.objectCount()) + "\n/Root "
        + QByteArray::number(pdf.trailer()["Root"]->reference) + " 0 R\n";
    if (const Value *info = pdf.trailer()["Info"]; info && info->isReference())
        update += "/Info " + QByteArray::number(info->reference) + " 0 R\n";
    update += "/Prev " + QByteArray::number(pdf.xrefOffset()) + "\n>>\nstartxref\n" + QByteArray::number(xref)
        + "\n%%EOF\n";
    gCharactersAdded += added;
    return update;
}
} // namespace

void PdfGlyphCharacters::begin(const QPaintDevice *device)
{
    const std::lock_guard lock(gMutex);
    gDevice = device;
    gFaces.clear();
    gKeptGlyphs = 0;
    gKeptTextUnits = 0;
}

void PdfGlyphCharacters::end(const QPaintDevice *device)
{
    const std::lock_guard lock(gMutex);
    if (gDevice != device)
        return;
    gDevice = nullptr;
    gFaces = {};
    gKeptGlyphs = 0;
    gKeptTextUnits = 0;
}

bool PdfGlyphCharacters::records(const QPaintDevice *device)
{
    const std::lock_guard lock(gMutex);
    return device && gDevice == device;
}

void PdfGlyphCharacters::noteRun(const QPaintDevice *device, const QString &family, const QString &postScriptName,
                                 const QList<quint32> &glyphs, const QList<char32_t> &characters,
                                 const QList<QString> &texts)
{
    const std::lock_guard lock(gMutex);
    if (!device || gDevice != device || glyphs.isEmpty())
        return;
    FaceRuns &face = gFaces[family];
    face.postScriptName = postScriptName;
    const qsizetype index = face.runs++;
    const bool anyCharacter = characters.size() == glyphs.size()
        && std::any_of(characters.cbegin(), characters.cend(), [](char32_t c) { return c > 0xFFFF && c <= 0x10FFFF; });
    const bool anyText = texts.size() == glyphs.size() && std::any_of(texts.cbegin(), texts.cend(), keptText);
    if (face.overflow || (!anyCharacter && !anyText))
        return;
    if (glyphs.size() > kMostKeptGlyphs - gKeptGlyphs) {
        face.overflow = true;
        face.kept = {};
        return;
    }
    gKeptGlyphs += glyphs.size();
    face.kept.append({index, glyphs});
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (face.characters.contains(glyphs[i]))
            continue;
        if (anyCharacter && characters[i] > 0xFFFF && characters[i] <= 0x10FFFF) {
            face.characters.insert(glyphs[i], QString::fromUcs4(&characters[i], 1));
        } else if (anyText && keptText(texts[i]) && texts[i].size() <= kMostKeptTextUnits - gKeptTextUnits) {
            gKeptTextUnits += texts[i].size();
            face.characters.insert(glyphs[i], texts[i]);
        }
    }
}

QByteArray PdfGlyphCharacters::updateFor(const QPaintDevice *device, const QByteArray &pdf, QString *why)
{
    const std::lock_guard lock(gMutex);
    if (!device || gDevice != device)
        return {};
    return updateLocked(pdf, why);
}

bool PdfGlyphCharacters::complete(const QPaintDevice *device, const QString &path, QString *why)
{
    {
        const std::lock_guard lock(gMutex);
        if (!device || gDevice != device)
            return true;
        const bool anything = std::any_of(gFaces.cbegin(), gFaces.cend(),
                                          [](const FaceRuns &face) { return !face.kept.isEmpty(); });
        if (!anything)
            return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    QByteArray update;
    if (uchar *mapped = size > 0 ? file.map(0, size) : nullptr) {
        update = updateFor(device, QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size)),
                           why);
        file.unmap(mapped);
    } else {
        update = updateFor(device, file.readAll(), why);
    }
    if (update.isEmpty())
        return true;
    if (!file.seek(size) || file.write(update) != update.size() || !file.flush()) {
        if (why)
            *why = file.errorString();
        // The file as the writer left it.
        file.resize(size);
        return false;
    }
    return true;
}

quint64 PdfGlyphCharacters::charactersAdded() { return gCharactersAdded; }

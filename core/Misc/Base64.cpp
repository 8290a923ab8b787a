#include "core/Misc/Base64.h"

#include <QList>
#include <openssl/bio.h>
#include <openssl/evp.h>

#include <array>
#include <climits>
#include <cstring>
#include <memory>

namespace {
struct BioChainDeleter
{
    void operator()(BIO *bio) const { BIO_free_all(bio); }
};
using BioChain = std::unique_ptr<BIO, BioChainDeleter>;
} // namespace

QString Base64::encodeBase64WithNewlines(const QByteArray &data, bool withNewlines)
{
    if (data.isEmpty())
        return QString();
    BIO *b64 = BIO_new(BIO_f_base64());
    BIO *mem = BIO_new(BIO_s_mem());
    if (!b64 || !mem) {
        BIO_free(b64);
        BIO_free(mem);
        return QString();
    }
    if (!withNewlines)
        BIO_set_flags(b64, BIO_FLAGS_BASE64_NO_NL);
    BioChain chain(BIO_push(b64, mem));

    // BIO_write takes an int count: write in slices for very large data.
    qsizetype written = 0;
    while (written < data.size()) {
        const int slice = int(std::min<qsizetype>(data.size() - written, INT_MAX / 2));
        const int n = BIO_write(chain.get(), data.constData() + written, slice);
        if (n <= 0)
            return QString();
        written += n;
    }
    if (BIO_flush(chain.get()) != 1)
        return QString();

    char *out = nullptr;
    const long length = BIO_get_mem_data(mem, &out);
    return QString::fromLatin1(out, qsizetype(length));
}

namespace {
// The values of the Base64 alphabet's characters by code; -1 for any other.
constexpr std::array<signed char, 256> kAlphabetValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 26; ++i) {
        values['A' + i] = static_cast<signed char>(i);
        values['a' + i] = static_cast<signed char>(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<signed char>(52 + i);
    values['+'] = 62;
    values['/'] = 63;
    return values;
}();

// The value of a Base64 alphabet character; -1 for any other.
constexpr int alphabetValue(char16_t c) { return c < 256 ? kAlphabetValues[c] : -1; }

// The blanks QByteArray::trimmed takes off a line.
constexpr bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// The longest line read in one piece: the writer's own lines are this long.
constexpr qsizetype kLineLength = 64;

// Well-formed text decoded in one pass, from UTF-16 or UTF-8 (the alphabet
// is ASCII, so any other character is a fault either way).
template<typename Char>
std::optional<QByteArray> decodeWellFormedText(const Char *chars, qsizetype size, bool withNewlines)
{
    // The quads of every line, with the padding of the last one counted.
    QByteArray result(size / 4 * 3 + 3, Qt::Uninitialized);
    char *out = result.data();
    int padding = 0;
    qsizetype begin = 0;
    while (begin < size) {
        qsizetype end = size;
        if (withNewlines) {
            if constexpr (sizeof(Char) == 1) {
                const void *feed = std::memchr(chars + begin, '\n', size_t(size - begin));
                end = feed ? static_cast<const Char *>(feed) - chars : size;
            } else {
                end = begin;
                while (end < size && chars[end] != u'\n')
                    ++end;
            }
        }
        qsizetype first = begin;
        qsizetype last = end;
        if (withNewlines) {
            while (first < last && isBlank(chars[first]))
                ++first;
            while (last > first && isBlank(chars[last - 1]))
                --last;
        }
        begin = end + 1;
        const qsizetype length = last - first;
        if (length == 0)
            continue;
        // Text after padding, a line that is not whole quads or longer than
        // the writer's is left to the filter, which knows every such case.
        if (padding != 0 || length % 4 != 0 || (withNewlines && length > kLineLength))
            return std::nullopt;
        for (qsizetype i = first; i < last; i += 4) {
            // A quad of the alphabet alone, the common case.
            const int a = alphabetValue(chars[i]);
            const int b = alphabetValue(chars[i + 1]);
            const int c = alphabetValue(chars[i + 2]);
            const int d = alphabetValue(chars[i + 3]);
            if (padding == 0 && (a | b | c | d) >= 0) {
                *out++ = char(a << 2 | b >> 4);
                *out++ = char((b & 0xF) << 4 | c >> 2);
                *out++ = char((c & 0x3) << 6 | d);
                continue;
            }
            int values[4];
            for (int k = 0; k < 4; ++k) {
                const char16_t c = chars[i + k];
                values[k] = alphabetValue(c);
                if (values[k] >= 0 && padding == 0)
                    continue;
                // "=" only in the last two places of the last quad.
                if (c != u'=' || i + 4 != last || k < 2)
                    return std::nullopt;
                values[k] = 0;
                ++padding;
            }
            const quint32 quad = quint32(values[0]) << 18 | quint32(values[1]) << 12 | quint32(values[2]) << 6 | quint32(values[3]);
            *out++ = char(quad >> 16);
            if (padding < 2)
                *out++ = char(quad >> 8 & 0xFF);
            if (padding < 1)
                *out++ = char(quad & 0xFF);
        }
    }
    result.truncate(out - result.constData());
    return result;
}
} // namespace

std::optional<QByteArray> Base64::decodeWellFormed(const QString &text, bool withNewlines)
{
    return decodeWellFormedText(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), withNewlines);
}

std::optional<QByteArray> Base64::decodeWellFormed(QByteArrayView utf8, bool withNewlines)
{
    return decodeWellFormedText(reinterpret_cast<const unsigned char *>(utf8.data()), utf8.size(), withNewlines);
}

QByteArray Base64::decodeBase64Utf8(QByteArrayView text)
{
    if (const auto decoded = decodeWellFormed(text, true))
        return *decoded;
    return decodeThroughFilter(QString::fromUtf8(text), true);
}

QByteArray Base64::decodeBase64WithNewlines(const QString &text, bool withNewlines)
{
    if (const auto decoded = decodeWellFormed(text, withNewlines))
        return *decoded;
    return decodeThroughFilter(text, withNewlines);
}

QByteArray Base64::decodeThroughFilter(const QString &text, bool withNewlines)
{
    QByteArray input = text.toUtf8();
    if (input.isEmpty())
        return QByteArray();
    if (withNewlines) {
        // The line-reading filter gives nothing for a last line without its
        // line feed, and stored text can lose it (a hand edit, an XML tool).
        // Leading blanks on a line (an indenting XML writer) are dropped too.
        QByteArray lines;
        lines.reserve(input.size() + 1);
        for (const QByteArray &line : input.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.isEmpty())
                continue;
            lines += trimmed;
            lines += '\n';
        }
        input = lines;
        if (input.isEmpty())
            return QByteArray();
    }
    if (input.size() > INT_MAX)
        return QByteArray();

    BIO *mem = BIO_new_mem_buf(input.constData(), int(input.size()));
    BIO *b64 = BIO_new(BIO_f_base64());
    if (!b64 || !mem) {
        BIO_free(b64);
        BIO_free(mem);
        return QByteArray();
    }
    if (!withNewlines)
        BIO_set_flags(b64, BIO_FLAGS_BASE64_NO_NL);
    BioChain chain(BIO_push(b64, mem));

    QByteArray result;
    char buffer[512];
    for (;;) {
        const int n = BIO_read(chain.get(), buffer, int(sizeof buffer));
        if (n <= 0)
            break;
        result.append(buffer, n);
    }
    return result;
}

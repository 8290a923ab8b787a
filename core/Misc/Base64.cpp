#include "core/Misc/Base64.h"

#include <QList>
#include <openssl/bio.h>
#include <openssl/evp.h>

#include <climits>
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

QByteArray Base64::decodeBase64WithNewlines(const QString &text, bool withNewlines)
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

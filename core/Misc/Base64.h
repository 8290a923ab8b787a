#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Base64 text of binary data (archived colours, file aliases, smart-set
// rules), through OpenSSL's Base64 filter over a memory buffer.
class Base64
{
public:
    // Standard alphabet with "=" padding; with newlines a line feed follows
    // every 64 characters and the last line. Empty data gives "".
    static QString encodeBase64(const QByteArray &data) { return encodeBase64WithNewlines(data, true); }
    static QString encodeBase64WithNewlines(const QByteArray &data, bool withNewlines);

    // The bytes of Base64 text; with newlines the text is read as lines (a
    // missing final line feed does not matter), without as one unbroken run.
    // Text that is not Base64 gives what was decoded before the fault.
    static QByteArray decodeBase64(const QString &text) { return decodeBase64WithNewlines(text, true); }
    static QByteArray decodeBase64WithNewlines(const QString &text, bool withNewlines);
    // The same for text in UTF-8 (as an XML reader gives it), with newlines.
    static QByteArray decodeBase64Utf8(QByteArrayView text);

    // The two ways decoding goes, public for the test that holds them to
    // the same result. Well-formed text (whole quads of the alphabet, lines
    // no longer than the writer's, padding only at the end) is decoded in
    // one pass; anything else gives nullopt there and goes through the
    // filter, which decides what such text yields.
    static std::optional<QByteArray> decodeWellFormed(const QString &text, bool withNewlines);
    static std::optional<QByteArray> decodeWellFormed(QByteArrayView utf8, bool withNewlines);
    static QByteArray decodeThroughFilter(const QString &text, bool withNewlines);
};

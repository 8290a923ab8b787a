#pragma once

#include <QByteArray>
#include <QString>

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
};

#pragma once

#include <QByteArrayView>
#include <QString>

// Text in the classic Mac OS Roman encoding (resource names, Finder
// strings): bytes 0-127 are ASCII, the upper half comes from a fixed table.
class MacRoman
{
public:
    static QString toUnicode(QByteArrayView bytes);
};

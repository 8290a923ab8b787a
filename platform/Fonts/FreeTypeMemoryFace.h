#pragma once

#include <QByteArray>
#include <QString>

#include <ft2build.h>
#include FT_FREETYPE_H

// Face 0 of a font file's bytes opened through a FreeType library of its own,
// both closed when it goes. The bytes must outlive it.
class FreeTypeMemoryFace
{
public:
    explicit FreeTypeMemoryFace(const QByteArray &data);
    ~FreeTypeMemoryFace();
    FreeTypeMemoryFace(const FreeTypeMemoryFace &) = delete;
    FreeTypeMemoryFace &operator=(const FreeTypeMemoryFace &) = delete;

    // Null, with error() saying why, when FreeType refuses the bytes.
    FT_Face face() const { return mFace; }
    const QString &error() const { return mError; }

private:
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
    QString mError;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <bitset>
#include <memory>

class FaceRenderer;

// The characters one face maps, read once from its own character map through
// FreeType: which code points it covers, which of them it can draw (a glyph
// inside the face's glyph count with a non-zero advance), and which Unicode
// planes hold any of them.
class FaceCharacterMap
{
public:
    FaceCharacterMap() = default;
    // The map of the face; an empty map with a reason when FreeType refuses
    // the face's bytes.
    static FaceCharacterMap read(const FaceRenderer &face, QString *error = nullptr);
    // The map of face 0 of a font file's bytes.
    static FaceCharacterMap readData(const QByteArray &faceData, QString *error = nullptr);

    bool isEmpty() const { return mCodePoints.isEmpty(); }
    qsizetype size() const { return mCodePoints.size(); }
    // Every covered code point, ascending.
    const QList<char32_t> &codePoints() const { return mCodePoints; }
    bool covers(char32_t codePoint) const;
    // Covered and drawn by a glyph with a non-zero advance.
    bool isRenderable(char32_t codePoint) const;
    // Whether any covered code point lies in the plane (0 to 16).
    bool hasMemberInPlane(unsigned plane) const { return plane < 17 && mPlanes.test(plane); }
    // How many covered code points lie in [first, last].
    qsizetype countInRange(char32_t first, char32_t last) const;

private:
    QList<char32_t> mCodePoints;
    // Parallel to mCodePoints.
    QList<bool> mRenderable;
    std::bitset<17> mPlanes;
};

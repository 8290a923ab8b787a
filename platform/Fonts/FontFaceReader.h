#pragma once

#include "platform/Fonts/FaceDesignMetrics.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class OpenFile;
struct FT_FaceRec_;
class OpenFileWindows;

// The faces FreeType finds in a buffer of font bytes (an sfnt file or
// collection, a PFB, or anything else FreeType reads), with the names and
// facts the rest of the program asks for. The buffer is read once; nothing
// keeps FreeType objects afterwards.
class FontFaceReader
{
public:
    struct Face
    {
        int indexInData = 0;        // the face's index inside the buffer
        QString postscriptName;     // empty when the face has none
        QString fullName;           // name ID 4, or the Type 1 FullName
        QString familyName;
        QString styleName;
        bool isSfnt = false;
        bool isScalable = false;
        // A (3,0) symbol cmap in an sfnt; for Type 1, a built-in encoding
        // that is not a standard one and no glyph for the Latin letters.
        bool symbolEncoded = false;
        FaceDesignMetrics metrics;
    };

    // The faces of the buffer in order; empty when FreeType does not read
    // it (with reason set). A face that fails on its own is left out, as is
    // one whose tables are faulty (tableDirectoryFault).
    static QList<Face> read(const QByteArray &bytes, QString *reason = nullptr);
    // The same, read from an open file through FreeType's own reads of it:
    // the tables that name and describe the faces, not the outlines.
    static QList<Face> read(const OpenFile &file, QString *reason = nullptr);
    // How many faces FreeType finds in the open file (0 where it reads none
    // of it), read through FreeType's own reads of it.
    static long faceCount(const OpenFile &file);
    // The PostScript name of the first face of the open file that has one,
    // the face read() lists first among those with one, read without going
    // on to the faces after it; nothing when no face has one. Face 0 is
    // read through the windows, which it mostly reads from a few preads.
    static std::optional<QString> firstPostScriptName(OpenFileWindows &file);
    // Face 0's PostScript name read from the name table alone, where the
    // file is a whole, plain TrueType or OpenType file or collection: the
    // name FreeType gives the face, by its rules. Nothing wherever FreeType
    // must decide (anything else, a variable font, no name so read).
    static std::optional<QString> nameTablePostScriptName(OpenFileWindows &file);

    // The PostScript name of an open face: FreeType's, where the face has
    // one FreeType accepts. FreeType gives none where the font's own name
    // holds a character a PostScript name may not (a space, as in two of the
    // TSCu Tamil faces: "TSCu_Paranar Bold"), or where the font has no name
    // ID 6: the face is still a face, named then by its own name ID 6
    // without those characters ("TSCu_ParanarBold"), else by its family and
    // style as PostScript names are made ("Family-Style"). Empty only for a
    // face with neither, as a damaged name table leaves it. Asked before
    // anything else asks FreeType for the face's PostScript name.
    static QString postScriptNameOf(FT_FaceRec_ *face);

    // Why an open sfnt face is a bad one, as read() leaves it out: its
    // table directory lists tables that overlap, or more bytes of tables
    // than its file (a collection's face: the collection) holds. Empty for
    // a sound face and for every face that is no sfnt.
    static QString tableDirectoryFault(FT_FaceRec_ *face);

    // A collection may hold many faces; more than this is taken as damage.
    static constexpr long MaxFaces = 1024;
};

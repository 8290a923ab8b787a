#pragma once

#include <QByteArray>
#include <QString>

class FaceRenderer;

// One string of a face's own 'name' table, read through FreeType: the
// Windows Unicode record in US English, else any Windows Unicode record,
// else the Macintosh Roman record in English. Faces without a 'name' table
// (Type 1) have none.
class FaceNameRecords
{
public:
    // Name IDs of the OpenType 'name' table.
    static constexpr unsigned UniqueIdentifier = 3;

    // A null string when the face has no such record.
    static QString read(const FaceRenderer &face, unsigned nameId);
    static QString readData(const QByteArray &faceData, unsigned nameId);
};

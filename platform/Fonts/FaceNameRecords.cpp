/*
 * Looks up one name ID in an sfnt face by going through its name records once, keeping a candidate
 * for each of three ranks and returning the best one.
 */
#include "platform/Fonts/FaceNameRecords.h"

#include "platform/Fonts/FaceRenderer.h"
#include "platform/Fonts/FreeTypeMemoryFace.h"
#include "platform/Coding/MacRoman.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

namespace {
QString utf16BigEndian(const FT_SfntName &name)
{
    QString text;
    // Two bytes make one UTF-16 unit, so 0x20 0xAC becomes U+20AC; an odd last byte is dropped.
    for (FT_UInt i = 0; i + 1 < name.string_len; i += 2)
        text.append(QChar(char16_t((name.string[i] << 8) | name.string[i + 1])));
    return text;
}
} // namespace

QString FaceNameRecords::read(const FaceRenderer &face, unsigned nameId)
{
    return readData(face.faceData(), nameId);
}

QString FaceNameRecords::readData(const QByteArray &faceData, unsigned nameId)
{
    const FreeTypeMemoryFace opened(faceData);
    const FT_Face face = opened.face();
    if (!face || !FT_IS_SFNT(face))
        return QString();
    // 0: Windows English, 1: other Windows Unicode, 2: Macintosh English.
    QString found[3];
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId)
            continue;
        if (name.platform_id == TT_PLATFORM_MICROSOFT && name.encoding_id == TT_MS_ID_UNICODE_CS) {
            const int rank = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 0 : 1;
            // The first record of a rank wins, but an empty one decodes to a null string and so
            // leaves the rank open for a later record.
            if (found[rank].isNull())
                found[rank] = utf16BigEndian(name);
        } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN
                   && name.language_id == TT_MAC_LANGID_ENGLISH && found[2].isNull()) {
            found[2] = MacRoman::toUnicode(QByteArrayView(reinterpret_cast<const char *>(name.string), name.string_len));
        }
    }
    // Choosing only after the whole pass lets a US English record win even when it comes after the
    // others.
    for (const QString &text : found)
        if (!text.isNull())
            return text;
    return QString();
}

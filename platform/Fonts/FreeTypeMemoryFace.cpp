/*
 * Opens face 0 of the given bytes in a private FreeType library, keeping a message instead when
 * either step fails.
 */
#include "platform/Fonts/FreeTypeMemoryFace.h"

FreeTypeMemoryFace::FreeTypeMemoryFace(const QByteArray &data)
{
    if (FT_Init_FreeType(&mLibrary) != 0) {
        mLibrary = nullptr;
        mError = QStringLiteral("FreeType cannot start");
        return;
    }
    if (FT_New_Memory_Face(mLibrary, reinterpret_cast<const FT_Byte *>(data.constData()), FT_Long(data.size()), 0,
                           &mFace)
        != 0) {
        mFace = nullptr;
        mError = QStringLiteral("not a font FreeType can read");
    }
}

FreeTypeMemoryFace::~FreeTypeMemoryFace()
{
    // The face goes before its library, because FT_Done_FreeType also destroys the faces still
    // open in it.
    if (mFace)
        FT_Done_Face(mFace);
    if (mLibrary)
        FT_Done_FreeType(mLibrary);
}

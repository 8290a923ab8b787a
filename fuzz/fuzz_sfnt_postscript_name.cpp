// The PostScript name read from a font's name table alone, beside the name
// FreeType gives face 0 of the same bytes: wherever the name table answers
// and FreeType opens the face, the two are the same.
#include "platform/Files/FileBytes.h"
#include "platform/Files/OpenFileWindows.h"
#include "platform/Fonts/FontFaceReader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The reader reads an open file: the input is put in one kept in memory.
    static const int fd = memfd_create("sfnt", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    const auto file = OpenFile::open(QStringLiteral("/proc/self/fd/%1").arg(fd));
    if (!file)
        return 0;
    OpenFileWindows windows(*file);
    const auto fromTable = FontFaceReader::nameTablePostScriptName(windows);
    if (!fromTable)
        return 0;
    static const FT_Library library = [] {
        FT_Library made = nullptr;
        FT_Init_FreeType(&made);
        return made;
    }();
    FT_Face face = nullptr;
    if (!library || FT_New_Memory_Face(library, data, FT_Long(size), 0, &face) != 0)
        return 0;
    const char *name = FT_Get_Postscript_Name(face);
    const bool same = name && QString::fromLatin1(name) == *fromTable;
    FT_Done_Face(face);
    if (!same)
        std::abort();
    return 0;
}

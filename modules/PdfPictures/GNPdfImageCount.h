#pragma once

#include "layout/Pictures/GNPdfPictureBackend.h"

#include <QByteArray>

// Counts the pixels of the images a PDF declares, without decoding any, so a
// picture that would make poppler decode gigabytes is refused before it is
// drawn. Read through poppler's own object model (so escaped names, objects
// kept in object streams and repaired cross-references read as poppler
// reads them):
//   - every image stream in the file counts its /Width times its /Height
//     (its soft mask and mask are image streams of their own); images of
//     other pages count too, which only errs on the safe side;
//   - every other stream that may draw (a page's content, a form, a tiling
//     pattern, a Type 3 glyph) is read, decompressed, for the inline
//     images in it (BI ... ID ... EI), which count their /W times /H;
//     together the streams read may decompress to at most
//     kMaxContentBytes, which bounds a stream made to inflate without end.
// The count stops as soon as it passes the limit asked for. The same bytes
// give the same count on every run and machine.
class GNPdfImageCount
{
public:
    static constexpr qint64 kMaxContentBytes = GNPdfPictureBackend::kMaxContentBytes;
    using Count = GNPdfPictureBackend::ImageCount;

    // Needs poppler set up, as a Poppler::Document alive sees to.
    static Count count(const QByteArray &pdf, qint64 limit);
};

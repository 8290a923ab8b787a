#pragma once

#include "platform/Fonts/FontActivation.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

class ResourceFile;

// The way from a PostScript Type 1 suitcase to its printer font file: the
// family's PostScript name from the suitcase's first 'FOND' resource, the
// printer font file's name made from it (first word up to 5 characters,
// every later word up to 3), the file beside the suitcase, and its 'POST'
// resources assembled into one buffer in PFB layout. Used by the font
// information reader and by activation.
class Type1PrinterFont
{
public:
    // Activation's error code for a suitcase whose printer font file is missing.
    static constexpr int MissingPrinterFontError = FontActivation::MissingPrinterFontError;

    // PFB segments: the marker, a type and, for text and binary segments, a
    // 32-bit little-endian length followed by the bytes.
    static constexpr uint8_t PFBSegmentMarker = 0x80;
    enum PFBSegmentType : uint8_t { PFBText = 1, PFBBinary = 2, PFBEnd = 3 };

    // The PostScript name of the family's plain face from a 'FOND' resource;
    // empty when it names none. Every read is checked against the resource.
    static QString postScriptNameFromFOND(QByteArrayView fond);
    // "Helvetica-BoldOblique" -> "HelveBolObl".
    static QString printerFontFileName(const QString &postScriptName);
    // The path of the printer font file for a suitcase, in the suitcase's
    // own folder; empty when there is no 'FOND', no name, or no such file.
    static QString findPrinterFontFile(const QString &suitcasePath);
    // The 'POST' resources 501, 502, ... glued into PFB segments; empty when
    // there are none or they do not make a buffer.
    static QByteArray assemblePFB(const ResourceFile &printerFontFile);
    // The PFB bytes of a suitcase's printer font; empty with error set to
    // MissingPrinterFontError when the file is not there, or to -1 for any
    // other failure.
    static QByteArray pfbForSuitcase(const QString &suitcasePath, int *error = nullptr);

    // The lookup font activation reads suitcases and printer font files
    // with (GNFontFile hands it over before the first activation).
    static FontActivation::PrinterFontLookup activationLookup() { return {&pfbForSuitcase, &assemblePFB}; }
};

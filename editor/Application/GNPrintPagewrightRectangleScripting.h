#pragma once

#include <QtGlobal>

class GNPrinterLayoutField;
class ScriptCommand;

// What scripts do with a rectangle field: read and set its orientation, and
// turn it by quarter turns about its centre. Every change goes through the
// field's undoable setters.
class GNPrintPagewrightRectangleScripting
{
public:
    static constexpr quint32 kPortrait = 0x706F7274;  // 'port'
    static constexpr quint32 kLandscape = 0x6C616E64; // 'land'
    static constexpr quint32 kSquare = 0x73717561;    // 'squa'

    // Taller than wide 'port', wider than tall 'land', else 'squa'.
    static quint32 orientation(const GNPrinterLayoutField &rectangle);
    // 'port' or 'land' swaps width and height when the rectangle has the
    // other orientation (a square keeps its size); 'squa' of a rectangle
    // that is not square throws -10025; any other code -1700.
    static void setOrientation(GNPrinterLayoutField &rectangle, quint32 code);
    // The command's "byDegrees": a multiple of 90 (else the command's error
    // is -10000); an odd number of quarter turns swaps width and height about
    // the centre. A "byDegrees" that is not a number changes nothing.
    static void rotate(GNPrinterLayoutField &rectangle, ScriptCommand &command);
};

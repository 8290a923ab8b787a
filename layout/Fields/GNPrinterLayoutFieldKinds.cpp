/*
 * Fills the registry's map with the field classes that a layout document can have built. Each add
 * call takes the class's own staticClassName() as the key and stores a factory that makes a new
 * object of that class. shared() runs this once before it hands out the registry, so lookups see
 * the full set. The order of the lines has no effect because the map sorts by name, but of two
 * classes with the same name only the later would remain.
 */
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabet.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextBlock.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetBordered.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextBlockBordered.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetDecorative.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetSingleLine.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextSingleLine.h"
#include "layout/Fields/GNPrintPagewrightFontName.h"
#include "layout/Fields/GNPrintPagewrightFontNameWithAlphabet.h"
#include "layout/Fields/GNPrintPagewrightFolder.h"
#include "layout/Fields/GNPrintPagewrightAlphabet.h"
#include "layout/Fields/GNPrintPagewrightAllCharactersAlphabet.h"
#include "layout/Fields/GNPrintPagewrightCircle.h"

// The field kinds a layout document may name, one line each.
void GNPrinterLayoutFieldRegistry::registerKinds()
{
    // The base class is a kind too, so a plain field can be named.
    add<GNPrinterLayoutField>();
    add<GNPrintPagewrightFontList>();
    add<GNPrintPagewrightFontListWithAlphabet>();
    add<GNPrintPagewrightFontListWithTextBlock>();
    add<GNPrintPagewrightFontListWithAlphabetBordered>();
    add<GNPrintPagewrightFontListWithTextBlockBordered>();
    add<GNPrintPagewrightFontListWithAlphabetDecorative>();
    add<GNPrintPagewrightFontListWithAlphabetSingleLine>();
    add<GNPrintPagewrightFontListWithTextSingleLine>();
    add<GNPrintPagewrightFontName>();
    add<GNPrintPagewrightFontNameWithAlphabet>();
    add<GNPrintPagewrightFolder>();
    add<GNPrintPagewrightAlphabet>();
    add<GNPrintPagewrightAllCharactersAlphabet>();
    add<GNPrintPagewrightCircle>();
}

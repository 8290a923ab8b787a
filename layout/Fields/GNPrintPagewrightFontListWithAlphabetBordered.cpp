/*
 * Takes over the bordered list's item style and only forces names into the face itself.
 */
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetBordered.h"

GNPrintPagewrightSampleFontList::ItemStyle GNPrintPagewrightFontListWithAlphabetBordered::itemStyle() const
{
    ItemStyle style = GNPrintPagewrightBorderedFontList::itemStyle();
    style.nameInFaceAlways = true;
    return style;
}

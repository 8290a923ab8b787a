#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"

// The field kinds a layout document may name, one line each.
void GNPrinterLayoutFieldRegistry::registerKinds()
{
    add<GNPrinterLayoutField>();
    add<GNPrintPagewrightFontList>();
}

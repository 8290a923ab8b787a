#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"

// The field kinds a layout document may name, one line each.
void GNPrinterLayoutFieldRegistry::registerKinds()
{
    add<GNPrinterLayoutField>();
}

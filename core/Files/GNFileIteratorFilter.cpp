/*
 * The default verdict keeps every entry without looking at it.
 */
#include "core/Files/GNFileIteratorFilter.h"

bool GNFileIteratorFilter::isValid(GNFileRef &) const
{
    return true;
}

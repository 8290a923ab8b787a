/*
 * Creates a category node by handing its data and parent to the makeNode template.
 */
#include "core/Sets/GNSetEntrySetCatagory.h"

std::shared_ptr<GNSetEntrySetCatagory> GNSetEntrySetCatagory::initWithData(const std::shared_ptr<GNSetEntryData> &data,
                                                                           const std::shared_ptr<GNSetEntry> &parent)
{
    return makeNode<GNSetEntrySetCatagory>(data, parent);
}

#pragma once

#include "platform/Foundation/IndexSet.h"

#include <cstdint>
#include <vector>

// Positional access to the indexes of an index set: a copy of the indexes in
// ascending order and a cursor over them.
class NSIndexSetEnumerator
{
public:
    static constexpr uint32_t NotFound = 0x7FFFFFFF;

    // Over all the indexes of the set.
    static NSIndexSetEnumerator allocWithIndexSet(const IndexSet &indexSet);
    static NSIndexSetEnumerator allocWithIndexSet(const IndexSet &indexSet, uint32_t location, uint32_t length);
    // Over the indexes that lie in [location, location + length).
    NSIndexSetEnumerator(const IndexSet &indexSet, uint32_t location, uint32_t length);

    // Advances the cursor; writes the index there and answers true while the
    // cursor is below the count.
    bool nextIndex(uint32_t *index);
    uint32_t indexAtIndex(uint32_t position) const;
    void reset() { m_uCurrentPosition = UINT32_MAX; }
    uint32_t count() const { return m_uIndexCount; }

private:
    uint32_t m_uCurrentPosition = UINT32_MAX;
    uint32_t m_uIndexCount = 0;
    std::vector<uint32_t> m_puIndexes;
};

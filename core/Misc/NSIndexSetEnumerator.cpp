/*
 * Copies the wanted part of an index set into a vector at construction, so later changes to the
 * set do not show. nextIndex walks the copy with a cursor, while indexAtIndex reads it by position
 * and leaves the cursor alone.
 */
#include "core/Misc/NSIndexSetEnumerator.h"

NSIndexSetEnumerator NSIndexSetEnumerator::allocWithIndexSet(const IndexSet &indexSet)
{
    if (indexSet.empty())
        return NSIndexSetEnumerator(indexSet, 0, 0);
    return NSIndexSetEnumerator(indexSet, *indexSet.begin(), *indexSet.rbegin() + 1);
}

NSIndexSetEnumerator NSIndexSetEnumerator::allocWithIndexSet(const IndexSet &indexSet, uint32_t location,
                                                             uint32_t length)
{
    return NSIndexSetEnumerator(indexSet, location, length);
}

NSIndexSetEnumerator::NSIndexSetEnumerator(const IndexSet &indexSet, uint32_t location, uint32_t length)
{
    // Added in 64 bits, so a range that reaches past UINT32_MAX does not wrap to a small end.
    const uint64_t end = uint64_t(location) + length;
    for (auto it = indexSet.lower_bound(location); it != indexSet.end() && uint64_t(*it) < end; ++it)
        m_puIndexes.push_back(*it);
    m_uIndexCount = uint32_t(m_puIndexes.size());
}

bool NSIndexSetEnumerator::nextIndex(uint32_t *index)
{
    // The starting value UINT32_MAX wraps to 0 here, so the first call lands on the first index.
    ++m_uCurrentPosition;
    if (m_uCurrentPosition < m_uIndexCount) {
        if (index)
            *index = m_puIndexes[m_uCurrentPosition];
        return true;
    }
    // Keep the cursor from wrapping back to a valid position.
    if (m_uCurrentPosition == UINT32_MAX)
        m_uCurrentPosition = m_uIndexCount;
    return false;
}

uint32_t NSIndexSetEnumerator::indexAtIndex(uint32_t position) const
{
    return position < m_uIndexCount ? m_puIndexes[position] : NotFound;
}

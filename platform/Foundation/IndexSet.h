#pragma once

#include <cstdint>
#include <set>

// A set of row indexes in ascending order (a table's selected rows).
using IndexSet = std::set<uint32_t>;

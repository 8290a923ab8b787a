#pragma once

#include <QMetaType>
#include <cstdint>

// A run of positions, location and length, unsigned 32-bit each: the value
// of a Range rule and the range of a text match. A location of NotFound means
// nothing was found.
struct QBSearchRange
{
    static constexpr uint32_t NotFound = 2147483647;

    uint32_t location = 0;
    uint32_t length = 0;

    static constexpr QBSearchRange notFound() { return {NotFound, 0}; }
    bool isNotFound() const { return location == NotFound; }
    // location <= value < location + length, without overflow.
    bool contains(uint32_t value) const { return value - location < length; }

    friend bool operator==(const QBSearchRange &, const QBSearchRange &) = default;
};
Q_DECLARE_METATYPE(QBSearchRange)

#pragma once

#include "platform/Files/AppleDouble.h"
#include "platform/Files/ResourceFile.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <optional>

// The fuzzer's bytes, borrowed (no copy).
inline QByteArray fuzzInput(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as a resource file: a bare fork, or an AppleDouble companion
// holding one (the form the fixtures keep resource forks in).
inline std::optional<ResourceFile> fuzzResourceFile(const QByteArray &input)
{
    if (auto file = ResourceFile::fromBytes(input))
        return file;
    if (const auto companion = AppleDouble::fromBytes(input))
        return ResourceFile::fromBytes(companion->resourceFork());
    return std::nullopt;
}

#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The text tables carried in the program (the Unicode blocks and the symbol
// character set) and the number reading their loaders share.
namespace GNTextTables {

// The whole text of the resource of that name and type ("txt"), read as
// UTF-8; nothing when the program carries no such resource.
std::optional<QString> readTextResource(const QString &name, const QString &type);

// A number read as the C library's base-16 conversion reads it: leading
// white space skipped, an optional sign and an optional 0x prefix accepted,
// reading stopped at the first character that is not a hexadecimal digit, 0
// without digits; too large a value gives the largest one, a minus sign
// negates it as an unsigned number. The result is cut to 32 bits.
uint32_t hexadecimalValue(QStringView text);

} // namespace GNTextTables

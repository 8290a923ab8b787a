#include "core/Misc/FontSizeInput.h"

std::optional<int> FontSizeInput::valueOf(const QString &text) const
{
    const QString digits = text.trimmed();
    // Digits only (no sign, no exponent) and few enough not to overflow.
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int value = digits.toInt();
    if (value < mMinimum || value > mMaximum)
        return std::nullopt;
    return value;
}

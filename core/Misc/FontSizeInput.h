#pragma once

#include <QString>
#include <optional>

// What a size text field beside a stepper accepts: a whole number of
// points within the stepper's range, blanks around it allowed. Text that
// is not such a number leaves the size as it was.
class FontSizeInput
{
public:
    FontSizeInput(int minimum, int maximum) : mMinimum(minimum), mMaximum(maximum) {}

    // The size the text stands for, or nothing for text that is not a
    // decimal number in range ("abc", "", "12pt", "5000", "-3", "1e2").
    std::optional<int> valueOf(const QString &text) const;
    // The size after the text was entered while current was the size.
    int sizeAfterEntry(const QString &text, int current) const { return valueOf(text).value_or(current); }

    int minimum() const { return mMinimum; }
    int maximum() const { return mMaximum; }

private:
    int mMinimum;
    int mMaximum;
};

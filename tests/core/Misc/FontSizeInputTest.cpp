/*
 * Checks that FontSizeInput turns typed text into a whole number from 1 to 999 or into nothing,
 * and that a refused entry keeps the previous size.
 */
#include "core/Misc/FontSizeInput.h"

#include <gtest/gtest.h>

TEST(FontSizeInput, AcceptsOnlyWhatTheStepperAccepts)
{
    const FontSizeInput input(1, 999);
    const struct {
        const char *text;
        std::optional<int> value;
    } cases[] = {
        {"24", 24},           {" 36 ", 36},         {"1", 1},              {"999", 999},
        {"007", 7},           {"0", std::nullopt},  {"1000", std::nullopt}, {"5000", std::nullopt},
        {"abc", std::nullopt}, {"", std::nullopt},  {"  ", std::nullopt},  {"12pt", std::nullopt},
        {"-3", std::nullopt}, {"+3", std::nullopt}, {"1e2", std::nullopt}, {"4.5", std::nullopt},
        {"99999999999", std::nullopt}, {"\u0663", std::nullopt}, // an Arabic-Indic three
    };
    for (const auto &c : cases) {
        EXPECT_EQ(input.valueOf(QString::fromUtf8(c.text)), c.value) << c.text;
        // With 30 as the size before the entry, "007" gives 7, while "1000" and "12pt" give 30
        // again.
        EXPECT_EQ(input.sizeAfterEntry(QString::fromUtf8(c.text), 30), c.value.value_or(30)) << c.text;
    }
}

// Numbers as text in the invariant form, as the preference store and the settings read them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Numbers.h"

namespace {

// Checks turning text into numbers and back. Parsing gives a value only when the whole text is a
// number in range, and the shortest text of a value must parse back to exactly that value, so
// comparisons have no tolerance.
TEST(Numbers, ParseTakesOnlyTheWholeInvariantForm) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // A number at the front is not enough: "1,5" and "0x10" give nothing rather than 1 and 0.
    // 1e400 is refused because the largest double is about 1.8e308.
    const Case cases[] = {
        {"1.5", 1.5}, {"-0.25", -0.25}, {"2e3", 2000.0}, {"0", 0.0},
        {"", std::nullopt}, {" 1", std::nullopt}, {"+1", std::nullopt}, {"1 ", std::nullopt},
        {"1,5", std::nullopt}, {"0x10", std::nullopt}, {"1e400", std::nullopt}, {"abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Numbers::Parse<double>(c.text), c.expected);
    }
    EXPECT_EQ(Numbers::Parse<int>("-42"), -42);
    EXPECT_EQ(Numbers::Parse<int>("42x"), std::nullopt);
    EXPECT_EQ(Numbers::Parse<float>("0.1"), 0.1f);
}

TEST(Numbers, ShortestTextReadsBackExactly) {
    for (const double value : {0.1, 100.0, -2.5, 1.0 / 3.0, 1.5e10, 1e-7, 123456789.125,
                               std::numeric_limits<double>::max()}) {
        const std::string text = Numbers::ShortestText(value);
        SCOPED_TRACE(text);
        EXPECT_EQ(Numbers::ParseDouble(text), value);
    }
    EXPECT_EQ(Numbers::ShortestText(0.1), "0.1");
    EXPECT_EQ(Numbers::ShortestText(100.0), "100");
    // The float keeps its own precision; widened to double first, it would read
    // 0.10000000149011612.
    EXPECT_EQ(Numbers::ShortestText(0.1f), "0.1");
    EXPECT_EQ(Numbers::ParseFloat(Numbers::ShortestText(3.14159f)), 3.14159f);
}

}  // namespace

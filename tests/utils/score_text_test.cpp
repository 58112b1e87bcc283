/*
 * Mark text is read with a comma or a point, up to an inclusive max, and written back with a comma
 * and no trailing zeros. Text that is malformed or above the max gives an empty result, not 0.
 */
#include "utils/score_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

TEST(ScoreText, ParsesMarksWithEitherDecimalSignUpToTheMax)
{
    struct Case
    {
        QString text;
        double max;
        std::optional<double> score;
    };
    const Case cases[] = {
        {u"8,5"_s, 10, 8.5},
        {u"8.5"_s, 10, 8.5},
        {u" 7,25 "_s, 10, 7.25},
        {u"10"_s, 10, 10},
        {u"0"_s, 10, 0},
        {u"0,35"_s, 1, 0.35},
        {u"95"_s, 100, 95},
        {u"10,01"_s, 10, std::nullopt},
        {u"8,555"_s, 10, std::nullopt},
        {u"-1"_s, 10, std::nullopt},
        {u"8,"_s, 10, std::nullopt},
        {u",5"_s, 10, std::nullopt},
        {u"8,5,1"_s, 10, std::nullopt},
        {u"tám"_s, 10, std::nullopt},
        {u"١"_s, 10, std::nullopt},
        {u""_s, 10, std::nullopt},
    };
    // The comparison is exact, so "0,35" must parse to the very double the literal 0.35 gives,
    // although neither is exactly 0.35.
    for (const Case &c : cases)
        EXPECT_EQ(parse_score(c.text, c.max), c.score) << c.text.toStdString();
}

TEST(ScoreText, ShowsMarksWithTheDecimalCommaAndNoTrailingZeros)
{
    EXPECT_EQ(format_score(8.5), u"8,5"_s);
    EXPECT_EQ(format_score(10), u"10"_s);
    EXPECT_EQ(format_score(7.25), u"7,25"_s);
    EXPECT_EQ(format_score(0), u"0"_s);
}

} // namespace
} // namespace vantora

/*
 * Table-driven checks pin down how mark text becomes a number, how numbers become text again, and
 * how a list of marks turns into an average or a done rate. Each table row holds an input and its
 * expected result, and a loop feeds the rows to one function. The loops use EXPECT, so one failing
 * row does not hide the rows after it.
 */
#include "utils/marks.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// The max is inclusive: "9,75" passes against 9.75, while "10,01" fails against 10. Outer spaces
// are trimmed but an inner one refuses the text, and the separator needs a digit on both sides, so
// "8," and ",5" fail.
TEST(Marks, ParsesTwoDecimalsWithEitherSeparatorUpToTheMax)
{
    struct Case
    {
        QString text;
        double max;
        // Empty means refused, which differs from a score of 0: "0" gives 0 and "" gives no score.
        std::optional<double> score;
    };
    const Case cases[] = {
        {u"8,5"_s, 10, 8.5},
        {u"8.5"_s, 10, 8.5},
        {u" 7,25 "_s, 10, 7.25},
        {u"10"_s, 10, 10},
        {u"10,00"_s, 10, 10},
        {u"0"_s, 10, 0},
        {u"15"_s, 20, 15},
        {u"9,75"_s, 9.75, 9.75},
        {u"10,01"_s, 10, std::nullopt},
        {u"11"_s, 10, std::nullopt},
        {u"-1"_s, 10, std::nullopt},
        {u"+5"_s, 10, std::nullopt},
        {u"8,555"_s, 10, std::nullopt},
        {u"8,"_s, 10, std::nullopt},
        {u",5"_s, 10, std::nullopt},
        {u"8 5"_s, 10, std::nullopt},
        {u"8,5đ"_s, 10, std::nullopt},
        {u"abc"_s, 10, std::nullopt},
        {u""_s, 10, std::nullopt},
        {u"   "_s, 10, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(marks::parse(c.text, c.max), c.score) << c.text.toStdString();
}

TEST(Marks, FormatsWithADecimalComma)
{
    EXPECT_EQ(marks::format(8.5), u"8,5"_s);
    EXPECT_EQ(marks::format(7.25), u"7,25"_s);
    EXPECT_EQ(marks::format(10), u"10"_s);
    EXPECT_EQ(marks::format(0), u"0"_s);
    // 0.05 has no exact binary form, so the output must be rounded to two decimals while keeping
    // the zero after the comma.
    EXPECT_EQ(marks::format(0.05), u"0,05"_s);
    EXPECT_EQ(marks::invalid_message(10), u"Điểm không hợp lệ (0 – 10)."_s);
    EXPECT_EQ(marks::invalid_message(7.5), u"Điểm không hợp lệ (0 – 7,5)."_s);
    // Averages keep one decimal even when it is zero, unlike format(), which writes 10 without
    // one.
    EXPECT_EQ(marks::format_average(6.7), u"6,7"_s);
    EXPECT_EQ(marks::format_average(8.0), u"8,0"_s);
    EXPECT_EQ(marks::format_average(std::nullopt), u"—"_s);
}

// The figures worked out by hand: sum of score / max × 10 × weight over the sum of weights.
TEST(Marks, AveragesWeightedMarksOnTenRoundedHalfUp)
{
    using M = marks::Mark;
    const QString done = u"done"_s, late = u"late"_s, missing = u"missing"_s,
                  excused = u"excused"_s;
    struct Case
    {
        const char *what;
        std::vector<M> marks;
        // Empty when no counted item carries weight, so there is nothing to divide by.
        std::optional<double> average;
    };
    // A missing item keeps its weight and an excused one loses it: a 9 beside a missing item gives
    // 9 / 2 = 4.5, but beside an excused one stays 9.0. For 8.45 the binary value is not exactly a
    // half, yet 8.5 is required.
    const Case cases[] = {
        {"one mark", {{8.5, 10, 1, done}}, 8.5},
        {"a test weighs two: (8 + 6×2) / 3 = 6.67", {{8, 10, 1, done}, {6, 10, 2, done}}, 6.7},
        {"on 20: 15/20 = 7.5", {{15, 20, 1, late}}, 7.5},
        {"missing counts 0: (9 + 0) / 2", {{9, 10, 1, done}, {std::nullopt, 10, 1, missing}}, 4.5},
        {"a missing item's stray score is still 0", {{9, 10, 1, done}, {7, 10, 1, missing}}, 4.5},
        {"excused does not count", {{9, 10, 1, done}, {2, 10, 2, excused}}, 9.0},
        {"pending does not count", {{9, 10, 1, done}, {std::nullopt, 10, 2, {}}}, 9.0},
        {"done without a score does not count",
         {{9, 10, 1, done}, {std::nullopt, 10, 1, done}},
         9.0},
        {"weight 0 is left out", {{10, 10, 0, done}, {5, 10, 1, done}}, 5.0},
        {"an item without a max is not marked",
         {{4, std::nullopt, 1, done}, {6, 10, 1, done}},
         6.0},
        {"decimals: (7.75 + 9.5×3) / 4 = 9.0625", {{7.75, 10, 1, done}, {9.5, 10, 3, done}}, 9.1},
        {"half up: 14.5/20 = 7.25", {{14.5, 20, 1, done}}, 7.3},
        {"half up on an inexact half: 8.45", {{8.45, 10, 1, done}}, 8.5},
        {"below the half: 6.64", {{6.64, 10, 1, done}}, 6.6},
        {"half up of a sum: (6 + 7.5) / 2 = 6.75", {{6, 10, 1, done}, {7.5, 10, 1, done}}, 6.8},
        {"nothing: no items", {}, std::nullopt},
        {"nothing: only excused and pending",
         {{8, 10, 1, excused}, {std::nullopt, 10, 1, {}}},
         std::nullopt},
        {"nothing: only weight 0",
         {{8, 10, 0, done}, {std::nullopt, 10, 0, missing}},
         std::nullopt},
    };
    // The doubles are compared exactly, so the rounded average must be the same double as the
    // literal, such as 6.7.
    for (const Case &c : cases)
        EXPECT_EQ(marks::average(c.marks), c.average) << c.what;
}

TEST(Marks, CountsHomeworkDoneOfTheItemsDueWithoutTheExcused)
{
    struct Case
    {
        std::vector<QString> statuses;
        int done;
        int counted;
        QString text;
    };
    // Late work counts as done, and pending items count in the total. One of eight is 12.5%, shown
    // as 13%. A total of zero gives a dash, whereas none of one gives 0%.
    const Case cases[] = {
        {{u"done"_s, u"late"_s, u"missing"_s, {}}, 2, 4, u"50%"_s},
        {{u"done"_s, u"excused"_s}, 1, 1, u"100%"_s},
        {{u"done"_s, u"done"_s, u"missing"_s}, 2, 3, u"67%"_s},
        {{u"late"_s, {}, {}, {}, {}, {}, {}, {}}, 1, 8, u"13%"_s},
        {{u"missing"_s}, 0, 1, u"0%"_s},
        {{u"excused"_s}, 0, 0, u"—"_s},
        {{}, 0, 0, u"—"_s},
    };
    for (const Case &c : cases) {
        const marks::DoneRate rate = marks::done_rate(c.statuses);
        EXPECT_EQ(rate.done, c.done) << c.text.toStdString();
        EXPECT_EQ(rate.counted, c.counted) << c.text.toStdString();
        EXPECT_EQ(marks::format_rate(rate), c.text);
    }
}

} // namespace
} // namespace vantora

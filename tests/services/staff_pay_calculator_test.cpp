/*
 * Checks the arithmetic of a month's staff pay against figures worked out by hand, by calling the
 * calculator directly. Days worked feed the prorated base, typed hours feed the hourly base, and
 * the total joins a base with the other amounts. Money is in whole đồng and hours are in whole
 * hundredths, so the results are exact integers, with a fraction of a đồng rounded to the nearest
 * one.
 */
#include "services/staff_pay_calculator.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// end_on is the last day worked and counts as a day; none means the work goes on.
struct ProrationCase
{
    const char *what;
    QDate start_on;
    std::optional<QDate> end_on;
    int days;
    std::int64_t base; // of 7,000,000 a month, by hand
};

TEST(StaffPayCalculatorTest, ProratesTheBaseByTheDaysWorkedOfTheMonth)
{
    const Period march = Period::month(2024, 3); // 31 days
    const std::vector<ProrationCase> cases = {
        {"the whole month", QDate(2023, 5, 1), std::nullopt, 31, 7'000'000},
        {"starts on the 1st", QDate(2024, 3, 1), std::nullopt, 31, 7'000'000},
        // 7,000,000 × 17 / 31 = 3,838,709.67
        {"starts on the 15th", QDate(2024, 3, 15), std::nullopt, 17, 3'838'710},
        // 7,000,000 × 10 / 31 = 2,258,064.51
        {"leaves on the 10th", QDate(2023, 1, 1), QDate(2024, 3, 10), 10, 2'258'065},
        // 7,000,000 × 1 / 31 = 225,806.45
        {"one day", QDate(2024, 3, 31), QDate(2024, 3, 31), 1, 225'806},
        // 7,000,000 × 11 / 31 = 2,483,870.97
        {"starts and leaves within", QDate(2024, 3, 5), QDate(2024, 3, 15), 11, 2'483'871},
        {"left before", QDate(2023, 1, 1), QDate(2024, 2, 29), 0, 0},
        {"starts after", QDate(2024, 4, 1), std::nullopt, 0, 0},
    };
    for (const ProrationCase &c : cases) {
        EXPECT_EQ(staff_days_worked(c.start_on, c.end_on, march), c.days) << c.what;
        EXPECT_EQ(prorated_base(7'000'000, c.start_on, c.end_on, march), c.base) << c.what;
    }
    // February of a leap year has 29 days: 6,000,000 × 15 / 29 = 3,103,448.28.
    EXPECT_EQ(prorated_base(6'000'000, QDate(2024, 2, 15), std::nullopt, Period::month(2024, 2)),
              3'103'448);
    // Half a đồng rounds up: 1 × 15 / 30 = 0.5.
    EXPECT_EQ(prorated_base(1, QDate(2024, 4, 16), std::nullopt, Period::month(2024, 4)), 1);
    // The largest salary does not overflow.
    EXPECT_EQ(prorated_base(9'999'999'999'999, QDate(2024, 4, 1), QDate(2024, 4, 29),
                            Period::month(2024, 4)),
              9'666'666'666'666);
}

TEST(StaffPayCalculatorTest, HourlyPayIsHoursTimesTheRate)
{
    // The second argument is in hundredths of an hour: 35,000 × 4,000 / 100 = 1,400,000.
    EXPECT_EQ(hourly_base(35'000, 4'000), 1'400'000); // 40 h
    EXPECT_EQ(hourly_base(35'000, 1'250), 437'500);   // 12,5 h
    EXPECT_EQ(hourly_base(33'333, 1'033), 344'330);   // 10,33 h: 344,329.89
    EXPECT_EQ(hourly_base(35'000, 0), 0);
}

TEST(StaffPayCalculatorTest, ReadsHoursAsTyped)
{
    // An empty field is 0 hours, while an empty optional is a refusal. 744 is 31 × 24, the hours
    // of the longest month, so 745 is refused. The comma is a decimal mark and not a thousands
    // separator, so 1,234 has three decimals and is refused too.
    const std::vector<std::pair<QString, std::optional<std::int64_t>>> cases = {
        {u""_s, 0},         {u"40"_s, 4'000},   {u"12,5"_s, 1'250}, {u"12.25"_s, 1'225},
        {u" 7,05 "_s, 705}, {u"744"_s, 74'400}, {u"745"_s, {}},     {u"1,234"_s, {}},
        {u"-3"_s, {}},      {u"abc"_s, {}},     {u"1e3"_s, {}},     {u"12,"_s, {}},
    };
    for (const auto &[typed, hundredths] : cases)
        EXPECT_EQ(parse_hours(typed), hundredths) << typed.toStdString();
    EXPECT_EQ(hours_text(1'250), u"12,5"_s);
    EXPECT_EQ(hours_text(705), u"7,05"_s);
    EXPECT_EQ(hours_text(4'000), u"40"_s);
}

TEST(StaffPayCalculatorTest, TheTotalAddsAllowanceAndBonusAndTakesTheDeduction)
{
    // 3,838,710 + 500,000 + 200,000 − 150,000 = 4,388,710.
    const StaffPayAmounts amounts{3'838'710, 0, 500'000, 200'000, 150'000};
    EXPECT_EQ(amounts.total(), 4'388'710);
}

} // namespace
} // namespace vantora

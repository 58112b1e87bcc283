/*
 * Checks how stored receipt numbers, month keys and student codes are read back from text, and
 * that near misses are refused instead of repaired. Receipt numbers are also compared with each
 * other, where the numeric value decides.
 */
#include "models/receipt.h"
#include "models/student.h"
#include "models/tuition_bill.h"
#include "utils/period.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::models {
namespace {

// Keys another tool stored with something after them are no keys: a pattern's $ would still
// match before a final line break.
TEST(StoredKeysTest, OnlyTheWholeTextIsAKey)
{
    // Numbers below a million are padded to six digits; longer ones take no leading zero, so
    // PT0000303 is refused. The ten-digit number is refused too.
    const struct
    {
        QString receipt;
        std::optional<int> number;
    } receipts[] = {
        {u"PT000303"_s, 303},           {u"PT999999"_s, 999'999},
        {u"PT1000000"_s, 1'000'000},    {u"PT000303\n"_s, std::nullopt},
        {u"PT000303 "_s, std::nullopt}, {u" PT000303"_s, std::nullopt},
        {u"PT0000303"_s, std::nullopt}, {u"PT00303"_s, std::nullopt},
        {u"pt000303"_s, std::nullopt},  {u"PT1000000000"_s, std::nullopt},
    };
    for (const auto &c : receipts)
        EXPECT_EQ(receipt_number_value(c.receipt), c.number) << c.receipt.toStdString();
    // As plain text PT1000000 would sort before PT999999, since 1 comes before 9.
    EXPECT_TRUE(receipt_number_before(u"PT999999"_s, u"PT1000000"_s));
    EXPECT_FALSE(receipt_number_before(u"PT1000000"_s, u"PT999999"_s));
    // A text that is no receipt number sorts before a valid one, here even before PT000001.
    EXPECT_TRUE(receipt_number_before(u"PT000303\n"_s, u"PT000001"_s));

    for (const QString &month : {u"2026-11\n"_s, u"2026-11 "_s, u"2026-1"_s, u"2026-13"_s}) {
        EXPECT_FALSE(Period::from_month_key(month)) << month.toStdString();
        EXPECT_FALSE(month_first_day(month)) << month.toStdString();
    }
    EXPECT_EQ(Period::from_month_key(u"2026-11"_s)->first, QDate(2026, 11, 1));
    EXPECT_FALSE(student_code_number(u"HS00005\n"_s));
    EXPECT_EQ(student_code_number(u"HS00005"_s), 5);
}

} // namespace
} // namespace vantora::models

/*
 * Amounts are whole đồng in 64-bit integers, and these tables fix how they are read from text,
 * written with dots and spelled out in Vietnamese. Parsing is strict: doubtful text gives no value
 * instead of a guess. Discounts go through a separate entry point, which also takes percentages of
 * a bill. The largest amount accepted, 9.999.999.999.999, is also the top case for grouping and
 * for words.
 */
#include "utils/money.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// Separators are accepted only as one kind throughout, with exactly three digits after each.
// "1.500,000" mixes two kinds and "1.5000.000" has a group of four, so both fail. "15.00" fails as
// well, so a decimal amount is never taken for a grouped one.
TEST(Money, ParsesWholeDongInTheUsualForms)
{
    struct Case
    {
        QString text;
        std::optional<std::int64_t> amount;
    };
    // The non-breaking space counts as a separator like the plain one. Digits of other scripts are
    // refused, although Qt's general digit test accepts them. The limit is tested on both sides:
    // thirteen nines pass and one more đồng does not.
    const Case cases[] = {
        {u"1500000"_s, 1500000},
        {u"1.500.000"_s, 1500000},
        {u"1,500,000"_s, 1500000},
        {u"1 500 000"_s, 1500000},
        {u"1\u00A0500\u00A0000"_s, 1500000},
        {u"  250.000 "_s, 250000},
        {u"0"_s, 0},
        {u"999"_s, 999},
        {u"9999999999999"_s, 9999999999999},
        {u"9.999.999.999.999"_s, 9999999999999},
        {u"10000000000000"_s, std::nullopt},
        {u"1500000.00"_s, std::nullopt},
        {u"1.500.000,50"_s, std::nullopt},
        {u"1.500,000"_s, std::nullopt},
        {u"1.5000.000"_s, std::nullopt},
        {u"15.00"_s, std::nullopt},
        {u"-25000"_s, std::nullopt},
        {u"+25000"_s, std::nullopt},
        {u"25k"_s, std::nullopt},
        {u"1.500.000 đ"_s, std::nullopt},
        {u"١٢٣"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {u".500"_s, std::nullopt},
        {u"1..500"_s, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(money::parse(c.text), c.amount) << c.text.toStdString();
}

TEST(Money, ADiscountIsAnAmountOrAPercentageOfTheBill)
{
    const struct
    {
        // Kept as UTF-8 bytes and converted in the loop, since one case has Vietnamese letters.
        const char *text;
        std::int64_t bill;
        std::optional<std::int64_t> discount;
    } cases[] = {
        {"", 1'500'000, 0},
        {"200.000", 1'500'000, 200'000},
        {"10%", 1'500'000, 150'000},
        {" 12,5 % ", 1'500'000, 187'500},
        {"33.33%", 1'000'000, 333'300},
        // To the nearest đồng, half up.
        {"50%", 1'001, 501},
        {"0,01%", 1'000'000, 100},
        {"100%", 700'000, 700'000},
        {"0%", 700'000, 0},
        {"100,01%", 700'000, std::nullopt},
        {"150%", 700'000, std::nullopt},
        {"-5%", 700'000, std::nullopt},
        {"5,123%", 700'000, std::nullopt},
        {"%", 700'000, std::nullopt},
        {"mười%", 700'000, std::nullopt},
        {"10% 20%", 700'000, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(money::parse_discount(QString::fromUtf8(c.text), c.bill), c.discount) << c.text;
}

// format() writes negative amounts although parse() refuses them, and parse() also refuses the
// đồng sign, so formatted text does not read back. The output of group_thousands() does.
TEST(Money, FormatsWithDotsAndTheDongSign)
{
    EXPECT_EQ(money::format(0), u"0 đ"_s);
    EXPECT_EQ(money::format(999), u"999 đ"_s);
    EXPECT_EQ(money::format(1000), u"1.000 đ"_s);
    EXPECT_EQ(money::format(1500000), u"1.500.000 đ"_s);
    EXPECT_EQ(money::format(-25000), u"-25.000 đ"_s);
    EXPECT_EQ(money::group_thousands(9999999999999), u"9.999.999.999.999"_s);
    EXPECT_EQ(money::invalid_message(), u"Số tiền không hợp lệ."_s);
}

// The words depend on the neighbouring digits. One is "một" in 11 but "mốt" in 21, five is "năm"
// alone but "lăm" in 15, and a zero in the tens place before a unit is read "linh".
TEST(Money, ReadsAmountsInWords)
{
    struct Case
    {
        std::int64_t amount;
        QString words;
    };
    // Groups of three are read from the left, and a group of zeros is skipped. After the first
    // group, missing hundreds are spoken: 1.005.000 splits into 1, 005 and 000, giving "một
    // triệu", then "không trăm linh năm nghìn", then nothing. Above a billion the count of "tỷ" is
    // itself read as a number, so 5.000.000.000.005 starts with "năm nghìn tỷ".
    const Case cases[] = {
        {0, u"Không đồng"_s},
        {1, u"Một đồng"_s},
        {5, u"Năm đồng"_s},
        {10, u"Mười đồng"_s},
        {11, u"Mười một đồng"_s},
        {14, u"Mười bốn đồng"_s},
        {15, u"Mười lăm đồng"_s},
        {20, u"Hai mươi đồng"_s},
        {21, u"Hai mươi mốt đồng"_s},
        {25, u"Hai mươi lăm đồng"_s},
        {55, u"Năm mươi lăm đồng"_s},
        {91, u"Chín mươi mốt đồng"_s},
        {100, u"Một trăm đồng"_s},
        {101, u"Một trăm linh một đồng"_s},
        {105, u"Một trăm linh năm đồng"_s},
        {110, u"Một trăm mười đồng"_s},
        {111, u"Một trăm mười một đồng"_s},
        {115, u"Một trăm mười lăm đồng"_s},
        {121, u"Một trăm hai mươi mốt đồng"_s},
        {1000, u"Một nghìn đồng"_s},
        {1001, u"Một nghìn không trăm linh một đồng"_s},
        {1010, u"Một nghìn không trăm mười đồng"_s},
        {1015, u"Một nghìn không trăm mười lăm đồng"_s},
        {1100, u"Một nghìn một trăm đồng"_s},
        {10005, u"Mười nghìn không trăm linh năm đồng"_s},
        {15000, u"Mười lăm nghìn đồng"_s},
        {21000, u"Hai mươi mốt nghìn đồng"_s},
        {100000, u"Một trăm nghìn đồng"_s},
        {1000000, u"Một triệu đồng"_s},
        {1000001, u"Một triệu không trăm linh một đồng"_s},
        {1005000, u"Một triệu không trăm linh năm nghìn đồng"_s},
        {1500000, u"Một triệu năm trăm nghìn đồng"_s},
        {2050000, u"Hai triệu không trăm năm mươi nghìn đồng"_s},
        {1000000000, u"Một tỷ đồng"_s},
        {1000000001, u"Một tỷ không trăm linh một đồng"_s},
        {1000500000, u"Một tỷ năm trăm nghìn đồng"_s},
        {1005000000, u"Một tỷ không trăm linh năm triệu đồng"_s},
        {2000000000, u"Hai tỷ đồng"_s},
        {2000000021, u"Hai tỷ không trăm hai mươi mốt đồng"_s},
        {1000000000000, u"Một nghìn tỷ đồng"_s},
        {1001000000000, u"Một nghìn không trăm linh một tỷ đồng"_s},
        {5000000000005, u"Năm nghìn tỷ không trăm linh năm đồng"_s},
        {9999999999999,
         u"Chín nghìn chín trăm chín mươi chín tỷ chín trăm chín mươi chín triệu chín trăm chín "
         u"mươi chín nghìn chín trăm chín mươi chín đồng"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(money::in_words(c.amount), c.words) << c.amount;
}

} // namespace
} // namespace vantora

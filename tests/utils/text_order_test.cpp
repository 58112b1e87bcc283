/*
 * Checks the sort order of person names and of general texts such as class codes. Each table row
 * gives a list already in its expected order and the comparison to use; the test scrambles a copy
 * in a fixed way, sorts it and expects the row back. A separate test looks at the sort key itself:
 * its independence from how accents are encoded, and the characters it is made of.
 */
#include "utils/text_order.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

struct OrderCase
{
    const char *name;
    // Has to be a strict weak ordering, as std::stable_sort requires.
    bool (*less)(const QString &, const QString &);
    QStringList sorted; // the expected order
};

class TextOrderTest : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(TextOrderTest, SortsAsExpectedFromAnyStartingOrder)
{
    const OrderCase &c = GetParam();
    QStringList shuffled = c.sorted;
    std::reverse(shuffled.begin(), shuffled.end());
    // Reversing and then rotating by half gives the same scramble on every run: A B C D becomes D
    // C B A and then B A D C.
    std::rotate(shuffled.begin(), shuffled.begin() + shuffled.size() / 2, shuffled.end());
    // A stable sort keeps equal items as it finds them. If the comparison calls two swapped items
    // equal, they stay swapped and the row fails.
    std::stable_sort(shuffled.begin(), shuffled.end(), c.less);
    EXPECT_EQ(shuffled, c.sorted);
}

// Runs of digits compare by value, so TOAN-2 precedes TOAN-10, although the character 1 sorts
// before 2. TOAN-10 and TOAN-010B have the same number, and the extra B puts the second one later.
// In the tone row, Hạ still precedes Hai: the letters "ha" are the beginning of "hai", and tones
// are consulted only when the letters are the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextOrderTest,
    ::testing::Values(
        // By given name first, whatever the family name.
        OrderCase{"GivenNameFirst",
                  person_name_less,
                  {u"Trần Văn An"_s, u"Nguyễn Thị Bình"_s, u"Lê Minh Châu"_s, u"Phạm Đức"_s}},
        OrderCase{"ThenFamilyAndMiddleNames",
                  person_name_less,
                  {u"Lê An"_s, u"Nguyễn An"_s, u"Nguyễn Thị An"_s, u"Nguyễn Văn An"_s}},
        OrderCase{"VietnameseAlphabet",
                  person_name_less,
                  {u"Võ Anh"_s, u"Võ Ăn"_s, u"Võ Ân"_s, u"Võ Bảo"_s, u"Võ Cúc"_s, u"Võ Dũng"_s,
                   u"Võ Đạt"_s, u"Võ Em"_s, u"Võ Ênh"_s, u"Võ Giang"_s, u"Võ Oanh"_s, u"Võ Ôn"_s,
                   u"Võ Ơn"_s, u"Võ Uyên"_s, u"Võ Ưng"_s, u"Võ Vy"_s}},
        OrderCase{"TonesDecideOnlyBetweenEqualLetters",
                  person_name_less,
                  {u"Lê Ha"_s, u"Lê Hà"_s, u"Lê Hả"_s, u"Lê Hã"_s, u"Lê Há"_s, u"Lê Hạ"_s,
                   u"Lê Hai"_s, u"Lê Hải"_s, u"Lê Hạnh"_s}},
        OrderCase{"CaseAndSpacingIgnored",
                  person_name_less,
                  {u"nguyễn văn an"_s, u"Trần  BÌNH"_s, u"  lê chi "_s}},
        OrderCase{"ShorterFamilyNameFirst",
                  person_name_less,
                  {u"Lê Đức"_s, u"Lê Văn Đức"_s, u"Lê Văn Minh Đức"_s}},
        OrderCase{"ClassCodesByNumber",
                  text_less,
                  {u"L6A"_s, u"L9D"_s, u"L10E"_s, u"L10F"_s, u"L12A"_s, u"TOAN-2"_s, u"TOAN-10"_s,
                   u"TOAN-010B"_s}},
        OrderCase{"RoomsByNumber",
                  text_less,
                  {u"Phòng 2"_s, u"Phòng 10"_s, u"Phòng Đọc"_s, u"phòng máy"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextOrderKeyTest, DecomposedAndComposedNamesHaveOneKey)
{
    const QString composed = u"Nguyễn Thị Ánh"_s;
    // Form D splits each accented letter into a base letter followed by combining marks.
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    // Guards the comparison below, which would prove nothing if both spellings were the same
    // sequence.
    ASSERT_NE(composed, decomposed);
    EXPECT_EQ(person_sort_key(decomposed), person_sort_key(composed));
    // The database compares keys byte by byte: they must be plain ASCII.
    for (const QChar c : person_sort_key(u"Đặng Thuỳ Dương 日本"_s))
        EXPECT_LT(c.unicode(), 0x80);
}

} // namespace
} // namespace vantora

/*
 * Checks the validators for email, phone, password, username and required text. A validator
 * returns no value when it accepts the input, and otherwise a Vietnamese error message. One
 * parameterised test calls the function held in a row with that row's input and compares the
 * result; four instantiations supply the rows, one for each validator. Required text has a
 * separate test, because its validator also takes the field's name and doesn't fit the shared
 * function type.
 */
#include "utils/validators.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

using Validator = std::optional<QString> (*)(const QString &);

// Carrying the validator in the row as a function pointer lets one test body serve all four
// suites.
struct ValidatorCase
{
    // Needs to be unique only within its own suite, so "empty" can appear in each of them.
    const char *name;
    Validator validator;
    QString input;
    // std::nullopt means that the input must be accepted.
    std::optional<QString> message;
};

class ValidatorTest : public ::testing::TestWithParam<ValidatorCase>
{
};

TEST_P(ValidatorTest, GivesExpectedMessage)
{
    const ValidatorCase &c = GetParam();
    // Comparing the optionals checks both the verdict and the exact wording.
    EXPECT_EQ(c.validator(c.input), c.message);
}

// The expected wording is spelt out here instead of being taken from the validators, so a changed
// message fails these tests.
const QString BAD_EMAIL = u"Email không hợp lệ."_s;
const QString BAD_PHONE = u"Số điện thoại không hợp lệ."_s;
const QString SHORT_PASSWORD = u"Mật khẩu phải có ít nhất 6 ký tự."_s;
const QString SHORT_USERNAME = u"Tên đăng nhập phải có ít nhất 3 ký tự."_s;
const QString BAD_USERNAME = u"Tên đăng nhập chỉ được chứa chữ, số, dấu _ và dấu ."_s;
constexpr std::nullopt_t OK = std::nullopt;

// An empty or null email is accepted, yet blanks alone are refused, so emptiness is judged before
// trimming. Trimming covers tabs and the no-break space U+00A0 as well as plain spaces. The part
// after the last dot needs at least two characters and no digit: vn and co pass, c and c0m don't.
// The newline row makes sure that a valid first line isn't enough.
INSTANTIATE_TEST_SUITE_P(
    Email, ValidatorTest,
    ::testing::Values(
        ValidatorCase{"empty", validate_email, u""_s, OK},
        ValidatorCase{"null", validate_email, QString(), OK},
        ValidatorCase{"plain", validate_email, u"an.nguyen+tag@mail-1.example.vn"_s, OK},
        ValidatorCase{"surrounding_blanks", validate_email, u"  a@b.co \t"_s, OK},
        ValidatorCase{"no_break_space_around", validate_email, u"\u00A0a@b.co\u00A0"_s, OK},
        ValidatorCase{"only_blanks", validate_email, u"   "_s, BAD_EMAIL},
        ValidatorCase{"no_dot_after_at", validate_email, u"a@example"_s, BAD_EMAIL},
        ValidatorCase{"one_letter_tld", validate_email, u"a@example.c"_s, BAD_EMAIL},
        ValidatorCase{"digit_in_tld", validate_email, u"a@example.c0m"_s, BAD_EMAIL},
        ValidatorCase{"inner_space", validate_email, u"an nguyen@example.com"_s, BAD_EMAIL},
        ValidatorCase{"no_at", validate_email, u"example.com"_s, BAD_EMAIL},
        ValidatorCase{"accented_letter", validate_email, u"tâm@example.com"_s, BAD_EMAIL},
        ValidatorCase{"trailing_newline_inside", validate_email, u"a@b.co\nx"_s, BAD_EMAIL}),
    [](const auto &info) { return std::string(info.param.name); });

// Accepted numbers are 0 followed by nine or ten digits, or +84 followed by nine. Separators don't
// count, so "(091) 234 5678" is judged as 0912345678. The prefix 84 needs its plus sign. The last
// row uses Arabic-Indic digits, which Unicode also classes as digits: a check with QChar::isDigit
// would let them through, but only ASCII digits are wanted.
INSTANTIATE_TEST_SUITE_P(
    Phone, ValidatorTest,
    ::testing::Values(
        ValidatorCase{"empty", validate_phone, u""_s, OK},
        ValidatorCase{"zero_nine_digits", validate_phone, u"0912345678"_s, OK},
        ValidatorCase{"spaces", validate_phone, u"091 234 5678"_s, OK},
        ValidatorCase{"hyphens", validate_phone, u"091-234-5678"_s, OK},
        ValidatorCase{"dots", validate_phone, u"091.234.5678"_s, OK},
        ValidatorCase{"parentheses", validate_phone, u"(091) 234 5678"_s, OK},
        ValidatorCase{"no_break_space", validate_phone, u"091\u00A0234\u00A05678"_s, OK},
        ValidatorCase{"zero_ten_digits", validate_phone, u"02412345678"_s, OK},
        ValidatorCase{"plus84_nine_digits", validate_phone, u"+84912345678"_s, OK},
        ValidatorCase{"plus84_grouped", validate_phone, u"+84 91 234 5678"_s, OK},
        ValidatorCase{"eighty_four_without_plus", validate_phone, u"84912345678"_s, BAD_PHONE},
        ValidatorCase{"zero_eight_digits", validate_phone, u"012345678"_s, BAD_PHONE},
        ValidatorCase{"zero_eleven_digits", validate_phone, u"012345678901"_s, BAD_PHONE},
        ValidatorCase{"letters", validate_phone, u"09123456ab"_s, BAD_PHONE},
        ValidatorCase{"arabic_indic_digits", validate_phone,
                      u"0\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"_s, BAD_PHONE}),
    [](const auto &info) { return std::string(info.param.name); });

// Length is counted in code points, not in QString's UTF-16 units: three emoji occupy 6 units, so
// size() would wrongly reach the minimum. Six spaces pass, which means that a password isn't
// trimmed before it is measured.
INSTANTIATE_TEST_SUITE_P(
    Password, ValidatorTest,
    ::testing::Values(ValidatorCase{"empty", validate_password, u""_s, SHORT_PASSWORD},
                      ValidatorCase{"five", validate_password, u"12345"_s, SHORT_PASSWORD},
                      ValidatorCase{"six", validate_password, u"123456"_s, OK},
                      ValidatorCase{"six_spaces", validate_password, u"      "_s, OK},
                      ValidatorCase{"three_emoji_are_three_characters", validate_password,
                                    u"\U0001F600\U0001F600\U0001F600"_s, SHORT_PASSWORD},
                      ValidatorCase{"six_accented", validate_password, u"mậtkhẩ"_s, OK}),
    [](const auto &info) { return std::string(info.param.name); });

// Unlike an email, a username may not be empty. It is trimmed before counting, so "  ab  " counts
// as 2 characters and not 6. Length is judged before the character set: two emoji, 4 UTF-16 units,
// are reported as too short and not as forbidden characters, while the three letters of "tâm" pass
// the length check and fail on the accent.
INSTANTIATE_TEST_SUITE_P(
    Username, ValidatorTest,
    ::testing::Values(
        ValidatorCase{"empty", validate_username, u""_s, SHORT_USERNAME},
        ValidatorCase{"null", validate_username, QString(), SHORT_USERNAME},
        ValidatorCase{"two_letters", validate_username, u"ab"_s, SHORT_USERNAME},
        ValidatorCase{"two_letters_padded", validate_username, u"  ab  "_s, SHORT_USERNAME},
        ValidatorCase{"two_emoji", validate_username, u"\U0001F600\U0001F600"_s, SHORT_USERNAME},
        ValidatorCase{"inner_space", validate_username, u"an nguyen"_s, BAD_USERNAME},
        ValidatorCase{"hyphen", validate_username, u"an-nguyen"_s, BAD_USERNAME},
        ValidatorCase{"accented", validate_username, u"tâm"_s, BAD_USERNAME},
        ValidatorCase{"mixed_ascii", validate_username, u"An.Nguyen_01"_s, OK},
        ValidatorCase{"padded_valid", validate_username, u"  abc  "_s, OK}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ValidateRequiredTest, RefusesBlankAcceptsText)
{
    const QString message = u"Họ tên không được để trống."_s;
    // Blank means null, empty or whitespace only, including the no-break space U+00A0 and the
    // ideographic space U+3000, which a test for ASCII blanks would miss.
    for (const QString &blank : {QString(), u""_s, u"   "_s, u"\u00A0"_s, u"\t\n"_s, u"\u3000"_s})
        EXPECT_EQ(validate_required(blank, u"Họ tên"_s), message);
    EXPECT_EQ(validate_required(u"a"_s, u"Họ tên"_s), std::nullopt);
    // A second field name shows that the message is built from the argument and isn't a fixed
    // text.
    EXPECT_EQ(validate_required(u"  "_s, u"Mã trung tâm"_s),
              u"Mã trung tâm không được để trống."_s);
}

} // namespace
} // namespace vantora

/*
 * Reads typed amounts and discounts as whole đồng, and writes amounts in grouped digits or in
 * Vietnamese words. Text that does not fit the accepted forms gives nothing instead of a guess.
 * parse_discount() hands whatever is not a percentage to parse(). For words, in_words() takes off
 * the sign, read_number() splits the rest into billions and groups of three digits, and
 * read_group() speaks each group, all adding to one word list.
 */
#include "utils/money.h"

#include <QRegularExpression>
#include <QStringList>

#include <limits>

using namespace Qt::StringLiterals;

namespace vantora::money {

std::optional<std::int64_t> parse(const QString &text)
{
    // Spreadsheets and formatted pages separate thousands with no-break spaces too.
    static const QRegularExpression accepted(
        u"^(?:[0-9]+|[0-9]{1,3}(?:([.,\u0020\u00A0\u202F])[0-9]{3})(?:\\1[0-9]{3})*)$"_s);
    const QString trimmed = text.trimmed();
    // The first separator is captured and must come back in every later group: "1.500,000" is
    // refused, while "1.500" is 1500, not one and a half.
    if (!accepted.match(trimmed).hasMatch())
        return std::nullopt;
    QString digits;
    for (const QChar c : trimmed)
        if (c.isDigit())
            digits.append(c);
    // Leading zeros count towards the limit. Thirteen digits always fit in 64 bits, so the
    // conversion below cannot overflow.
    if (digits.size() > MAX_DIGITS)
        return std::nullopt;
    return digits.toLongLong();
}

QString invalid_message()
{
    return u"Số tiền không hợp lệ."_s;
}

std::optional<std::int64_t> parse_discount(const QString &text, std::int64_t amount)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::int64_t{0};
    static const QRegularExpression percent(u"^([0-9]{1,3})(?:[.,]([0-9]{1,2}))?\\s*%$"_s);
    const QRegularExpressionMatch match = percent.match(trimmed);
    // "150%" matches and is refused by the limit below; "1000%" does not match, and parse()
    // refuses it for its percent sign.
    if (!match.hasMatch())
        return parse(trimmed);
    // Hundredths of a percent, so that the amount is never a floating-point figure.
    const std::int64_t hundredths = match.captured(1).toLongLong() * 100 +
                                    match.captured(2).leftJustified(2, u'0').toLongLong();
    if (hundredths > 10'000 || amount < 0)
        return std::nullopt;
    // Adding half the divisor rounds half up in whole numbers: 10% of 15 is (15 × 1000 + 5000) /
    // 10000 = 2. This holds only for an amount that is not negative, hence the check above.
    return (amount * hundredths + 5'000) / 10'000;
}

QString invalid_discount_message()
{
    return u"Giảm trừ không hợp lệ: nhập số tiền hoặc phần trăm (ví dụ 10%)."_s;
}

QString group_thousands(std::int64_t amount)
{
    // Dropping the minus from the text also works for the most negative number, which cannot be
    // negated.
    QString digits = QString::number(amount).remove(u'-');
    // Dots go in from the right, so earlier positions stay valid: "1500000" becomes "1500.000",
    // then "1.500.000". Stopping at 0 keeps "500" free of a leading dot.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'.');
    return amount < 0 ? u"-"_s + digits : digits;
}

QString format(std::int64_t amount)
{
    return group_thousands(amount) + u" đ"_s;
}

namespace {

const QString DIGITS[] = {u"không"_s, u"một"_s, u"hai"_s, u"ba"_s,  u"bốn"_s,
                          u"năm"_s,   u"sáu"_s, u"bảy"_s, u"tám"_s, u"chín"_s};

// One group of three digits; `inside` when a higher group was read, so its zeros are spoken.
void read_group(int group, bool inside, QStringList &words)
{
    const int hundreds = group / 100, tens = group / 10 % 10, units = group % 10;
    if (inside || hundreds > 0)
        words << DIGITS[hundreds] << u"trăm"_s;
    if (tens == 0) {
        // 5 alone is "năm", 105 is "một trăm linh năm", and 5 after a higher group is "không trăm
        // linh năm".
        if (units > 0 && (inside || hundreds > 0))
            words << u"linh"_s;
    } else if (tens == 1) {
        words << u"mười"_s;
    } else {
        words << DIGITS[tens] << u"mươi"_s;
    }
    if (units == 0)
        return;
    // One and five change their word after tens: 21 ends in "mốt" but 11 in "một", 15 in "lăm" but
    // 5 stays "năm".
    if (units == 1 && tens >= 2)
        words << u"mốt"_s;
    else if (units == 5 && tens >= 1)
        words << u"lăm"_s;
    else
        words << DIGITS[units];
}

void read_number(std::int64_t number, bool inside, QStringList &words)
{
    constexpr std::int64_t BILLION = 1'000'000'000;
    if (number >= BILLION) {
        // The count of billions is read as a number of its own, so it may itself exceed 999. What
        // remains is below a billion, which keeps each group under 1000.
        read_number(number / BILLION, inside, words);
        words << u"tỷ"_s;
        number %= BILLION;
        inside = true;
    }
    const int groups[] = {int(number / 1'000'000), int(number / 1000 % 1000), int(number % 1000)};
    const QString names[] = {u"triệu"_s, u"nghìn"_s, QString()};
    for (int i = 0; i < 3; ++i) {
        // An empty group is skipped with its name: 1,000,005,000 reads "một tỷ không trăm linh năm
        // nghìn".
        if (groups[i] == 0)
            continue;
        read_group(groups[i], inside, words);
        if (!names[i].isEmpty())
            words << names[i];
        inside = true;
    }
}

} // namespace

QString in_words(std::int64_t amount)
{
    QStringList words;
    if (amount < 0)
        words << u"âm"_s;
    // Only the most negative number has no positive twin; no amount comes near either end.
    const std::int64_t magnitude = amount == std::numeric_limits<std::int64_t>::min()
                                       ? std::numeric_limits<std::int64_t>::max()
                                       : (amount < 0 ? -amount : amount);
    // read_number() adds no word for zero, so zero is spoken here.
    if (magnitude == 0)
        words << DIGITS[0];
    else
        read_number(magnitude, false, words);
    words << u"đồng"_s;
    QString text = words.join(u' ');
    text[0] = text[0].toUpper();
    return text;
}

} // namespace vantora::money

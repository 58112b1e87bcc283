/*
 * Works out staff pay in whole numbers: money as integers and hours as hundredths, so that no
 * floating-point error reaches an amount. A monthly salary goes through the days worked to its
 * share of the month, and typed hours are parsed to hundredths before being multiplied by the
 * rate.
 */
#include "services/staff_pay_calculator.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

constexpr std::int64_t MAX_HOUR_HUNDREDTHS = 744 * 100;

// a × b / c rounded half up. Money has at most 13 digits and b is at most 74,400 (hundredths
// of a month's hours), so the product stays within 64 bits.
std::int64_t rounded_share(std::int64_t a, std::int64_t b, std::int64_t c)
{
    const std::int64_t product = a * b;
    // Doubling the remainder tests for a half without fractions: 10,000,000 × 10 / 31 leaves 14,
    // and 28 < 31 rounds down to 3,225,806. This needs non-negative input, which both callers
    // ensure.
    return product / c + (product % c * 2 >= c ? 1 : 0);
}

} // namespace

int staff_days_worked(const QDate &start_on, const std::optional<QDate> &end_on,
                      const Period &month)
{
    if (!start_on.isValid() || !month.is_valid())
        return 0;
    const QDate first = std::max(start_on, month.first);
    const QDate last = end_on && end_on->isValid() ? std::min(*end_on, month.last) : month.last;
    // Both ends count: a start on 10 March with no end gives 22 days.
    return first > last ? 0 : static_cast<int>(first.daysTo(last)) + 1;
}

std::int64_t prorated_base(std::int64_t monthly, const QDate &start_on,
                           const std::optional<QDate> &end_on, const Period &month)
{
    const int days = staff_days_worked(start_on, end_on, month);
    const std::int64_t month_days = month.first.daysTo(month.last) + 1;
    // An invalid month gives 0 days and so returns before `month_days` is used as divisor.
    if (days <= 0 || monthly <= 0)
        return 0;
    if (days == month_days)
        return monthly;
    return rounded_share(monthly, days, month_days);
}

std::int64_t hourly_base(std::int64_t rate, std::int64_t hour_hundredths)
{
    if (rate <= 0 || hour_hundredths <= 0)
        return 0;
    return rounded_share(rate, hour_hundredths, 100);
}

std::optional<std::int64_t> parse_hours(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::int64_t{0};
    static const QRegularExpression shape(u"^(\\d{1,3})(?:[.,](\\d{1,2}))?$"_s);
    const QRegularExpressionMatch match = shape.match(typed);
    if (!match.hasMatch())
        return std::nullopt;
    // Padding on the right makes "12,5" read as 12 and "50", so 1250; unpadded it would be 1205.
    const QString decimals = match.captured(2).leftJustified(2, u'0');
    const std::int64_t hundredths = match.captured(1).toLongLong() * 100 + decimals.toLongLong();
    if (hundredths > MAX_HOUR_HUNDREDTHS)
        return std::nullopt;
    return hundredths;
}

QString hours_text(std::int64_t hour_hundredths)
{
    QString text = QString::number(hour_hundredths / 100);
    if (const std::int64_t rest = hour_hundredths % 100; rest != 0) {
        // The leading zero keeps 1205 as "12,05", while 1250 loses its last zero and becomes
        // "12,5".
        QString decimals = u"%1"_s.arg(static_cast<qlonglong>(rest), 2, 10, QLatin1Char('0'));
        if (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u',' + decimals;
    }
    return text;
}

} // namespace vantora

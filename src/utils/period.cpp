/*
 * Builds runs of days from a month, a month key or two dates, and turns them into labels and store
 * filters. month() can return an invalid period, whereas from_month_key() and range() give nothing
 * instead; the filters use the bounds unchecked, so validity has to be settled first.
 */
#include "utils/period.h"

#include "store/date.h"
#include "store/date_time.h"
#include "utils/clock.h"

#include <QRegularExpression>
#include <QTime>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

store::DateTime center_midnight(const QDate &day)
{
    // Midnight is taken in the centers' zone, so the bounds do not move with the computer's own
    // zone.
    return store::DateTime::from_qdatetime(QDateTime(day, QTime(0, 0), clock::center_zone()));
}

} // namespace

Period Period::month(int year, int month)
{
    const QDate first(year, month, 1);
    // Stepping back from the next month finds its length: February 2024 goes to 1 March, then to
    // 29 February.
    return {first, first.isValid() ? first.addMonths(1).addDays(-1) : QDate()};
}

Period Period::month_of(const QDate &day)
{
    return month(day.year(), day.month());
}

std::optional<Period> Period::from_month_key(const QString &key)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"([0-9]{4})-([0-9]{2})"_s));
    const QRegularExpressionMatch match = pattern.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    const Period period = month(match.captured(1).toInt(), match.captured(2).toInt());
    // The pattern checks only the shape: "2026-13" matches it and is refused here.
    if (!period.is_valid())
        return std::nullopt;
    return period;
}

std::optional<Period> Period::range(const QDate &first, const QDate &last)
{
    const Period period{first, last};
    if (!period.is_valid())
        return std::nullopt;
    return period;
}

bool Period::is_whole_month() const
{
    return is_valid() && first.day() == 1 && last == first.addMonths(1).addDays(-1);
}

QString Period::month_key() const
{
    return first.toString(u"yyyy-MM"_s);
}

QString Period::label() const
{
    if (is_whole_month())
        return first.toString(u"MM/yyyy"_s);
    return u"%1 – %2"_s.arg(first.toString(u"dd/MM/yyyy"_s), last.toString(u"dd/MM/yyyy"_s));
}

store::Document Period::day_filter() const
{
    // The upper bound is the day after, excluded: November 2026 is from 1 November to before 1
    // December.
    return {{u"$gte"_s, store::Date(first)}, {u"$lt"_s, store::Date(last.addDays(1))}};
}

store::Document Period::instant_filter() const
{
    // The day is added before midnight is taken, so the last day counts in full, whatever its
    // length in hours.
    return {{u"$gte"_s, center_midnight(first)}, {u"$lt"_s, center_midnight(last.addDays(1))}};
}

QString month_label(const QString &month_key)
{
    const auto period = Period::from_month_key(month_key);
    return period ? period->label() : month_key;
}

} // namespace vantora

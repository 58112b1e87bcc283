#pragma once

#include "store/document.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vantora {

// A run of calendar days, both ends included, in the centers' time zone (utils/clock). Every money
// figure (cash book, dashboard, reports, pay) reads its sources through these bounds, so a
// month means the same days everywhere.
struct Period
{
    QDate first;
    QDate last;

    static Period month(int year, int month);
    static Period month_of(const QDate &day);
    // "YYYY-MM"; nothing for anything else.
    static std::optional<Period> from_month_key(const QString &key);
    // The first day and the last, when the first is not after the last.
    static std::optional<Period> range(const QDate &first, const QDate &last);

    bool is_valid() const { return first.isValid() && last.isValid() && first <= last; }
    bool is_whole_month() const;
    bool contains(const QDate &day) const { return day >= first && day <= last; }
    // "YYYY-MM" of the first day.
    QString month_key() const;
    // "11/2026" for a whole month, else "01/11/2026 – 15/12/2026".
    QString label() const;

    // The filter of a calendar-day field (stored as UTC midnight of the day).
    store::Document day_filter() const;
    // The filter of a date-time field: from local midnight of the first day to local midnight
    // after the last.
    store::Document instant_filter() const;
};

// "MM/yyyy" of a "YYYY-MM" key; the key itself when it does not parse.
QString month_label(const QString &month_key);

} // namespace vantora

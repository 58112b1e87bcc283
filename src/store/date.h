#pragma once

#include "store/date_time.h"

#include <QDate>

namespace vantora::store {

// A calendar day without time (birthday, start, lesson day), stored as UTC midnight of that
// day so that every installation reads the same day whatever its time zone.
class Date
{
public:
    // An invalid QDate has no stored form: callers store null for "no date".
    explicit Date(QDate day);

    // The UTC calendar day of a stored instant.
    static Date from_datetime(const DateTime &time);
    DateTime to_datetime() const;
    const QDate &to_qdate() const { return day_; }

    friend bool operator==(const Date &, const Date &) = default;
    friend auto operator<=>(const Date &a, const Date &b)
    {
        return a.day_.toJulianDay() <=> b.day_.toJulianDay();
    }

private:
    QDate day_;
};

} // namespace vantora::store

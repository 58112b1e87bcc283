#pragma once

#include "utils/period.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantora {

// The days of the month the person was employed: from the start day (or the month's first)
// to the end day (or the month's last); 0 when the two do not meet.
int staff_days_worked(const QDate &start_on, const std::optional<QDate> &end_on,
                      const Period &month);
// The monthly salary for the days worked of the month, rounded half up to the đồng.
std::int64_t prorated_base(std::int64_t monthly, const QDate &start_on,
                           const std::optional<QDate> &end_on, const Period &month);
// The rate of an hour times hours given in hundredths (12,5 hours is 1250), rounded half up.
std::int64_t hourly_base(std::int64_t rate, std::int64_t hour_hundredths);
// "12,5" or "12.5", at most two decimals, from 0 to 744 (a month of hours); blank is 0.
std::optional<std::int64_t> parse_hours(const QString &text);
// 1250 as "12,5".
QString hours_text(std::int64_t hour_hundredths);

// One month's staff pay as closed: the base (prorated or by the hour) plus allowance and bonus,
// minus deduction.
struct StaffPayAmounts
{
    std::int64_t base = 0;
    std::int64_t hour_hundredths = 0; // hourly contracts only
    std::int64_t allowance = 0;
    std::int64_t bonus = 0;
    std::int64_t deduction = 0;

    std::int64_t total() const { return base + allowance + bonus - deduction; }
};

} // namespace vantora

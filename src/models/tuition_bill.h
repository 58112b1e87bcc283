#pragma once

#include "store/document.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantora::models {

inline const QString BILL_OPEN = QStringLiteral("open");
inline const QString BILL_CANCELLED = QStringLiteral("cancelled");
// Bills fall due on this day of their month.
inline constexpr int BILL_DUE_DAY = 10;

// Months travel as "YYYY-MM", which sorts like the months themselves.
QString month_key(const QDate &day);
// The month of a "YYYY-MM" text; nullopt for anything else.
std::optional<QDate> month_first_day(const QString &month);
QDate month_last_day(const QString &month);
// The instants where the month begins and the next begins in the centers' time zone: the
// bounds of "paid within the month", the same on every computer.
struct MonthSpan
{
    store::DateTime from;
    store::DateTime to;
};
MonthSpan center_month_span(const QDate &first_day);

// "MM/yyyy" as the screens and messages show a month; the text itself when it is no month.
QString month_label(const QString &month);

// A new open bill of one student for one class and month, without discount.
store::Document build_tuition_bill_doc(const QString &center_id, const QString &student_id,
                                       const QString &class_id, const QString &month,
                                       std::int64_t amount);

// What the student owes on the bill before any payment: amount less discount.
std::int64_t bill_due(const store::Document &bill);

} // namespace vantora::models

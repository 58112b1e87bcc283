/*
 * Handles months as "yyyy-MM" texts and builds the tuition bills that belong to them. The other
 * functions that take a month text rely on month_first_day to check it, and each has its own
 * answer for a text that is no month. Amounts are read back through bill_money, so bills follow
 * the same money rules as the totals.
 */
#include "models/tuition_bill.h"

#include "models/base.h"
#include "models/stored_money.h"
#include "utils/clock.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace vantora::models {

QString month_key(const QDate &day)
{
    return day.toString(u"yyyy-MM"_s);
}

std::optional<QDate> month_first_day(const QString &month)
{
    // Only a day is added below, so the text must already have the full length of yyyy-MM.
    if (month.size() != 7)
        return std::nullopt;
    // The date parser checks the month: "2024-13" becomes "2024-13-01", which is invalid and gives
    // nullopt.
    const QDate first = QDate::fromString(month + u"-01"_s, u"yyyy-MM-dd"_s);
    if (!first.isValid())
        return std::nullopt;
    return first;
}

QDate month_last_day(const QString &month)
{
    const auto first = month_first_day(month);
    // For "2024-02" this goes from 1 February to 1 March and back one day to 29 February. A text
    // that is no month gives an invalid date, which callers must check.
    return first ? first->addMonths(1).addDays(-1) : QDate();
}

MonthSpan center_month_span(const QDate &first_day)
{
    const QTimeZone zone = clock::center_zone();
    // The end is the next month's first midnight, so it must be compared with "less than". Expects
    // the first day of a month.
    return {store::DateTime::from_qdatetime(QDateTime(first_day, QTime(0, 0), zone)),
            store::DateTime::from_qdatetime(QDateTime(first_day.addMonths(1), QTime(0, 0), zone))};
}

QString month_label(const QString &month)
{
    const auto first = month_first_day(month);
    return first ? first->toString(u"MM/yyyy"_s) : month;
}

store::Document build_tuition_bill_doc(const QString &center_id, const QString &student_id,
                                       const QString &class_id, const QString &month,
                                       std::int64_t amount)
{
    store::Document doc = base_fields(center_id);
    doc.set(u"student_id"_s, to_object_id(student_id));
    doc.set(u"class_id"_s, to_object_id(class_id));
    doc.set(u"month"_s, month);
    doc.set(u"amount"_s, amount);
    doc.set(u"discount"_s, std::int64_t{0});
    doc.set(u"discount_reason"_s, QString());
    const auto first = month_first_day(month);
    // The first day is already day 1, hence the minus 1: 1 May plus 9 days is 10 May.
    doc.set(u"due_date"_s, first ? store::Value(store::Date(first->addDays(BILL_DUE_DAY - 1)))
                                 : store::Value(store::Null{}));
    doc.set(u"note"_s, QString());
    doc.set(u"status"_s, BILL_OPEN);
    return doc;
}

std::int64_t bill_due(const store::Document &bill)
{
    const auto money = bill_money(bill);
    // 0 also stands for a bill whose money is not valid, so it does not prove that nothing is
    // owed.
    return money ? money->due() : 0;
}

} // namespace vantora::models

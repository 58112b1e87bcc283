#pragma once

#include "models/pay.h"
#include "repositories/lesson_repository.h"
#include "store/document.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

// The rates of a center's teachers: a class's rate for its teacher wins over the teacher's
// default.
class RateBook
{
public:
    // A rate whose per-lesson amount is no money is left out, its id added to `skipped`.
    explicit RateBook(const std::vector<store::Document> &rate_documents,
                      QStringList *skipped = nullptr);

    std::optional<std::int64_t> rate_for(const QString &teacher_id, const QString &class_id) const;
    // The rate stored for exactly this class (empty: the default), if any.
    std::optional<std::int64_t> stored(const QString &teacher_id, const QString &class_id) const;

private:
    QHash<QString, std::int64_t> rates_; // "teacher/class", class empty for the default
};

// A teacher's pay lines of a month from the lessons taught (every teacher's rows may be given;
// only this teacher's count), one per class in the given order of the rows; a class without a
// rate counts 0.
QList<models::PayLine> pay_lines_for(const QString &teacher_id,
                                     const std::vector<LessonRepository::Taught> &taught,
                                     const RateBook &rates);
std::int64_t lines_amount(const QList<models::PayLine> &lines);

// Whether a payslip's bonus, deduction and total are money (a draft may have no total yet).
bool payslip_money_valid(const store::Document &payslip);

// What the center owes its teachers for each month, paid or not: a paid payslip's total, else
// the lessons times today's rates with the draft's bonus and deduction. taught holds each
// month's lessons per teacher and class, in the order of the months ("YYYY-MM").
// The same per teacher: for each month, teacher id -> what the center owes that teacher.
// Payslips and rates whose money is no money count nothing, their ids added to `skipped`.
std::vector<QHash<QString, std::int64_t>>
pay_by_teacher(const QStringList &months,
               const std::vector<std::vector<LessonRepository::Taught>> &taught,
               const std::vector<store::Document> &rates,
               const std::vector<store::Document> &payslips, QStringList *skipped = nullptr);
std::vector<std::int64_t>
pay_totals(const QStringList &months,
           const std::vector<std::vector<LessonRepository::Taught>> &taught,
           const std::vector<store::Document> &rates, const std::vector<store::Document> &payslips,
           QStringList *skipped = nullptr);

} // namespace vantora

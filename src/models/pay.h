#pragma once

#include "store/document.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantora::models {

inline const QString PAYSLIP_DRAFT = QStringLiteral("draft");
inline const QString PAYSLIP_PAID = QStringLiteral("paid");

// One class of a payslip: the lessons taught there in the month times the rate; no rate means
// none was set ("Chưa có đơn giá") and the line counts 0.
struct PayLine
{
    QString class_id;
    std::int64_t lessons = 0;
    std::optional<std::int64_t> rate;
    std::int64_t amount = 0;

    friend bool operator==(const PayLine &, const PayLine &) = default;
};

// A per-lesson rate of a teacher: for one class, or the teacher's default when class_id is empty.
store::Document build_pay_rate_doc(const QString &center_id, const QString &teacher_id,
                                   const QString &class_id, std::int64_t per_lesson);

store::Array pay_lines_value(const QList<PayLine> &lines);
QList<PayLine> pay_lines(const store::Value &lines);

// A draft payslip: paid_at and paid_by stay null until it is paid.
store::Document build_payslip_doc(const QString &center_id, const QString &teacher_id,
                                  const QString &month, const QList<PayLine> &lines,
                                  std::int64_t bonus, std::int64_t deduction, const QString &note,
                                  std::int64_t total);

} // namespace vantora::models

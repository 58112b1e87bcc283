#pragma once

#include "models/class.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vantora::testing {

// Stores study records of a center straight through the builders; each returns the new id.
QString insert_student(const QString &center_id, int number, const QString &full_name);
// A class with the given code, name "Lớp {code}", teacher and weekly slots, status active.
QString insert_class(const QString &center_id, const QString &code, const QString &teacher_id,
                     const QList<models::ClassSlot> &schedule = {},
                     const QString &room = QStringLiteral("P101"));
// An enrollment from `joined`; with `left` it has ended that day.
QString insert_enrollment(const QString &center_id, const QString &class_id,
                          const QString &student_id, const QDate &joined,
                          const std::optional<QDate> &left = std::nullopt);
// The tuition pages' class "TA1" of 1.500.000 đ a month with "Nguyễn Văn An" (HS00001) and
// "Trần Bình" (HS00002) enrolled from `joined`, parents "Phụ huynh 1" and "Phụ huynh 2" on
// 0901234567. Returns the class id.
QString insert_tuition_class(const QString &center_id, const QDate &joined);

} // namespace vantora::testing

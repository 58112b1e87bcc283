#pragma once

#include "store/document.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vantora::models {

// A stretch of time in a class: from joined_at, until left_at (the first day away; invalid
// while it lasts).
struct EnrollmentPeriod
{
    QDate joined_at;
    QDate left_at;
    friend bool operator==(const EnrollmentPeriod &, const EnrollmentPeriod &) = default;
};

// An active enrollment that starts on joined_at.
store::Document build_enrollment_doc(const QString &center_id, const QString &class_id,
                                     const QString &student_id, const QDate &joined_at);

// Every period of a stored enrollment, oldest first: the closed ones under "past_periods", then
// the current one held by joined_at and left_at.
QList<EnrollmentPeriod> enrollment_periods(const store::Document &enrollment);
// Enrolled on the day: some period joined on or before it and not left by then.
bool enrolled_on(const store::Document &enrollment, const QDate &day);
// Enrolled on at least one day from first to last.
bool enrolled_during(const store::Document &enrollment, const QDate &first, const QDate &last);

// The fields that open a left enrollment again on that day: the closed period joins
// "past_periods" and a new one starts. A day on or before the closed period's end continues
// that period instead, so periods never overlap.
store::Document reopened_fields(const store::Document &enrollment, const QDate &day);

} // namespace vantora::models

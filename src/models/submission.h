#pragma once

#include "store/document.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vantora::models {

// One student's result on an item: status "done", "late", "missing" or "excused".
struct SubmissionData
{
    QString assignment_id;
    QString class_id;
    QString student_id;
    QString status;
    QDate submitted_on = {}; // invalid: none
    std::optional<double> score = {};
    QString comment = {};
};

// A first mark at revision 1.
store::Document build_submission_doc(const QString &center_id, const SubmissionData &data,
                                     const QString &marked_by);
// The fields a later mark changes (the revision is moved on by the repository).
store::Document submission_fields(const SubmissionData &data, const QString &marked_by);
// The stored score; none when there is none or it is not a number.
std::optional<double> score_of(const store::Document &submission);

} // namespace vantora::models

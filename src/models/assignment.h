#pragma once

#include "store/document.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantora::models {

// A piece of class work: kind "homework" or "test".
struct AssignmentData
{
    QString class_id;
    QString kind;
    QString title;
    QString description;
    QDate assigned_on;
    QDate due_on;                    // invalid: no due day
    std::optional<double> max_score; // none: not marked
    double weight = 1;               // 0 leaves it out of averages
    QStringList attachments;         // file record ids
};

// The weight an item of that kind starts with: 2 for a test, 1 for homework.
double default_weight(const QString &kind);

// A new open item.
store::Document build_assignment_doc(const QString &center_id, const AssignmentData &data,
                                     const QString &created_by);
// The fields a change of the item sets (its class, files, author and status stay).
store::Document assignment_fields(const AssignmentData &data);
// The stored max score; none when the item is not marked or it is not a number above 0.
std::optional<double> max_score_of(const store::Document &assignment);

} // namespace vantora::models

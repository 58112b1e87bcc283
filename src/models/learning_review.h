#pragma once

#include "store/document.h"

#include <QString>

namespace vantora::models {

// The teacher's comment on a student for a month ("YYYY-MM"), at revision 1.
store::Document build_learning_review_doc(const QString &center_id, const QString &class_id,
                                          const QString &student_id, const QString &month,
                                          const QString &comment, const QString &by);

} // namespace vantora::models

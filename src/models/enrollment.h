#pragma once

#include "store/document.h"

#include <QDate>
#include <QString>

namespace vantora::models {

// An active enrollment that starts on joined_at.
store::Document build_enrollment_doc(const QString &center_id, const QString &class_id,
                                     const QString &student_id, const QDate &joined_at);

} // namespace vantora::models

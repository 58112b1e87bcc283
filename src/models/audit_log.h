/*
 * Declares the builder of audit entries; the data and the center are optional, for actions that
 * have neither.
 */
#pragma once

#include "store/document.h"

#include <QString>

namespace vantora::models {

store::Document build_audit_doc(const QString &user_id, const QString &user_name,
                                const QString &action, const QString &module,
                                const store::Document &data = {}, const QString &center_id = {});

} // namespace vantora::models

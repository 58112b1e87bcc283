#pragma once

#include "store/document.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace vantora::models {

// The starting balance of one book ("cash" or "transfer") of a center from its day on; one per
// center and method (unique index), its revision raised by each change.
store::Document build_cash_opening_doc(const QString &center_id, const QString &method,
                                       std::int64_t amount, const QDate &as_of,
                                       const QString &updated_by, const QDateTime &at);

} // namespace vantora::models

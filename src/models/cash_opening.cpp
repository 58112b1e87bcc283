/*
 * Builds the stored starting balance of one book of a center, with the day it counts from and who
 * set it.
 */
#include "models/cash_opening.h"

#include "models/base.h"
#include "store/date.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

store::Document build_cash_opening_doc(const QString &center_id, const QString &method,
                                       std::int64_t amount, const QDate &as_of,
                                       const QString &updated_by, const QDateTime &at)
{
    // Both stamps come from the given instant, not from this computer's clock.
    store::Document doc = base_fields(center_id, at);
    doc.set(u"method"_s, method);
    doc.set(u"amount"_s, amount);
    doc.set(u"as_of"_s, store::Date(as_of));
    doc.set(u"updated_by"_s, to_object_id(updated_by));
    return doc;
}

} // namespace vantora::models

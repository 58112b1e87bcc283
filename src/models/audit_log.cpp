/*
 * Builds the document for one audit entry: who acted, what was done in which module, and the
 * accompanying data, stamped with the current UTC time. It only assembles the document; storing it
 * is left to the caller.
 */
#include "models/audit_log.h"

#include "models/base.h"
#include "utils/clock.h"

namespace vantora::models {

store::Document build_audit_doc(const QString &user_id, const QString &user_name,
                                const QString &action, const QString &module,
                                const store::Document &data, const QString &center_id)
{
    store::Document doc{
        {QStringLiteral("user_id"), to_object_id(user_id)},
        {QStringLiteral("user_name"), user_name},
        {QStringLiteral("action"), action},
        {QStringLiteral("module"), module},
        {QStringLiteral("data"), data},
        {QStringLiteral("created_at"), store::DateTime::from_qdatetime(clock::now_utc())},
    };
    // Without a center the key is left out altogether, rather than stored empty.
    if (!center_id.isEmpty())
        doc.set(QStringLiteral("center_id"), to_object_id(center_id));
    return doc;
}

} // namespace vantora::models

/*
 * Voids an entry with one conditional update, so the test of its status and the change to it are a
 * single step on the server.
 */
#include "repositories/cash_entry_repository.h"

#include "models/base.h"
#include "models/cash_entry.h"

using namespace Qt::StringLiterals;

namespace vantora {

// Of two calls for one entry only the first finds it valid; the second modifies nothing, returns
// false and leaves the first reason and audit id in place.
bool CashEntryRepository::void_entry(const QString &entry_id, const QString &reason,
                                     const QDateTime &at, const store::ObjectId &audit_id) const
{
    const auto id = models::to_object_id(entry_id);
    if (!id)
        return false;
    const store::DateTime now = store::DateTime::from_qdatetime(at);
    const store::Document changes{{u"status"_s, models::ENTRY_VOID},
                                  {u"void_reason"_s, reason},
                                  {u"updated_at"_s, now},
                                  {u"void_audit_id"_s, audit_id}};
    // A voided count no longer holds its key: the same count may be recorded again.
    return collection()
               .update_many(
                   {{u"_id"_s, *id}, {u"status"_s, models::ENTRY_VALID}},
                   {{u"$set"_s, changes}, {u"$unset"_s, store::Document{{u"count_key"_s, u""_s}}}})
               .modified > 0;
}

} // namespace vantora

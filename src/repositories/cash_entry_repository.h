#pragma once

#include "repositories/base_repository.h"
#include "store/object_id.h"

namespace vantora {

// The cash book's own entries; an entry is voided, never deleted.
class CashEntryRepository : public BaseRepository
{
public:
    CashEntryRepository()
        : BaseRepository(QStringLiteral("cash_entries"))
    {}

    // Marks a valid entry void with the reason, only while it is valid; whether this call did.
    // Who voided it is in the audit trail.
    // Keeps the id of the void's audit record, chosen before the write, so that a retry after a
    // lost reply logs it once.
    bool void_entry(const QString &entry_id, const QString &reason, const QDateTime &at,
                    const store::ObjectId &audit_id) const;
};

} // namespace vantora

#pragma once

#include "repositories/base_repository.h"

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
    bool void_entry(const QString &entry_id, const QString &reason, const QDateTime &at) const;
};

} // namespace vantora

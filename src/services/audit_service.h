#pragma once

#include "repositories/audit_log_repository.h"
#include "store/document.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

// The only writer of the audit trail. Recording never spoils the action being recorded:
// services call log() after their own write, and log() swallows its own failures.
class AuditService
{
public:
    static constexpr std::int64_t DEFAULT_LIMIT = 50;

    // Empty or malformed ids are stored as null; center_id is written only when non-empty.
    void log(const QString &user_id, const QString &user_name, const QString &action,
             const QString &module, const store::Document &data = {},
             const QString &center_id = {}) noexcept;
    // The same, stored under an id chosen before the action's own write (the id of the record
    // the action wrote): an action retried after a lost reply finds its record and never adds a
    // second.
    void log_once(const store::ObjectId &record_id, const QString &user_id,
                  const QString &user_name, const QString &action, const QString &module,
                  const store::Document &data = {}, const QString &center_id = {}) noexcept;
    // Newest first; an empty center id lists every record. Database errors reach the caller.
    std::vector<store::Document> get_logs(const QString &center_id = {},
                                          std::int64_t limit = DEFAULT_LIMIT) const;

private:
    void _insert(const std::optional<store::ObjectId> &record_id, const QString &user_id,
                 const QString &user_name, const QString &action, const QString &module,
                 const store::Document &data, const QString &center_id) noexcept;

    AuditLogRepository repository_;
};

} // namespace vantora

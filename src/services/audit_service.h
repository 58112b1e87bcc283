#pragma once

#include "repositories/audit_log_repository.h"
#include "services/actor.h"
#include "store/document.h"
#include "utils/period.h"
#include "utils/result.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

// What the audit page shows: each filter empty or absent when not used.
struct AuditFilter
{
    std::optional<Period> period; // local calendar days
    QString user;                 // part of the actor's name
    QString module;               // the module key
    QString text;                 // part of the action
};

struct AuditModule
{
    QString key;
    QString label;
};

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

    static constexpr std::int64_t PAGE_SIZE = 100;
    // The modules the page offers to filter by, in order.
    static QList<AuditModule> modules();
    // Page 1 is the newest; the system administrator reads every record, a center's
    // administrator its center's. Nothing can be changed here.
    ResultWith<AuditLogRepository::Page> get_page(const Actor &actor, const AuditFilter &filter,
                                                  int page) const;
    // Every record the filter matches, newest first, as a workbook; the value is the count.
    ResultWith<std::int64_t> export_xlsx(const Actor &actor, const AuditFilter &filter,
                                         const QString &path) const;
    // One row as the page and the workbook show it: local time, actor, action, module.
    static QStringList row(const store::Document &record);

private:
    void _insert(const std::optional<store::ObjectId> &record_id, const QString &user_id,
                 const QString &user_name, const QString &action, const QString &module,
                 const store::Document &data, const QString &center_id) noexcept;
    std::optional<store::Document> _query(const Actor &actor, const AuditFilter &filter) const;

    AuditLogRepository repository_;
};

} // namespace vantora

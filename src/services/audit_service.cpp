#include "services/audit_service.h"

#include "models/audit_log.h"
#include "models/base.h"
#include "utils/duplicate_key.h"

#include <QLoggingCategory>

#include <exception>

namespace vantora {

Q_LOGGING_CATEGORY(lcAuditService, "services.audit_service")

void AuditService::log(const QString &user_id, const QString &user_name, const QString &action,
                       const QString &module, const store::Document &data,
                       const QString &center_id) noexcept
{
    _insert(std::nullopt, user_id, user_name, action, module, data, center_id);
}

void AuditService::log_once(const store::ObjectId &record_id, const QString &user_id,
                            const QString &user_name, const QString &action, const QString &module,
                            const store::Document &data, const QString &center_id) noexcept
{
    _insert(record_id, user_id, user_name, action, module, data, center_id);
}

void AuditService::_insert(const std::optional<store::ObjectId> &record_id, const QString &user_id,
                           const QString &user_name, const QString &action, const QString &module,
                           const store::Document &data, const QString &center_id) noexcept
{
    try {
        const store::Document record =
            models::build_audit_doc(user_id, user_name, action, module, data, center_id);
        repository_.insert(record_id ? models::with_id(*record_id, record) : record);
    } catch (const store::DatabaseError &error) {
        // Recorded already, by the first try of the same action.
        if (!is_duplicate_id(error))
            qCCritical(lcAuditService, "Failed to write audit log: %s", error.what());
    } catch (const std::exception &error) {
        qCCritical(lcAuditService, "Failed to write audit log: %s", error.what());
    } catch (...) {
        qCCritical(lcAuditService, "Failed to write audit log: %s", "unknown error");
    }
}

std::vector<store::Document> AuditService::get_logs(const QString &center_id,
                                                    std::int64_t limit) const
{
    return repository_.find_by_center(center_id, 0, limit);
}

} // namespace vantora

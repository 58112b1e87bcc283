/*
 * Writes audit records and reads them back through one repository. The two directions treat errors
 * differently: log() turns any exception into a critical log line, while get_logs() lets it
 * through.
 */
#include "services/audit_service.h"

#include "models/audit_log.h"

#include <QLoggingCategory>

#include <exception>

namespace vantora {

Q_LOGGING_CATEGORY(lcAuditService, "services.audit_service")

void AuditService::log(const QString &user_id, const QString &user_name, const QString &action,
                       const QString &module, const store::Document &data,
                       const QString &center_id) noexcept
{
    try {
        repository_.insert(
            models::build_audit_doc(user_id, user_name, action, module, data, center_id));
    } catch (const std::exception &error) {
        qCCritical(lcAuditService, "Failed to write audit log: %s", error.what());
    } catch (...) {
        // An exception not derived from std::exception has no text to print. It must still stop
        // here, because leaving a noexcept method ends the process.
        qCCritical(lcAuditService, "Failed to write audit log: %s", "unknown error");
    }
}

std::vector<store::Document> AuditService::get_logs(const QString &center_id,
                                                    std::int64_t limit) const
{
    return repository_.find_by_center(center_id, 0, limit);
}

} // namespace vantora

#pragma once

#include "repositories/center_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "store/document.h"
#include "utils/result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

// Optional texts of a new center; they go unchanged into the center document.
struct CenterExtras
{
    QString website;
    QString representative;
    QString tax_code;
    QString bank_info;
    QString report_info;
};

// Centers are created together with their administrator, changed, locked and deleted here.
// Who may call what is decided by the screens; the actor only goes into the audit trail.
class CenterService
{
public:
    // The statistics record's keys, in order.
    static const QStringList STATS_KEYS;
    // The keys update_center writes; code, lock state and subscription have their own paths.
    static const QStringList EDITABLE_KEYS;
    // The statistics record with every value 0.
    static store::Document empty_stats();

    // The value is the new center's id.
    ResultWith<QString> create_center(const QString &name, const QString &code,
                                      const QString &admin_username, const QString &admin_password,
                                      const QString &admin_full_name, const QString &address = {},
                                      const QString &phone = {}, const QString &email = {},
                                      const Actor &actor = {}, const CenterExtras &extras = {});
    // Writes the editable keys unchanged: no validation, no trimming.
    Result update_center(const QString &center_id, const store::Document &updates,
                         const Actor &actor = {});
    Result toggle_lock(const QString &center_id, const Actor &actor = {});
    // Removes the center and every account of it.
    Result delete_center(const QString &center_id, const Actor &actor = {});
    // Sorted by name; at most 100.
    std::vector<store::Document> get_all_centers() const;
    std::optional<store::Document> get_center(const QString &center_id) const;
    // The only way a center's teacher quota is raised; neither value is validated.
    Result update_subscription(const QString &center_id, const QString &plan,
                               std::int64_t max_teachers, const Actor &actor = {});
    // Only total_teachers is computed; the other figures belong to later modules.
    store::Document get_center_stats(const QString &center_id) const;

private:
    CenterRepository centers_;
    UserRepository users_;
    AuditService audit_;
};

} // namespace vantora

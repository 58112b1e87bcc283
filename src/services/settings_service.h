#pragma once

#include "repositories/settings_repository.h"
#include "services/audit_service.h"
#include "store/document.h"
#include "utils/file_manager.h"
#include "utils/result.h"

#include <QString>

#include <optional>

namespace vantora {

struct AppInfo
{
    QString app_name;
    QString version;
    QString data_folder; // "Chưa cấu hình" when none is set
};

// This computer's data folder, the per-center settings in the database, and what the settings
// screen shows about the application.
class SettingsService
{
public:
    SettingsService();

    std::optional<QString> get_data_folder() const;
    // Sets up the folder on disk, then records it as the global "data_folder" setting.
    Result set_data_folder(const QString &folder_path, const QString &actor_id = {},
                           const QString &actor_name = {});
    bool is_data_folder_configured() const;
    // Null when the key has no value for that center (or globally, for an empty center id).
    store::Value get_setting(const QString &key, const QString &center_id = {}) const;
    Result set_setting(const QString &key, const store::Value &value, const QString &center_id = {},
                       const QString &actor_id = {}, const QString &actor_name = {});
    AppInfo get_app_info() const;

private:
    SettingsRepository repository_;
    FileManager &file_manager_;
    AuditService audit_;
};

} // namespace vantora

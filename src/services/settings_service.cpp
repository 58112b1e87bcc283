/*
 * Passes requests about settings on to the file manager, which holds the data folder, and to the
 * settings repository, which keeps values by key and center. Both setters write their audit entry
 * after the change itself has gone through. get_data_folder answers from the file manager, not
 * from the copy stored under "data_folder".
 */
#include "services/settings_service.h"

#include "config/settings.h"

#include <QLoggingCategory>

#include <exception>

using namespace Qt::StringLiterals;

namespace vantora {

Q_LOGGING_CATEGORY(lcSettingsService, "services.settings_service")

SettingsService::SettingsService()
    : file_manager_(FileManager::instance())
{}

std::optional<QString> SettingsService::get_data_folder() const
{
    return file_manager_.data_root();
}

Result SettingsService::set_data_folder(const QString &folder_path, const QString &actor_id,
                                        const QString &actor_name)
{
    const Result result = file_manager_.set_data_folder(folder_path);
    // A folder that could not be set up is neither stored nor logged, so the setting keeps its
    // earlier value.
    if (!result.ok)
        return result;
    repository_.set_value(u"data_folder"_s, folder_path);
    audit_.log(actor_id, actor_name, u"Thiết lập thư mục dữ liệu: %1"_s.arg(folder_path),
               u"settings"_s);
    return result;
}

bool SettingsService::is_data_folder_configured() const
{
    return file_manager_.is_configured();
}

store::Value SettingsService::get_setting(const QString &key, const QString &center_id) const
{
    return repository_.get_value(key, center_id);
}

Result SettingsService::set_setting(const QString &key, const store::Value &value,
                                    const QString &center_id, const QString &actor_id,
                                    const QString &actor_name)
{
    // Both calls share one handler: a standard exception from either becomes a failed Result
    // carrying its text, instead of reaching the caller.
    try {
        repository_.set_value(key, value, center_id);
        audit_.log(actor_id, actor_name, u"Cập nhật cài đặt: %1"_s.arg(key), u"settings"_s, {},
                   center_id);
    } catch (const std::exception &error) {
        qCCritical(lcSettingsService, "Settings save error: %s", error.what());
        return Result::failure(u"Lỗi khi lưu cài đặt: %1"_s.arg(QString::fromUtf8(error.what())));
    }
    return Result::success(u"Lưu cài đặt thành công."_s);
}

AppInfo SettingsService::get_app_info() const
{
    return {APP_NAME, APP_VERSION, get_data_folder().value_or(u"Chưa cấu hình"_s)};
}

} // namespace vantora

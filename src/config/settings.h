#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vantora {

inline const QString APP_NAME = QStringLiteral("Vantora");
// The version of the CMake project.
extern const QString APP_VERSION;
inline const QString APP_TITLE = QStringLiteral("Vantora – Quản lý cơ sở dạy học");
// The application icon, built into the program.
inline const QString APP_ICON = QStringLiteral(":/vantora/vantora.png");
inline constexpr std::int64_t MAX_FILE_SIZE = 100LL * 1048576LL;

inline const QSet<QString> ALLOWED_IMAGE_EXTENSIONS = {
    QStringLiteral(".bmp"), QStringLiteral(".gif"), QStringLiteral(".jpeg"),
    QStringLiteral(".jpg"), QStringLiteral(".png"), QStringLiteral(".webp")};
inline const QSet<QString> ALLOWED_VIDEO_EXTENSIONS = {
    QStringLiteral(".avi"), QStringLiteral(".mkv"), QStringLiteral(".mov"), QStringLiteral(".mp4"),
    QStringLiteral(".wmv")};
inline const QSet<QString> ALLOWED_DOCUMENT_EXTENSIONS = {
    QStringLiteral(".csv"), QStringLiteral(".doc"), QStringLiteral(".docx"),
    QStringLiteral(".pdf"), QStringLiteral(".ppt"), QStringLiteral(".pptx"),
    QStringLiteral(".txt"), QStringLiteral(".xls"), QStringLiteral(".xlsx")};
inline const QSet<QString> ALLOWED_EXTENSIONS =
    ALLOWED_IMAGE_EXTENSIONS + ALLOWED_VIDEO_EXTENSIONS + ALLOWED_DOCUMENT_EXTENSIONS;

inline const QStringList DATA_SUBDIRS = {
    QStringLiteral("students"),    QStringLiteral("teachers"),     QStringLiteral("classes"),
    QStringLiteral("assignments"), QStringLiteral("tests"),        QStringLiteral("admissions"),
    QStringLiteral("reports"),     QStringLiteral("certificates"), QStringLiteral("images"),
    QStringLiteral("videos"),      QStringLiteral("documents"),    QStringLiteral("backups")};

// The effective settings, computed once at start-up.
struct Settings
{
    QString mongodb_uri;
    QString mongodb_database = QStringLiteral("vantora");
    QString default_super_admin_username = QStringLiteral("superadmin");
    QString default_super_admin_password;
};

struct InstallLocation;

const Settings &settings();
// Makes the location's writing folder BASE_DIR, reads its `.env` files (the earlier file wins),
// then computes the settings from the environment, the .env entries (the real environment wins)
// and the deployment defaults beside the executable.
void load_settings(const InstallLocation &location);
// The same for a portable copy in `dir`.
void load_settings(const QString &dir);
// The variable from the process environment, else from the .env files read by load_settings.
QString configured_value(const char *name);
// Replaces the effective settings (tests).
void set_settings(const Settings &value);
// From the current process environment, the .env entries and the given defaults.
struct DeploymentDefaults;
Settings compute_settings(const DeploymentDefaults &defaults);

// Trim, then strip leading/trailing double quotes, then leading/trailing single quotes.
QString clean_setting(const QString &value);
// The database named in the connection string's path, or "vantora".
QString database_name_from_uri(const QString &uri);

// The folder holding the executable unless set otherwise (tests use a temporary folder).
QString base_dir();
void set_base_dir(const QString &dir);
QString assets_dir();
QString local_config_file();

} // namespace vantora

#pragma once

#include <QString>

namespace vantora {

// Deployment defaults are supplied with the installation in a file beside the executable, in
// .env syntax; they never enter the process environment.
inline constexpr const char DEPLOYMENT_DEFAULTS_FILE[] = "vantora_defaults.env";

struct DeploymentDefaults
{
    QString mongodb_uri;                                         // DEFAULT_MONGODB_URI
    QString super_admin_password;                                // DEFAULT_SUPER_ADMIN_PASSWORD
    QString super_admin_username = QStringLiteral("superadmin"); // DEFAULT_SUPER_ADMIN_USERNAME
};

// A missing file, or a key it does not set, leaves the "not supplied" value.
DeploymentDefaults load_deployment_defaults(const QString &base_dir);

} // namespace vantora

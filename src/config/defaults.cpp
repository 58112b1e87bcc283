/*
 * Reads the deployment defaults file into a struct whose initial values stand for whatever the
 * file does not supply. A file that cannot be opened is treated like one that sets nothing.
 */
#include "config/defaults.h"

#include "config/env_file.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vantora {

DeploymentDefaults load_deployment_defaults(const QString &base_dir)
{
    DeploymentDefaults defaults;
    const QString path = QDir(base_dir).filePath(QString::fromLatin1(DEPLOYMENT_DEFAULTS_FILE));
    // Literal reading: the file's values are not expanded from this process's environment.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return defaults;
    for (const auto &[name, value] : EnvFile::parse(file.readAll())) {
        // Skipping empty values keeps the preset user name. The parser keeps a name's last value,
        // so an empty last line for a key also cancels an earlier one.
        if (value.isEmpty())
            continue;
        if (name == u"DEFAULT_MONGODB_URI"_s)
            defaults.mongodb_uri = value;
        else if (name == u"DEFAULT_SUPER_ADMIN_PASSWORD"_s)
            defaults.super_admin_password = value;
        else if (name == u"DEFAULT_SUPER_ADMIN_USERNAME"_s)
            defaults.super_admin_username = value;
    }
    return defaults;
}

} // namespace vantora

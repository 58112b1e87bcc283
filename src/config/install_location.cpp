#include "config/install_location.h"

#include "config/settings.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace vantora {

InstallLocation InstallLocation::portable(const QString &dir)
{
    return {dir, dir};
}

InstallLocation InstallLocation::choose(const QString &program_dir, const QString &user_dir)
{
    if (user_dir.isEmpty() || can_write_in(program_dir))
        return portable(program_dir);
    // A folder that cannot be made shows up when the start-up log cannot be written.
    QDir().mkpath(user_dir);
    return {program_dir, user_dir};
}

QStringList InstallLocation::env_files() const
{
    QStringList files{QDir(program_dir).filePath(u".env"_s)};
    if (!is_portable())
        files.append(QDir(write_dir).filePath(u".env"_s));
    return files;
}

QString user_data_dir()
{
    // The application object's name is the window title, not a folder name, and does not exist
    // yet: the generic folder plus the short name gives AppLocalDataLocation for "Vantora".
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : QDir(data).filePath(APP_NAME);
}

bool can_write_in(const QString &dir)
{
    QTemporaryFile probe(QDir(dir).filePath(u".vantora-write-check-XXXXXX"_s));
    return probe.open();
}

} // namespace vantora

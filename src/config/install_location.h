#pragma once

#include <QString>
#include <QStringList>

namespace vantora {

// Where this installation reads its deployment files and writes its own: a portable copy keeps
// everything beside the executable; an installed one, whose folder ordinary users cannot write,
// writes its installation file and logs into the user's own folder.
struct InstallLocation
{
    QString program_dir; // the executable's folder: deployment defaults, the shipped CA bundle
    QString write_dir;   // the installation file and the logs

    // A copy in a folder of one's own: everything beside the executable.
    static InstallLocation portable(const QString &dir);
    // The program's folder when this user can write in it, else `user_dir`, created if missing
    // (an empty `user_dir`, where the platform names none, keeps the program's folder).
    static InstallLocation choose(const QString &program_dir, const QString &user_dir);

    bool is_portable() const { return write_dir == program_dir; }
    // The `.env` files to read, in order: the deployment's beside the executable first, then the
    // user's own.
    QStringList env_files() const;
};

// The user's own folder for Vantora: %LOCALAPPDATA%\Vantora on Windows, ~/.local/share/Vantora
// ($XDG_DATA_HOME/Vantora) on Linux. Usable before any Qt application object exists.
QString user_data_dir();

// Whether this process can create a file in the folder: tried, since permission bits do not tell
// (Windows' access lists, an immutable folder, a read-only file system).
bool can_write_in(const QString &dir);

} // namespace vantora

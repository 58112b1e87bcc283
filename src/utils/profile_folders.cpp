/*
 * Answers where the user's folders are, putting an injected set first. That set lives in one
 * function-local optional, which the setter overwrites and profile_folders consults afresh, so a
 * change shows from the next call on.
 */
#include "utils/profile_folders.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

std::optional<ProfileFolders> &injected()
{
    static std::optional<ProfileFolders> folders;
    return folders;
}

} // namespace

ProfileFolders profile_folders()
{
    // Returned as a copy, so folders already handed out stay as they were.
    if (injected())
        return *injected();
#ifdef Q_OS_WIN
    const QString profile = QDir::toNativeSeparators(QDir::homePath());
    return {profile + u"\\Desktop"_s, profile + u"\\Documents"_s,
            profile + u"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"_s};
#else
    return {QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)};
#endif
}

void set_profile_folders_for_tests(std::optional<ProfileFolders> folders)
{
    injected() = std::move(folders);
}

} // namespace vantora

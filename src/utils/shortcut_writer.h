#pragma once

#include "utils/result.h"

#include <QString>

namespace vantora {

// Writes the program's launchers in the platform's own form, so that the installer runs the same
// steps on Windows (.lnk files through PowerShell) and elsewhere (freedesktop launchers).
class ShortcutWriter
{
public:
    virtual ~ShortcutWriter() = default;

    // Full paths of the desktop and Start-menu (applications menu) shortcuts.
    virtual QString desktop_shortcut_path() const = 0;
    virtual QString start_menu_shortcut_path() const = 0;
    // Creates the shortcut's folder (an error there is thrown to the caller), then the shortcut,
    // replacing an existing one. On success the message is the shortcut's path, else the reason.
    virtual Result create_shortcut(const QString &shortcut_path, const QString &target,
                                   const QString &working_dir) = 0;
};

} // namespace vantora

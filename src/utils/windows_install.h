#pragma once

#include "utils/result.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace vantora {

class ShortcutWriter;

inline constexpr std::chrono::milliseconds SHORTCUT_TIMEOUT = std::chrono::seconds(30);

struct ShortcutInstallResult
{
    bool ok = false;
    QStringList created; // full paths, in creation order; kept on failure
};

// Writes a Windows .lnk file by running Windows PowerShell with the WScript.Shell object. Runs on
// every platform wherever a "powershell" program is found on PATH. Starting and finishing share
// the one time-out; a process still running then is killed.
Result create_shortcut(const QString &shortcut_path, const QString &target,
                       const QString &working_dir,
                       std::chrono::milliseconds timeout = SHORTCUT_TIMEOUT);

// The desktop and Start-menu shortcuts to this executable, with the installed writer; stops at
// the first failure, whose reason is only logged.
ShortcutInstallResult install_shortcuts(bool desktop = true, bool start_menu = true);
ShortcutInstallResult install_shortcuts(ShortcutWriter &writer, bool desktop, bool start_menu);

// Installs the writer install_shortcuts uses (nullptr restores the platform's own: PowerShell on
// Windows, freedesktop launchers elsewhere); returns the previous one.
std::unique_ptr<ShortcutWriter> set_shortcut_writer(std::unique_ptr<ShortcutWriter> writer);
ShortcutWriter &shortcut_writer();

} // namespace vantora

#pragma once

#include "utils/shortcut_writer.h"
#include "utils/windows_install.h"

namespace vantora {

// "Vantora.lnk" on the desktop and in the Start menu's Programs\Vantora folder.
class PowerShellShortcutWriter : public ShortcutWriter
{
public:
    explicit PowerShellShortcutWriter(std::chrono::milliseconds timeout = SHORTCUT_TIMEOUT)
        : timeout_(timeout)
    {}

    QString desktop_shortcut_path() const override;
    QString start_menu_shortcut_path() const override;
    Result create_shortcut(const QString &shortcut_path, const QString &target,
                           const QString &working_dir) override;

private:
    std::chrono::milliseconds timeout_;
};

} // namespace vantora

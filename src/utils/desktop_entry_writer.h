#pragma once

#include "utils/shortcut_writer.h"

namespace vantora {

// Freedesktop launchers "Vantora.desktop" on the desktop and in the applications menu.
class DesktopEntryWriter : public ShortcutWriter
{
public:
    QString desktop_shortcut_path() const override;
    QString start_menu_shortcut_path() const override;
    Result create_shortcut(const QString &shortcut_path, const QString &target,
                           const QString &working_dir) override;
};

} // namespace vantora

#pragma once

#include "utils/shortcut_writer.h"

namespace vantora {

// Freedesktop launchers "Vantora.desktop" on the desktop and in the applications menu, showing
// the program's icon, which goes into the user's icon theme beside the applications menu.
class DesktopEntryWriter : public ShortcutWriter
{
public:
    QString desktop_shortcut_path() const override;
    QString start_menu_shortcut_path() const override;
    QString icon_path() const;
    Result create_shortcut(const QString &shortcut_path, const QString &target,
                           const QString &working_dir) override;
};

} // namespace vantora

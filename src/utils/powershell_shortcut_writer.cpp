/*
 * Places the two shortcuts under the folders from profile_folders(), so injected folders move them
 * as well, and passes creation on with the stored timeout.
 */
#include "utils/powershell_shortcut_writer.h"

#include "utils/profile_folders.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vantora {

QString PowerShellShortcutWriter::desktop_shortcut_path() const
{
    return QDir::toNativeSeparators(profile_folders().desktop + u"/Vantora.lnk"_s);
}

QString PowerShellShortcutWriter::start_menu_shortcut_path() const
{
    return QDir::toNativeSeparators(profile_folders().start_menu + u"/Vantora/Vantora.lnk"_s);
}

Result PowerShellShortcutWriter::create_shortcut(const QString &shortcut_path,
                                                 const QString &target, const QString &working_dir)
{
    // The qualification is needed: inside the class the bare name finds this member, not the free
    // function.
    return vantora::create_shortcut(shortcut_path, target, working_dir, timeout_);
}

} // namespace vantora

#pragma once

#include <QString>

#include <optional>

namespace vantora {

// The user's folders that setup writes into.
struct ProfileFolders
{
    QString desktop;
    QString documents;
    // The Start menu's Programs folder on Windows, the applications menu elsewhere.
    QString start_menu;
};

// The injected folders when set, else the user's own: on Windows the profile folder's Desktop,
// Documents and AppData\Roaming\Microsoft\Windows\Start Menu\Programs, elsewhere the standard
// desktop, documents and applications locations.
ProfileFolders profile_folders();
// Tests point setup at a temporary profile; nullopt restores the user's folders.
void set_profile_folders_for_tests(std::optional<ProfileFolders> folders);

} // namespace vantora

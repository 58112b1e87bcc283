#pragma once

#include "utils/constants.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vantora {

// The signed-in user on whose behalf a changing call runs. Empty texts stand for nobody (as
// during setup); role and center matter only where access is checked.
struct Actor
{
    QString id;
    QString name;
    std::optional<UserRole> role;
    QString center_id;
    // The keys granted to a staff member; the other roles hold their role's keys.
    QStringList permissions = {};

    bool has_permission(const QString &key) const
    {
        if (!role)
            return false;
        if (*role == UserRole::STAFF)
            return permissions.contains(key);
        return ROLE_PERMISSIONS.value(*role).contains(key);
    }
};

} // namespace vantora

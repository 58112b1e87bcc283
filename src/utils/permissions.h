#pragma once

#include "utils/constants.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantora {

// The roles each actor role may create, in the order they are offered.
extern const QMap<UserRole, QList<UserRole>> ROLE_CREATABLE_BY;

struct StaffPermissionOption
{
    QString key;
    QString label;
    int row; // the check boxes are laid out two to a row
    int column;
};

extern const QList<StaffPermissionOption> STAFF_PERMISSION_OPTIONS;
extern const QSet<QString> STAFF_ASSIGNABLE_KEYS;

// An absent actor role creates and manages nothing.
QList<UserRole> get_creatable_roles(std::optional<UserRole> actor_role);
bool can_create_role(std::optional<UserRole> actor_role, UserRole target_role);
// Center ids are 24-digit texts; empty means absent.
bool can_manage_user(std::optional<UserRole> actor_role, const QString &actor_center_id,
                     std::optional<UserRole> target_role, const QString &target_center_id);
// The assignable keys of the list in their given order; the others are dropped.
QStringList validate_staff_permissions(const QStringList &permissions);
QStringList default_permissions_for_role(UserRole role);

} // namespace vantora

/*
 * Decides which roles may create or manage which others, and which permission keys staff can be
 * given. Creation is looked up in ROLE_CREATABLE_BY, whereas can_manage_user states its own rules
 * and also compares centres. The assignable keys come from STAFF_PERMISSION_OPTIONS, so an option
 * added to that list becomes assignable too.
 */
#include "utils/permissions.h"

using namespace Qt::StringLiterals;

namespace vantora {

const QMap<UserRole, QList<UserRole>> ROLE_CREATABLE_BY = {
    {UserRole::SUPER_ADMIN, {UserRole::CENTER_ADMIN}},
    {UserRole::CENTER_ADMIN, {UserRole::TEACHER, UserRole::ACCOUNTANT, UserRole::STAFF}},
};

const QList<StaffPermissionOption> STAFF_PERMISSION_OPTIONS = {
    {u"students"_s, u"Học sinh"_s, 0, 0},    {u"teachers"_s, u"Giáo viên"_s, 0, 1},
    {u"classes"_s, u"Lớp học"_s, 1, 0},      {u"schedule"_s, u"Lịch học"_s, 1, 1},
    {u"attendance"_s, u"Điểm danh"_s, 2, 0}, {u"admissions"_s, u"Tuyển sinh"_s, 2, 1},
    {u"tests"_s, u"Test đầu vào"_s, 3, 0},   {u"assignments"_s, u"Bài tập"_s, 3, 1},
    {u"learning"_s, u"Học tập"_s, 4, 0},     {u"honors"_s, u"Vinh danh"_s, 4, 1},
    {u"tuition"_s, u"Học phí"_s, 5, 0},      {u"finance"_s, u"Tài chính"_s, 5, 1},
    {u"reports"_s, u"Báo cáo"_s, 6, 0},      {u"files"_s, u"Tài liệu"_s, 6, 1},
};

// Has to stay below STAFF_PERMISSION_OPTIONS: these objects are initialised in order of
// definition, and this one reads that list at start-up.
const QSet<QString> STAFF_ASSIGNABLE_KEYS = [] {
    QSet<QString> keys;
    for (const StaffPermissionOption &option : STAFF_PERMISSION_OPTIONS)
        keys.insert(option.key);
    return keys;
}();

QList<UserRole> get_creatable_roles(std::optional<UserRole> actor_role)
{
    if (!actor_role)
        return {};
    // A role without an entry gets an empty list, so a teacher can create nobody.
    return ROLE_CREATABLE_BY.value(*actor_role);
}

bool can_create_role(std::optional<UserRole> actor_role, UserRole target_role)
{
    return get_creatable_roles(actor_role).contains(target_role);
}

bool can_manage_user(std::optional<UserRole> actor_role, const QString &actor_center_id,
                     std::optional<UserRole> target_role, const QString &target_center_id)
{
    if (!actor_role || !target_role)
        return false;
    switch (*actor_role) {
    case UserRole::SUPER_ADMIN:
        return *target_role == UserRole::CENTER_ADMIN;
    case UserRole::CENTER_ADMIN:
        // Two absent ids would compare equal, so an empty one is ruled out first.
        if (actor_center_id.isEmpty() || actor_center_id != target_center_id)
            return false;
        // Repeats the roles of ROLE_CREATABLE_BY by hand; a change there does not reach this line.
        return *target_role == UserRole::TEACHER || *target_role == UserRole::ACCOUNTANT ||
               *target_role == UserRole::STAFF;
    default:
        return false;
    }
}

QStringList validate_staff_permissions(const QStringList &permissions)
{
    QStringList kept;
    for (const QString &key : permissions)
        if (STAFF_ASSIGNABLE_KEYS.contains(key))
            kept << key;
    return kept;
}

QStringList default_permissions_for_role(UserRole role)
{
    // Staff get an empty list whatever ROLE_PERMISSIONS holds for them.
    if (role == UserRole::STAFF)
        return {};
    return ROLE_PERMISSIONS.value(role);
}

} // namespace vantora

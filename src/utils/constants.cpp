/*
 * Holds the tables for roles and the menu: each role's text form, its label and the keys it is
 * granted, plus the menu entries. Text becomes a role only through parse_role(), which compares
 * against role_value(), so the two directions cannot disagree. Permission keys are spelled like
 * the first field of the menu entries, so a renamed key must change in both tables.
 */
#include "utils/constants.h"

using namespace Qt::StringLiterals;

namespace vantora {

QString role_value(UserRole role)
{
    switch (role) {
    case UserRole::SUPER_ADMIN:
        return u"SUPER_ADMIN"_s;
    case UserRole::CENTER_ADMIN:
        return u"CENTER_ADMIN"_s;
    case UserRole::TEACHER:
        return u"TEACHER"_s;
    case UserRole::ACCOUNTANT:
        return u"ACCOUNTANT"_s;
    case UserRole::STAFF:
        return u"STAFF"_s;
    }
    // Reached only by a value with no case above, such as a stray number cast to UserRole; the
    // result is a null string.
    return {};
}

std::optional<UserRole> parse_role(QStringView text)
{
    // The match is exact: "TEACHER" gives the role, "teacher" gives none. A role left out of
    // ALL_ROLES is not recognised.
    for (const UserRole role : ALL_ROLES)
        if (text == role_value(role))
            return role;
    return std::nullopt;
}

// Built during static initialisation, whose order between source files is not fixed, so static
// objects elsewhere must not read it while they are being built.
const QMap<UserRole, QString> ROLE_LABELS = {
    {UserRole::SUPER_ADMIN, u"Quản trị hệ thống"_s},
    {UserRole::CENTER_ADMIN, u"Quản trị trung tâm"_s},
    {UserRole::TEACHER, u"Giáo viên"_s},
    {UserRole::ACCOUNTANT, u"Kế toán"_s},
    {UserRole::STAFF, u"Nhân viên"_s},
};

QString role_label(UserRole role)
{
    // A role without a label shows its text form, not an empty string.
    return ROLE_LABELS.value(role, role_value(role));
}

QString role_label(const QString &role_text)
{
    const auto role = parse_role(role_text);
    // Unknown text comes back unchanged: "GUEST" stays "GUEST", while "TEACHER" becomes "Giáo
    // viên".
    return role ? role_label(*role) : role_text;
}

// STAFF is listed with no keys, and value() gives the same empty list for a role that is absent. A
// key need not have a menu entry: "audit" has none.
const QMap<UserRole, QStringList> ROLE_PERMISSIONS = {
    {UserRole::SUPER_ADMIN, {u"dashboard"_s, u"centers"_s, u"users"_s, u"settings"_s, u"audit"_s}},
    {UserRole::CENTER_ADMIN,
     {u"dashboard"_s, u"center_info"_s, u"students"_s, u"teachers"_s,    u"classes"_s,
      u"schedule"_s,  u"attendance"_s,  u"tuition"_s,  u"assignments"_s, u"learning"_s,
      u"honors"_s,    u"admissions"_s,  u"tests"_s,    u"staff"_s,       u"income"_s,
      u"finance"_s,   u"reports"_s,     u"files"_s,    u"settings"_s,    u"users"_s,
      u"audit"_s}},
    {UserRole::TEACHER,
     {u"dashboard"_s, u"classes"_s, u"schedule"_s, u"attendance"_s, u"assignments"_s, u"learning"_s,
      u"students"_s, u"files"_s}},
    {UserRole::ACCOUNTANT,
     {u"dashboard"_s, u"tuition"_s, u"finance"_s, u"reports"_s, u"income"_s, u"files"_s}},
    {UserRole::STAFF, {}},
};

// Icons are written as code points: several are joiner sequences or carry U+FE0F.
const QList<MenuItem> MENU_ITEMS = {
    {u"dashboard"_s, u"Tổng quan"_s, u"\U0001F3E0"_s, u"dashboard"_s},
    {u"centers"_s, u"Trung tâm"_s, u"\U0001F3EB"_s, u"centers"_s},
    {u"center_info"_s, u"Thông tin trung tâm"_s, u"\U0001F3EB"_s, u"center_info"_s},
    {u"students"_s, u"Học sinh"_s, u"\U0001F468\u200D\U0001F393"_s, u"students"_s},
    {u"teachers"_s, u"Giáo viên"_s, u"\U0001F468\u200D\U0001F3EB"_s, u"teachers"_s},
    {u"classes"_s, u"Lớp học"_s, u"\U0001F4DA"_s, u"classes"_s},
    {u"schedule"_s, u"Lịch học"_s, u"\U0001F4C5"_s, u"schedule"_s},
    {u"attendance"_s, u"Điểm danh"_s, u"\u2705"_s, u"attendance"_s},
    {u"tuition"_s, u"Học phí"_s, u"\U0001F4B0"_s, u"tuition"_s},
    {u"assignments"_s, u"Bài tập"_s, u"\U0001F4DD"_s, u"assignments"_s},
    {u"learning"_s, u"Học tập"_s, u"\U0001F4CA"_s, u"learning"_s},
    {u"honors"_s, u"Vinh danh"_s, u"\U0001F3C6"_s, u"honors"_s},
    {u"admissions"_s, u"Tuyển sinh"_s, u"\U0001F4DD"_s, u"admissions"_s},
    {u"tests"_s, u"Test đầu vào"_s, u"\U0001F9EA"_s, u"tests"_s},
    {u"staff"_s, u"Nhân sự"_s, u"\U0001F465"_s, u"staff"_s},
    {u"income"_s, u"Thu nhập"_s, u"\U0001F4B5"_s, u"income"_s},
    {u"finance"_s, u"Tài chính"_s, u"\U0001F4D2"_s, u"finance"_s},
    {u"reports"_s, u"Báo cáo"_s, u"\U0001F4C8"_s, u"reports"_s},
    {u"files"_s, u"Tài liệu"_s, u"\U0001F4C1"_s, u"files"_s},
    {u"users"_s, u"Tài khoản"_s, u"\U0001F510"_s, u"users"_s},
    {u"settings"_s, u"Cài đặt"_s, u"\u2699\uFE0F"_s, u"settings"_s},
};

} // namespace vantora

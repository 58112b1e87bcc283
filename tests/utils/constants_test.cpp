/*
 * Pins the role, permission and menu constants to literal expected values, so that a changed
 * spelling, order or icon fails here. The role tests cover conversion to and from text and the
 * labels, and the permission test compares each role's list of keys. The menu tests check the rows
 * themselves and then that the keys held by roles have a row.
 */
#include "utils/constants.h"
#include "utils/permissions.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

TEST(UserRoleTest, ValueTextsEqualNamesAndParseBack)
{
    // Must follow the order of ALL_ROLES, as the two are compared by position.
    const QStringList names = {u"SUPER_ADMIN"_s, u"CENTER_ADMIN"_s, u"TEACHER"_s, u"ACCOUNTANT"_s,
                               u"STAFF"_s};
    // Fatal on a mismatch, because the loop indexes names with the positions of ALL_ROLES.
    ASSERT_EQ(ALL_ROLES.size(), std::size_t(names.size()));
    for (std::size_t i = 0; i < ALL_ROLES.size(); ++i) {
        EXPECT_EQ(role_value(ALL_ROLES[i]), names[int(i)]);
        EXPECT_EQ(parse_role(names[int(i)]), ALL_ROLES[i]);
    }
    // Parsing is exact: empty text, another case, a leading space or part of a name gives no role.
    for (const QString &text : {u""_s, u"teacher"_s, u" TEACHER"_s, u"ADMIN"_s})
        EXPECT_FALSE(parse_role(text).has_value()) << text.toStdString();
}

TEST(UserRoleTest, LabelsAndFallbackToValueText)
{
    EXPECT_EQ(role_label(UserRole::SUPER_ADMIN), u"Quản trị hệ thống"_s);
    EXPECT_EQ(role_label(UserRole::CENTER_ADMIN), u"Quản trị trung tâm"_s);
    EXPECT_EQ(role_label(UserRole::TEACHER), u"Giáo viên"_s);
    EXPECT_EQ(role_label(UserRole::ACCOUNTANT), u"Kế toán"_s);
    EXPECT_EQ(role_label(UserRole::STAFF), u"Nhân viên"_s);
    // The overload taking text: a known value gets its label, an unknown one such as GUEST comes
    // back unchanged.
    EXPECT_EQ(role_label(u"STAFF"_s), u"Nhân viên"_s);
    EXPECT_EQ(role_label(u"GUEST"_s), u"GUEST"_s);
}

TEST(RolePermissionsTest, ListsInOrder)
{
    // List equality includes the order. The parentheses around QStringList{...} keep the macro
    // from splitting its arguments at the commas.
    EXPECT_EQ(ROLE_PERMISSIONS.value(UserRole::SUPER_ADMIN),
              (QStringList{u"dashboard"_s, u"centers"_s, u"users"_s, u"settings"_s, u"audit"_s}));
    EXPECT_EQ(ROLE_PERMISSIONS.value(UserRole::CENTER_ADMIN),
              (QStringList{u"dashboard"_s,   u"center_info"_s, u"students"_s,   u"teachers"_s,
                           u"classes"_s,     u"schedule"_s,    u"attendance"_s, u"tuition"_s,
                           u"assignments"_s, u"learning"_s,    u"honors"_s,     u"admissions"_s,
                           u"tests"_s,       u"staff"_s,       u"income"_s,     u"finance"_s,
                           u"reports"_s,     u"files"_s,       u"settings"_s,   u"users"_s,
                           u"audit"_s}));
    EXPECT_EQ(ROLE_PERMISSIONS.value(UserRole::TEACHER),
              (QStringList{u"dashboard"_s, u"classes"_s, u"schedule"_s, u"attendance"_s,
                           u"assignments"_s, u"learning"_s, u"students"_s, u"files"_s}));
    EXPECT_EQ(ROLE_PERMISSIONS.value(UserRole::ACCOUNTANT),
              (QStringList{u"dashboard"_s, u"tuition"_s, u"finance"_s, u"reports"_s, u"income"_s,
                           u"files"_s}));
    // value() returns an empty list for an absent key too, so contains() has to show first that
    // STAFF has an entry.
    ASSERT_TRUE(ROLE_PERMISSIONS.contains(UserRole::STAFF));
    EXPECT_TRUE(ROLE_PERMISSIONS.value(UserRole::STAFF).isEmpty());
    // The audit trail is the two administrators' only.
    for (UserRole role : {UserRole::TEACHER, UserRole::ACCOUNTANT, UserRole::STAFF})
        EXPECT_FALSE(ROLE_PERMISSIONS.value(role).contains(u"audit"_s));
    EXPECT_FALSE(STAFF_ASSIGNABLE_KEYS.contains(u"audit"_s));
}

// Icons are given as code points because emoji that differ only by an invisible character can look
// the same in source.
struct MenuRow
{
    const char *key;
    const char *label;
    std::vector<char32_t> icon;
};

TEST(MenuItemsTest, TwentyOneRowsWithExactIconCodePoints)
{
    // The students icon is one visible emoji made of three code points, joined by U+200D; the
    // settings icon ends in the variation selector U+FE0F, and leaving that out would fail the
    // test.
    const std::vector<MenuRow> expected = {
        {"dashboard", "Tổng quan", {0x1F3E0}},
        {"centers", "Trung tâm", {0x1F3EB}},
        {"center_info", "Thông tin trung tâm", {0x1F3EB}},
        {"students", "Học sinh", {0x1F468, 0x200D, 0x1F393}},
        {"teachers", "Giáo viên", {0x1F468, 0x200D, 0x1F3EB}},
        {"classes", "Lớp học", {0x1F4DA}},
        {"schedule", "Lịch học", {0x1F4C5}},
        {"attendance", "Điểm danh", {0x2705}},
        {"tuition", "Học phí", {0x1F4B0}},
        {"assignments", "Bài tập", {0x1F4DD}},
        {"learning", "Học tập", {0x1F4CA}},
        {"honors", "Vinh danh", {0x1F3C6}},
        {"admissions", "Tuyển sinh", {0x1F4DD}},
        {"tests", "Test đầu vào", {0x1F9EA}},
        {"staff", "Nhân sự", {0x1F465}},
        {"income", "Thu nhập", {0x1F4B5}},
        {"finance", "Tài chính", {0x1F4D2}},
        {"reports", "Báo cáo", {0x1F4C8}},
        {"files", "Tài liệu", {0x1F4C1}},
        {"users", "Tài khoản", {0x1F510}},
        {"settings", "Cài đặt", {0x2699, 0xFE0F}},
    };
    // Fatal, since expected is indexed below with the positions of MENU_ITEMS.
    ASSERT_EQ(MENU_ITEMS.size(), qsizetype(expected.size()));
    for (qsizetype i = 0; i < MENU_ITEMS.size(); ++i) {
        const MenuItem &item = MENU_ITEMS[i];
        const MenuRow &row = expected[std::size_t(i)];
        EXPECT_EQ(item.key, QString::fromUtf8(row.key));
        EXPECT_EQ(item.label, QString::fromUtf8(row.label));
        EXPECT_EQ(item.permission, item.key);
        // toUcs4() joins surrogate pairs: 0x1F3E0 is two QChars in the string but one element
        // here.
        const QList<uint> icon = item.icon.toUcs4();
        EXPECT_EQ(std::vector<uint>(icon.begin(), icon.end()),
                  std::vector<uint>(row.icon.begin(), row.icon.end()))
            << row.key;
    }
}

// Checks one direction only: a key that a role holds needs a menu row, audit excepted, while a row
// whose key no role holds would pass.
TEST(MenuItemsTest, EveryHeldKeyIsAMenuKey)
{
    QSet<QString> menu_keys;
    for (const MenuItem &item : MENU_ITEMS)
        menu_keys.insert(item.key);
    // The audit page is reached from the settings page, not the menu.
    for (const QStringList &keys : ROLE_PERMISSIONS)
        for (const QString &key : keys)
            if (key != u"audit")
                EXPECT_TRUE(menu_keys.contains(key)) << key.toStdString();
}

} // namespace
} // namespace vantora

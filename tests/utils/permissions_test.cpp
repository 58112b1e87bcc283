/*
 * Pins down who may create, manage or be granted what, by comparing the permission functions and
 * tables with literal expectations. Role creation and staff permissions have plain tests, while
 * the decision about managing an existing user runs from a table of cases fed to one parameterised
 * test. The tests share no mutable state, so their order doesn't matter. The staff options are
 * compared both with a literal key list and with the menu table, so a change to one without the
 * other fails here.
 */
#include "utils/permissions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// Only whether two ids are equal matters to the cases below: CENTER_A serves as the actor's own
// center and CENTER_B as a different one.
const QString CENTER_A = u"aaaaaaaaaaaaaaaaaaaaaaaa"_s;
const QString CENTER_B = u"bbbbbbbbbbbbbbbbbbbbbbbb"_s;

TEST(CreatableRolesTest, PerActorRole)
{
    EXPECT_EQ(get_creatable_roles(UserRole::SUPER_ADMIN), QList<UserRole>{UserRole::CENTER_ADMIN});
    // List equality also compares order, so the roles must come back in exactly this sequence.
    EXPECT_EQ(get_creatable_roles(UserRole::CENTER_ADMIN),
              (QList<UserRole>{UserRole::TEACHER, UserRole::ACCOUNTANT, UserRole::STAFF}));
    // The last element is an actor with no role at all. Wrapping the others in std::optional gives
    // the braced list a single element type, which the loop needs in order to deduce it.
    for (const auto role : {std::optional(UserRole::TEACHER), std::optional(UserRole::ACCOUNTANT),
                            std::optional(UserRole::STAFF), std::optional<UserRole>()}) {
        EXPECT_TRUE(get_creatable_roles(role).isEmpty());
        // Asks the yes/no function about each role in ALL_ROLES, so that it can't disagree with
        // the empty list above.
        for (const UserRole target : ALL_ROLES)
            EXPECT_FALSE(can_create_role(role, target));
    }
    EXPECT_TRUE(can_create_role(UserRole::SUPER_ADMIN, UserRole::CENTER_ADMIN));
    // Creation rights don't pass down: a super admin can't create directly what a center admin may
    // create.
    EXPECT_FALSE(can_create_role(UserRole::SUPER_ADMIN, UserRole::TEACHER));
    EXPECT_FALSE(can_create_role(UserRole::CENTER_ADMIN, UserRole::CENTER_ADMIN));
    EXPECT_TRUE(can_create_role(UserRole::CENTER_ADMIN, UserRole::STAFF));
}

// One row of the decision table. Rows are filled by position, so a field inserted or moved here
// silently shifts the meaning of the values below wherever the types still fit.
struct ManageCase
{
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char *name;
    // std::nullopt stands for a role that is absent or not recognised.
    std::optional<UserRole> actor;
    // An empty string stands for a user who belongs to no center.
    QString actor_center;
    std::optional<UserRole> target;
    QString target_center;
    bool allowed;
};

class CanManageUserTest : public ::testing::TestWithParam<ManageCase>
{
};

TEST_P(CanManageUserTest, Decides)
{
    const ManageCase &c = GetParam();
    EXPECT_EQ(can_manage_user(c.actor, c.actor_center, c.target, c.target_center), c.allowed);
}

// Together the rows say that a super admin manages center admins whatever their center, even none,
// but no other role. A center admin manages teachers, accountants and staff of the same center,
// never a fellow center admin. In admin_without_center both center strings are empty and therefore
// equal, so a bare comparison of centers would answer true; false is expected, which means that an
// empty center must be refused separately.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanManageUserTest,
    ::testing::Values(
        ManageCase{"super_on_center_admin_any_center",
                   UserRole::SUPER_ADMIN,
                   {},
                   UserRole::CENTER_ADMIN,
                   CENTER_B,
                   true},
        ManageCase{"super_on_center_admin_without_center",
                   UserRole::SUPER_ADMIN,
                   {},
                   UserRole::CENTER_ADMIN,
                   {},
                   true},
        ManageCase{"super_on_super", UserRole::SUPER_ADMIN, {}, UserRole::SUPER_ADMIN, {}, false},
        ManageCase{
            "super_on_teacher", UserRole::SUPER_ADMIN, {}, UserRole::TEACHER, CENTER_A, false},
        ManageCase{"super_on_accountant",
                   UserRole::SUPER_ADMIN,
                   {},
                   UserRole::ACCOUNTANT,
                   CENTER_A,
                   false},
        ManageCase{"super_on_staff", UserRole::SUPER_ADMIN, {}, UserRole::STAFF, CENTER_A, false},
        ManageCase{"admin_on_own_teacher", UserRole::CENTER_ADMIN, CENTER_A, UserRole::TEACHER,
                   CENTER_A, true},
        ManageCase{"admin_on_own_accountant", UserRole::CENTER_ADMIN, CENTER_A,
                   UserRole::ACCOUNTANT, CENTER_A, true},
        ManageCase{"admin_on_own_staff", UserRole::CENTER_ADMIN, CENTER_A, UserRole::STAFF,
                   CENTER_A, true},
        ManageCase{"admin_on_other_center", UserRole::CENTER_ADMIN, CENTER_A, UserRole::TEACHER,
                   CENTER_B, false},
        ManageCase{"admin_on_same_center_admin", UserRole::CENTER_ADMIN, CENTER_A,
                   UserRole::CENTER_ADMIN, CENTER_A, false},
        ManageCase{
            "admin_without_center", UserRole::CENTER_ADMIN, {}, UserRole::TEACHER, {}, false},
        ManageCase{"admin_on_target_without_center",
                   UserRole::CENTER_ADMIN,
                   CENTER_A,
                   UserRole::STAFF,
                   {},
                   false},
        ManageCase{"teacher_actor", UserRole::TEACHER, CENTER_A, UserRole::STAFF, CENTER_A, false},
        ManageCase{"accountant_actor", UserRole::ACCOUNTANT, CENTER_A, UserRole::STAFF, CENTER_A,
                   false},
        ManageCase{"staff_actor", UserRole::STAFF, CENTER_A, UserRole::TEACHER, CENTER_A, false},
        ManageCase{"no_actor_role", std::nullopt, CENTER_A, UserRole::TEACHER, CENTER_A, false},
        ManageCase{"unknown_target_role", UserRole::CENTER_ADMIN, CENTER_A, std::nullopt, CENTER_A,
                   false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StaffPermissionsTest, OptionsLabelsMatchMenuAndFillTheGridRowByRow)
{
    const QStringList keys = {u"students"_s,   u"teachers"_s,   u"classes"_s, u"schedule"_s,
                              u"attendance"_s, u"admissions"_s, u"tests"_s,   u"assignments"_s,
                              u"learning"_s,   u"honors"_s,     u"tuition"_s, u"finance"_s,
                              u"reports"_s,    u"files"_s};
    // Stops the test on a mismatch, because the loop indexes the options by positions in keys and
    // would run past the end of a shorter list.
    ASSERT_EQ(STAFF_PERMISSION_OPTIONS.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const StaffPermissionOption &option = STAFF_PERMISSION_OPTIONS[i];
        EXPECT_EQ(option.key, keys[i]);
        // The grid has two columns: admissions at index 5 belongs in row 5 / 2 = 2 and column 5 %
        // 2 = 1.
        EXPECT_EQ(option.row, i / 2);
        EXPECT_EQ(option.column, i % 2);
        const auto menu = std::find_if(MENU_ITEMS.begin(), MENU_ITEMS.end(),
                                       [&](const MenuItem &m) { return m.key == option.key; });
        // Must hold before menu is dereferenced for its label.
        ASSERT_NE(menu, MENU_ITEMS.end());
        EXPECT_EQ(option.label, menu->label);
    }
    // Compared as sets, so only membership counts here; the order was settled by the loop.
    EXPECT_EQ(STAFF_ASSIGNABLE_KEYS, QSet<QString>(keys.begin(), keys.end()));
}

TEST(StaffPermissionsTest, ValidateKeepsAssignableKeysInGivenOrder)
{
    EXPECT_EQ(
        validate_staff_permissions({u"dashboard"_s, u"users"_s, u"files"_s, u"no_such_key"_s}),
        QStringList{u"files"_s});
    // The result is a filtered copy of the input, neither sorted nor stripped of duplicates:
    // reports appears twice and stays ahead of students, although students comes first among the
    // options.
    EXPECT_EQ(validate_staff_permissions({u"reports"_s, u"staff"_s, u"files"_s, u"reports"_s,
                                          u"audit"_s, u"income"_s, u"students"_s}),
              (QStringList{u"reports"_s, u"files"_s, u"reports"_s, u"students"_s}));
    EXPECT_TRUE(validate_staff_permissions({}).isEmpty());
}

TEST(StaffPermissionsTest, DefaultPermissionsForRole)
{
    // Staff start with nothing, unlike the roles below, whose defaults come straight from
    // ROLE_PERMISSIONS.
    EXPECT_TRUE(default_permissions_for_role(UserRole::STAFF).isEmpty());
    for (const UserRole role :
         {UserRole::SUPER_ADMIN, UserRole::CENTER_ADMIN, UserRole::TEACHER, UserRole::ACCOUNTANT})
        EXPECT_EQ(default_permissions_for_role(role), ROLE_PERMISSIONS.value(role));
}

} // namespace
} // namespace vantora

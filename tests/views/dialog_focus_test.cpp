/*
 * Opens the account and center dialogs one at a time and checks which field holds the keyboard
 * focus, then checks how the create-account dialog changes height. The focus test runs once per
 * row of a case table, and each row brings the code that builds its dialog. The layout test works
 * on one dialog directly and compares its height before, during and after the staff permissions
 * are shown.
 */
#include "views/centers/center_dialogs.h"
#include "views/centers/centers_view.h"
#include "views/users/staff_permission_group.h"
#include "views/users/user_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

struct FocusCase
{
    const char *name;
    // Called in the test body, because a widget can be constructed only once a QApplication
    // exists, and the case table may be set up earlier.
    std::function<std::unique_ptr<QDialog>()> make;
    QString first_field;
};

class DialogFocusTest : public ::testing::TestWithParam<FocusCase>
{
};

// What is typed first goes into the first field, not into a role box or a scroll area.
TEST_P(DialogFocusTest, StartsOnTheFirstTextField)
{
    const std::unique_ptr<QDialog> dialog = GetParam().make();
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    // Activation arrives from the window system through the event loop, so the test waits for it
    // before reading the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ASSERT_NE(dialog->focusWidget(), nullptr);
    EXPECT_EQ(dialog->focusWidget()->objectName(), GetParam().first_field);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogFocusTest,
    ::testing::Values(
        FocusCase{"CreateAccountWithRoles",
                  [] {
                      return std::make_unique<CreateUserDialog>(UserRole::CENTER_ADMIN, u"c1"_s,
                                                                u"Trung tâm A"_s);
                  },
                  u"fullNameEdit"_s},
        FocusCase{"CreateCenterAdministratorAccount",
                  [] { return std::make_unique<CreateUserDialog>(UserRole::SUPER_ADMIN, u"c1"_s); },
                  u"fullNameEdit"_s},
        FocusCase{"CreateCenter", [] { return std::make_unique<CreateCenterDialog>(); },
                  u"nameEdit"_s},
        FocusCase{"EditCenter",
                  [] {
                      return std::make_unique<EditCenterDialog>(
                          store::Document{{u"name"_s, u"A"_s}, {u"code"_s, u"TTA"_s}});
                  },
                  u"nameEdit"_s},
        FocusCase{"AddCenterAdministrator",
                  [] { return std::make_unique<AddCenterAdminDialog>(u"A"_s, u"TTA"_s); },
                  u"fullNameEdit"_s},
        FocusCase{"EditAccount",
                  [] {
                      return std::make_unique<EditUserDialog>(
                          store::Document{{u"username"_s, u"a"_s}, {u"role"_s, u"STAFF"_s}});
                  },
                  u"fullNameEdit"_s},
        FocusCase{"ResetPassword", [] { return std::make_unique<ResetPasswordDialog>(u"a"_s); },
                  u"passwordEdit"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CreateUserDialogLayout, ShrinksWhenTheStaffPermissionsAreHiddenAndTabsToTheRoleLast)
{
    CreateUserDialog dialog(UserRole::CENTER_ADMIN, u"c1"_s, u"Trung tâm A"_s);
    dialog.show();
    auto *roles = dialog.findChild<QComboBox *>(u"roleCombo"_s);
    const int without = dialog.height();
    roles->setCurrentIndex(2);
    // The new layout is applied through posted events; read before this call, the height could
    // still be the old one.
    QApplication::processEvents();
    const int with = dialog.height();
    EXPECT_GT(with, without);
    roles->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(dialog.height(), without);
    // Equal to the size hint means no empty strip stays behind where the permissions were.
    EXPECT_EQ(dialog.height(), dialog.sizeHint().height());

    // The chain also holds widgets that refuse focus, so the role box has to follow the email
    // field directly.
    EXPECT_EQ(dialog.findChild<QLineEdit *>(u"emailEdit"_s)->nextInFocusChain(), roles);
}

} // namespace
} // namespace vantora

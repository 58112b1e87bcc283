/*
 * Checks the dialogs that create and edit accounts and that reset or change passwords. The create
 * and edit dialogs write nothing here: a test fills widgets found by object name or visible text
 * and reads the result from get_data. The reset dialog checks its two entries and hands the
 * password back, with ScopedPresenter catching its warnings. The change dialog works on the
 * signed-in session and stores the new password itself, so its tests use the AccountScreenTest
 * fixture and read the hash back from UserRepository.
 */
#include "repositories/user_repository.h"
#include "support/recording_presenter.h"
#include "support/test_accounts.h"
#include "support/widget_lookup.h"
#include "utils/permissions.h"
#include "utils/security.h"
#include "views/account_screen_test.h"
#include "views/users/staff_permission_group.h"
#include "views/users/user_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vantora::testing;

namespace vantora {
namespace {

// Finds a box by its exact label. Most callers use the result unchecked, so rewording a permission
// label breaks them with a null pointer, not with a failed comparison.
QCheckBox *permission_box(const QWidget &dialog, const QString &label)
{
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->text() == label)
            return box;
    return nullptr;
}

TEST(CreateUserDialog, CenterAdminChoosesAmongThreeRolesAndOnlyStaffGetsPermissions)
{
    CreateUserDialog dialog(UserRole::CENTER_ADMIN, u"c1"_s, u"Trung tâm A"_s);
    EXPECT_EQ(dialog.windowTitle(), u"Tạo tài khoản mới"_s);
    EXPECT_TRUE(label_texts(dialog).contains(u"Trung tâm: Trung tâm A"_s));
    EXPECT_FALSE(label_texts(dialog).contains(
        u"Tạo tài khoản Admin cho trung tâm (mỗi trung tâm 1 admin)."_s));

    auto *roles = dialog.findChild<QComboBox *>(u"roleCombo"_s);
    ASSERT_NE(roles, nullptr);
    ASSERT_EQ(roles->count(), 3);
    EXPECT_EQ(roles->itemText(0), u"Giáo viên"_s);
    EXPECT_EQ(roles->itemText(1), u"Kế toán"_s);
    EXPECT_EQ(roles->itemText(2), u"Nhân viên"_s);
    // A new account starts as a teacher unless another role is picked.
    EXPECT_EQ(roles->currentIndex(), 0);

    auto *group = dialog.findChild<StaffPermissionGroup *>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), u"Quyền truy cập (Nhân viên)"_s);
    // The group is built in every case and merely hidden. isVisibleTo is asked because the dialog
    // itself is not shown here.
    EXPECT_FALSE(group->isVisibleTo(&dialog));

    roles->setCurrentIndex(2);
    EXPECT_TRUE(group->isVisibleTo(&dialog));
    // Ticked out of option order; handed back in option order.
    permission_box(dialog, u"Tài liệu"_s)->setChecked(true);
    permission_box(dialog, u"Học sinh"_s)->setChecked(true);
    EXPECT_EQ(dialog.get_data().role, UserRole::STAFF);
    EXPECT_EQ(dialog.get_data().permissions, (QStringList{u"students"_s, u"files"_s}));

    // Both boxes are still ticked when the role changes to accountant. get_data must go by the
    // role and leave them out, or an accountant would be saved with staff permissions.
    roles->setCurrentIndex(1);
    EXPECT_FALSE(group->isVisibleTo(&dialog));
    const NewUserData data = dialog.get_data();
    EXPECT_EQ(data.role, UserRole::ACCOUNTANT);
    EXPECT_TRUE(data.permissions.isEmpty());
    EXPECT_EQ(data.center_id, u"c1"_s);
}

TEST(CreateUserDialog, SystemAdministratorCreatesACenterAdministratorWithoutRoleList)
{
    // No center name is given, so no "Trung tâm:" line may appear, as the loop below checks label
    // by label.
    CreateUserDialog dialog(UserRole::SUPER_ADMIN, u"c1"_s);
    EXPECT_TRUE(label_texts(dialog).contains(
        u"Tạo tài khoản Admin cho trung tâm (mỗi trung tâm 1 admin)."_s));
    // Without a list the new role follows from who creates the account: a SUPER_ADMIN makes a
    // CENTER_ADMIN.
    EXPECT_EQ(dialog.findChild<QComboBox *>(), nullptr);
    EXPECT_FALSE(dialog.findChild<StaffPermissionGroup *>()->isVisibleTo(&dialog));
    for (const QString &text : label_texts(dialog))
        EXPECT_FALSE(text.startsWith(u"Trung tâm:"_s)) << text.toStdString();
    EXPECT_EQ(dialog.get_data().role, UserRole::CENTER_ADMIN);
}

TEST(CreateUserDialog, TrimsTextsButNotThePassword)
{
    CreateUserDialog dialog(UserRole::CENTER_ADMIN, u"c1"_s);
    line_edit(dialog, u"fullNameEdit"_s)->setText(u"  Nguyễn Văn A "_s);
    line_edit(dialog, u"usernameEdit"_s)->setText(u" nva "_s);
    // Spaces may be part of a password. Trimming them here would store something other than what
    // the user typed.
    line_edit(dialog, u"passwordEdit"_s)->setText(u" pass word "_s);
    line_edit(dialog, u"emailEdit"_s)->setText(u" a@b.vn  "_s);
    EXPECT_EQ(line_edit(dialog, u"passwordEdit"_s)->echoMode(), QLineEdit::Password);

    const NewUserData data = dialog.get_data();
    EXPECT_EQ(data.full_name, u"Nguyễn Văn A"_s);
    EXPECT_EQ(data.username, u"nva"_s);
    EXPECT_EQ(data.password, u" pass word "_s);
    EXPECT_EQ(data.email, u"a@b.vn"_s);
    EXPECT_EQ(data.role, UserRole::TEACHER);
}

TEST(CreateUserDialog, ConfirmingAnEmptyFormCloses)
{
    // This dialog does not check for missing texts. It accepts, and whoever reads get_data
    // afterwards can receive empty fields.
    CreateUserDialog dialog(UserRole::CENTER_ADMIN, u"c1"_s);
    find_button(dialog, u"Tạo tài khoản"_s)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(StaffPermissionGroup, LaysOutTheFourteenOptionsTwoToARow)
{
    StaffPermissionGroup group(u"Quyền truy cập"_s);
    auto *grid = qobject_cast<QGridLayout *>(group.layout());
    ASSERT_NE(grid, nullptr);
    // The count is written out on purpose: a new permission option fails here until the number is
    // raised. It also ensures that the cells read below are filled.
    ASSERT_EQ(grid->count(), 14);
    for (qsizetype i = 0; i < STAFF_PERMISSION_OPTIONS.size(); ++i) {
        // Options run left to right, then down: index 5 lands in row 5 / 2 = 2, column 5 % 2 = 1.
        auto *box = qobject_cast<QCheckBox *>(
            grid->itemAtPosition(static_cast<int>(i / 2), static_cast<int>(i % 2))->widget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), STAFF_PERMISSION_OPTIONS[i].label);
        EXPECT_FALSE(box->isChecked());
    }
}

// One role and whether its edit dialog offers permissions. The role is plain ASCII, which is why
// fromLatin1 can read it.
struct EditCase
{
    const char *role;
    bool has_permissions;
};

class EditUserDialogTest : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(EditUserDialogTest, ReturnsTrimmedTextsAndPermissionsOnlyForStaff)
{
    const QString role = QString::fromLatin1(GetParam().role);
    // The stored permissions are there for every role, so a missing group comes from the role and
    // not from missing data.
    const store::Document user{{u"username"_s, u"gv.an"_s},
                               {u"full_name"_s, u"An"_s},
                               {u"role"_s, role},
                               {u"email"_s, u"an@x.vn"_s},
                               {u"permissions"_s, store::Array::from_strings({u"files"_s})}};
    EditUserDialog dialog(user);
    EXPECT_EQ(dialog.windowTitle(), u"Sửa tài khoản"_s);
    EXPECT_TRUE(label_texts(dialog).contains(u"gv.an"_s));
    EXPECT_TRUE(label_texts(dialog).contains(role_label(role)));
    EXPECT_EQ(line_edit(dialog, u"fullNameEdit"_s)->text(), u"An"_s);
    EXPECT_EQ(line_edit(dialog, u"emailEdit"_s)->text(), u"an@x.vn"_s);

    line_edit(dialog, u"fullNameEdit"_s)->setText(u" Trần An "_s);
    // Blanks alone become an empty text that is still returned, so an e-mail address can be
    // removed.
    line_edit(dialog, u"emailEdit"_s)->setText(u"  "_s);
    auto *group = dialog.findChild<StaffPermissionGroup *>();
    // Unlike the create dialog, this one has no role to switch, so for other roles the group is
    // not built at all.
    ASSERT_EQ(group != nullptr, GetParam().has_permissions);
    // The whole document is compared: the user name and role must not come back, nor a permissions
    // entry for roles other than staff.
    store::Document expected{{u"full_name"_s, u"Trần An"_s}, {u"email"_s, u""_s}};
    if (group) {
        EXPECT_EQ(group->title(), u"Quyền truy cập"_s);
        EXPECT_TRUE(permission_box(dialog, u"Tài liệu"_s)->isChecked());
        permission_box(dialog, u"Tài liệu"_s)->setChecked(false);
        // With the last box cleared the entry is an empty array, not a missing one. Leaving it out
        // would make an update keep the old permission.
        expected.set(u"permissions"_s, store::Array{});
    }
    EXPECT_EQ(dialog.get_data(), expected);
}

INSTANTIATE_TEST_SUITE_P(Roles, EditUserDialogTest,
                         ::testing::Values(EditCase{"TEACHER", false},
                                           EditCase{"ACCOUNTANT", false}, EditCase{"STAFF", true},
                                           EditCase{"CENTER_ADMIN", false}));

// A stored role outside the known ones is shown as it stands. The e-mail is missing from this
// document and has to read as empty.
TEST(EditUserDialog, ShowsTheRoleTextWhenItNamesNoRole)
{
    EditUserDialog dialog({{u"username"_s, u"x"_s}, {u"role"_s, u"GUEST"_s}});
    EXPECT_TRUE(label_texts(dialog).contains(u"GUEST"_s));
    EXPECT_EQ(line_edit(dialog, u"emailEdit"_s)->text(), QString());
}

// The texts are read with fromUtf8 because some hold Vietnamese letters.
struct PasswordCase
{
    const char *password;
    const char *confirmation;
    const char *refusal; // nullptr: the dialog accepts
};

class ResetPasswordDialogTest : public ::testing::TestWithParam<PasswordCase>
{
};

TEST_P(ResetPasswordDialogTest, ChecksAgreementFirstThenLength)
{
    // Declared before the dialog, so it is in place for the dialog's whole life and catches each
    // warning in place of a real message box.
    testing::ScopedPresenter presenter;
    ResetPasswordDialog dialog(u"gv.an"_s);
    EXPECT_EQ(dialog.windowTitle(), u"Đặt lại mật khẩu"_s);
    EXPECT_TRUE(label_texts(dialog).contains(u"Tài khoản: gv.an"_s));
    line_edit(dialog, u"passwordEdit"_s)->setText(QString::fromUtf8(GetParam().password));
    line_edit(dialog, u"confirmationEdit"_s)->setText(QString::fromUtf8(GetParam().confirmation));
    // Shown, because the refusal branch tests isVisible(), which would be false for a dialog that
    // was not opened.
    dialog.show();
    find_button(dialog, u"Lưu mật khẩu"_s)->click();

    if (GetParam().refusal) {
        // Exactly one box: the check stops at the first fault instead of reporting both.
        ASSERT_EQ(presenter->boxes.size(), 1);
        EXPECT_EQ(presenter->boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(presenter->boxes[0].title, u"Lỗi"_s);
        EXPECT_EQ(presenter->boxes[0].text, QString::fromUtf8(GetParam().refusal));
        EXPECT_TRUE(dialog.isVisible());
        // A refusal leaves the typed password in place, so the user can correct it.
        EXPECT_EQ(line_edit(dialog, u"passwordEdit"_s)->text(),
                  QString::fromUtf8(GetParam().password));
    } else {
        EXPECT_TRUE(presenter->boxes.isEmpty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.get_password(), QString::fromUtf8(GetParam().password));
    }
}

// Compared letter for letter with the dialog's messages, so a change of wording there has to be
// made here too.
constexpr const char *MISMATCH = "Mật khẩu xác nhận không khớp.";
constexpr const char *TOO_SHORT = "Mật khẩu phải có ít nhất 6 ký tự.";

// "abc" with "abd" is both too short and different, and must report the difference; that settles
// the order. Five letters are refused. " mật  " has six characters with its three spaces, so it
// passes only if the text is not trimmed before counting.
INSTANTIATE_TEST_SUITE_P(Cases, ResetPasswordDialogTest,
                         ::testing::Values(PasswordCase{"", "", TOO_SHORT},
                                           PasswordCase{"abc", "abd", MISMATCH},
                                           PasswordCase{"abcdefgh", "abcdefgi", MISMATCH},
                                           PasswordCase{"abcde", "abcde", TOO_SHORT},
                                           PasswordCase{" mật  ", " mật  ", nullptr},
                                           PasswordCase{"secret1", "secret1", nullptr}));

// Both fields are empty here, which the save button would refuse. No box after the cancel button
// shows that the check was skipped.
TEST(ResetPasswordDialog, CancelClosesWithoutChecking)
{
    testing::ScopedPresenter presenter;
    ResetPasswordDialog dialog(u"gv.an"_s);
    dialog.show();
    find_button(dialog, u"Hủy"_s)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(presenter->boxes.isEmpty());
}

class ChangePasswordDialogTest : public AccountScreenTest
{
protected:
    // Sets all three fields, so nothing from an earlier attempt on the same dialog is carried
    // over.
    void fill(ChangePasswordDialog &dialog, const QString &current, const QString &password,
              const QString &confirmation)
    {
        line_edit(dialog, u"currentPasswordEdit"_s)->setText(current);
        line_edit(dialog, u"passwordEdit"_s)->setText(password);
        line_edit(dialog, u"confirmationEdit"_s)->setText(confirmation);
    }
};

TEST_F(ChangePasswordDialogTest, AsksForTheThreePasswordsMasked)
{
    sign_in(u"gv.an"_s, u"TEACHER"_s);
    ChangePasswordDialog dialog(*auth_);
    EXPECT_EQ(dialog.windowTitle(), u"Đổi mật khẩu"_s);
    EXPECT_TRUE(label_texts(dialog).contains(u"Tài khoản: gv.an"_s));
    auto *form = dialog.findChild<QFormLayout *>();
    ASSERT_NE(form, nullptr);
    const QString names[] = {u"currentPasswordEdit"_s, u"passwordEdit"_s, u"confirmationEdit"_s};
    const QString captions[] = {u"Mật khẩu hiện tại"_s, u"Mật khẩu mới"_s,
                                u"Xác nhận mật khẩu mới"_s};
    for (int i = 0; i < 3; ++i) {
        QLineEdit *edit = line_edit(dialog, names[i]);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // labelForField ties the caption to this very field, so swapped captions fail even though
        // all the texts are on the form.
        auto *caption = qobject_cast<QLabel *>(form->labelForField(edit));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), captions[i]);
    }
    EXPECT_NE(find_button(dialog, u"Hủy"_s), nullptr);
}

TEST_F(ChangePasswordDialogTest, StaysOpenOnARefusalAndClosesOnSuccess)
{
    // The id is kept to read the stored hash later, past the dialog and the session.
    const QString id = sign_in(u"gv.an"_s, u"TEACHER"_s);
    ChangePasswordDialog dialog(*auth_);
    dialog.show();
    // Each row breaks one rule and keeps the others: a wrong current password, a new one of three
    // letters, a confirmation that differs. So each message can come from one check alone.
    const struct
    {
        QString current;
        QString password;
        QString confirmation;
        QString message;
    } refusals[] = {
        {u"wrong-pass"_s, u"newpass1"_s, u"newpass1"_s, u"Mật khẩu hiện tại không đúng."_s},
        {TEST_PASSWORD, u"abc"_s, u"abc"_s, u"Mật khẩu phải có ít nhất 6 ký tự."_s},
        {TEST_PASSWORD, u"newpass1"_s, u"newpass2"_s, u"Mật khẩu xác nhận không khớp."_s},
    };
    // One dialog takes all the refusals in turn and must still accept a good entry afterwards.
    for (const auto &c : refusals) {
        fill(dialog, c.current, c.password, c.confirmation);
        find_button(dialog, u"Đổi mật khẩu"_s)->click();
        EXPECT_EQ(boxes().last(), u"Lỗi|"_s + c.message);
        EXPECT_EQ(presenter_->boxes.last().icon, QMessageBox::Warning);
        EXPECT_TRUE(dialog.isVisible());
    }
    // Read from the repository after the three refusals; an unchanged hash shows that none of them
    // wrote anything.
    EXPECT_EQ(UserRepository().find_by_id(id)->text(u"password_hash"_s), TEST_PASSWORD_HASH);

    fill(dialog, TEST_PASSWORD, u"newpass1"_s, u"newpass1"_s);
    find_button(dialog, u"Đổi mật khẩu"_s)->click();
    EXPECT_EQ(boxes().last(), u"Thành công|Đổi mật khẩu thành công."_s);
    EXPECT_EQ(presenter_->boxes.last().icon, QMessageBox::Information);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The new hash is tested with verify_password, which asks what matters: whether the new
    // password now opens the account.
    EXPECT_TRUE(
        verify_password(u"newpass1"_s, UserRepository().find_by_id(id)->text(u"password_hash"_s)));
}

TEST_F(ChangePasswordDialogTest, CancelChangesNothing)
{
    const QString id = sign_in(u"gv.an"_s, u"TEACHER"_s);
    ChangePasswordDialog dialog(*auth_);
    dialog.show();
    // These values would be accepted, as the test before shows, so the unchanged hash is due to
    // the cancel button and not to a refusal.
    fill(dialog, TEST_PASSWORD, u"newpass1"_s, u"newpass1"_s);
    find_button(dialog, u"Hủy"_s)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(UserRepository().find_by_id(id)->text(u"password_hash"_s), TEST_PASSWORD_HASH);
}

} // namespace
} // namespace vantora

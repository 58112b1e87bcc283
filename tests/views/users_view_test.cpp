/*
 * Drives the account list page through its widgets and checks what it shows, what it asks, and
 * what ends up in the database. A test stores centers and accounts, signs somebody in, opens the
 * page, then clicks its buttons by their visible text. Dialog handlers and answers to questions
 * are queued before the click that needs them, and the boxes shown are compared afterwards as
 * "title|text". Whether an action reloaded the list is learned from an account stored after the
 * last load, and the cost of a load from the counter of store commands.
 */
#include "views/account_screen_test.h"

#include "models/user.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"
#include "services/login_throttle.h"
#include "store/command_counter.h"
#include "views/users/user_dialogs.h"
#include "views/users/users_view.h"
#include "widgets/styles.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Keeps the page in an optional because it can be built only once somebody is signed in. Tests
// that use this fixture directly choose the role themselves and store their accounts before
// calling open_as, so that the first load already contains them.
class UsersViewTest : public AccountScreenTest
{
protected:
    void TearDown() override
    {
        // The page was built on the inherited auth_, so it has to go before the base fixture takes
        // its own state down.
        view_.reset();
        AccountScreenTest::TearDown();
    }

    // Signing in comes first because the page is constructed from auth_, and the refresh fills the
    // table, so the caller gets a loaded page. The center stays empty for a SUPER_ADMIN, who
    // belongs to none in these tests.
    UsersView &open_as(const QString &username, const QString &role, const QString &center_id = {})
    {
        sign_in(username, role, center_id);
        view_.emplace(*auth_);
        view_->refresh();
        return *view_;
    }

    QTableWidget *table() const { return view_->findChild<QTableWidget *>(u"usersTable"_s); }
    QComboBox *filter() const { return view_->findChild<QComboBox *>(u"roleFilter"_s); }
    // Columns are counted from the right because the system-wide table has an extra center column
    // on the left. With its 7 columns the actions are at 6 and the usernames at 2; with a center
    // administrator's 6 columns they are at 5 and 1.
    int actions_column() const { return table()->columnCount() - 1; }
    int username_column() const { return table()->columnCount() - 5; }
    // Finds the row by username on each call, so it still works after a reload has moved rows. The
    // result is null when the row has no button with that text, which tests use to prove that a
    // button is absent. The account itself must be listed, since an unknown name gives row -1.
    QPushButton *row_button(const QString &username, const QString &text) const
    {
        const int row =
            static_cast<int>(column_texts(table(), username_column()).indexOf(username));
        return button(table(), row, actions_column(), text);
    }
    // Follows the table from top to bottom, so comparing the whole list checks the order as well
    // as the content.
    QStringList usernames() const { return column_texts(table(), username_column()); }
    QString title() const { return view_->findChild<QLabel *>(u"pageTitle"_s)->text(); }
    QString subtitle() const { return view_->findChild<QLabel *>(u"pageSubtitle"_s)->text(); }

    std::optional<UsersView> view_;
};

// Starts each test with a center administrator looking at a loaded page whose single row is the
// teacher gv.an. The administrator's own account is not in that list.
class CenterAdminUsersTest : public UsersViewTest
{
protected:
    void SetUp() override
    {
        // The center is stored first because both accounts need its id, and the page is opened
        // last so that its first load finds the teacher.
        UsersViewTest::SetUp();
        center_ = add_center(u"Trung tâm A"_s, u"TTA"_s);
        teacher_ = add_user(u"gv.an"_s, u"TEACHER"_s, center_, u"An"_s);
        open_as(u"admin.a"_s, u"CENTER_ADMIN"_s, center_);
    }
    // Stored behind the page's back: it appears only if the page reloads.
    void add_sentinel() const { add_user(u"sentinel"_s, u"STAFF"_s, center_); }
    // Tells something only after add_sentinel, and only if no refresh came between that call and
    // the action under test. Once the sentinel has been listed, a later reload can no longer be
    // detected this way.
    bool reloaded() const { return usernames().contains(u"sentinel"_s); }

    QString center_;
    // The id of gv.an, used to read the stored account back or to remove it while its row is still
    // on screen.
    QString teacher_;
};

TEST_F(UsersViewTest, OverviewListsEveryAccountButSystemAdministrators)
{
    // Center B's administrator is stored before its teacher, and the locked accounts of A come
    // after B's, so the expected order cannot come from the order of insertion. The trailing false
    // stores an account as inactive.
    const QString a = add_center(u"A"_s, u"TTA"_s);
    const QString b = add_center(u"B"_s, u"TTB"_s);
    add_user(u"admin.b"_s, u"CENTER_ADMIN"_s, b, u"Bình"_s);
    add_user(u"gv.b"_s, u"TEACHER"_s, b, u"An"_s);
    add_user(u"kt.a"_s, u"ACCOUNTANT"_s, a, u"Chi"_s, false);
    add_user(u"admin.a"_s, u"CENTER_ADMIN"_s, a, u"Dũng"_s, false);
    // A second system administrator besides the one signed in; neither may appear among the four
    // rows.
    add_user(u"other.root"_s, u"SUPER_ADMIN"_s);
    open_as(u"root"_s, u"SUPER_ADMIN"_s);

    EXPECT_EQ(title(), u"Tất cả tài khoản"_s);
    EXPECT_EQ(subtitle(), u"Xem toàn hệ thống · Quản lý Admin trung tâm"_s);
    // The page itself is never shown here, so isVisible would be false for each child. isVisibleTo
    // asks whether the child would appear if the page did.
    EXPECT_TRUE(filter()->isVisibleTo(&*view_));
    EXPECT_FALSE(view_->findChild<QPushButton *>(u"createUserButton"_s)->isVisibleTo(&*view_));
    EXPECT_EQ(header_texts(table()),
              (QStringList{u"Trung tâm"_s, u"Họ tên"_s, u"Tên đăng nhập"_s, u"Vai trò"_s,
                           u"Email"_s, u"Trạng thái"_s, u"Thao tác"_s}));
    EXPECT_EQ(column_texts(table(), 0), (QStringList{u"A"_s, u"A"_s, u"B"_s, u"B"_s}));
    // Rows are grouped by center and then follow the full names: Chi before Dũng in A, An before
    // Bình in B. The usernames alone would put admin.a ahead of kt.a.
    EXPECT_EQ(usernames(), (QStringList{u"kt.a"_s, u"admin.a"_s, u"gv.b"_s, u"admin.b"_s}));
    EXPECT_EQ(column_texts(table(), 3), (QStringList{u"Kế toán"_s, u"Quản trị trung tâm"_s,
                                                     u"Giáo viên"_s, u"Quản trị trung tâm"_s}));
    EXPECT_EQ(column_texts(table(), 5),
              (QStringList{u"🔒 Đã khóa"_s, u"🔒 Đã khóa"_s, u"✅ Hoạt động"_s, u"✅ Hoạt động"_s}));

    // Only center administrators carry buttons; the other rows are for viewing.
    for (int row : {0, 2}) {
        // A row for viewing holds a plain text item in the actions column and no cell widget, so
        // both are checked.
        EXPECT_EQ(table()->cellWidget(row, 6), nullptr);
        EXPECT_EQ(table()->item(row, 6)->text(), u"Chỉ xem"_s);
        EXPECT_EQ(table()->item(row, 6)->foreground().color(), QColor(TEXT_SECONDARY));
    }
    // Row 1 is the locked admin.a and is offered the unlock; row 3 is the active admin.b and is
    // offered the lock.
    EXPECT_EQ(button_texts(table(), 1, 6), (QStringList{u"Sửa"_s, u"Mật khẩu"_s, u"Mở khóa"_s}));
    EXPECT_EQ(button_texts(table(), 3, 6), (QStringList{u"Sửa"_s, u"Mật khẩu"_s, u"Khóa"_s}));
    EXPECT_EQ(button(table(), 1, 6, u"Mở khóa"_s)->property("class").toString(), u"outline"_s);
    EXPECT_EQ(button(table(), 3, 6, u"Khóa"_s)->property("class").toString(), u"secondary"_s);
    EXPECT_EQ(button(table(), 3, 6, u"Sửa"_s)->property("class").toString(), u"outline"_s);
}

TEST_F(UsersViewTest, FilterNarrowsWithoutReadingAndTheSearchResetShowsAllAgain)
{
    const QString a = add_center(u"A"_s, u"TTA"_s);
    add_user(u"admin.a"_s, u"CENTER_ADMIN"_s, a);
    add_user(u"gv.1"_s, u"TEACHER"_s, a);
    add_user(u"gv.2"_s, u"TEACHER"_s, a);
    add_user(u"nv.1"_s, u"STAFF"_s, a);
    open_as(u"root"_s, u"SUPER_ADMIN"_s);
    // The choice that shows everything plus four narrower ones. It is asserted because the steps
    // below select entries by their text.
    ASSERT_EQ(filter()->count(), 5);
    EXPECT_EQ(filter()->currentText(), u"Tất cả"_s);
    EXPECT_EQ(table()->rowCount(), 4);

    // Reset after the page has loaded, so that only commands caused by changing the filter are
    // counted. Zero means the rows are narrowed from accounts already in memory.
    store::CommandCounter::reset();
    filter()->setCurrentIndex(filter()->findText(u"Giáo viên"_s));
    EXPECT_EQ(store::CommandCounter::count(), 0u);
    EXPECT_EQ(usernames(), (QStringList{u"gv.1"_s, u"gv.2"_s}));
    // No accountant was stored, so this choice has to leave an empty table rather than fall back
    // to all rows.
    filter()->setCurrentIndex(filter()->findText(u"Kế toán"_s));
    EXPECT_EQ(table()->rowCount(), 0);
    filter()->setCurrentIndex(filter()->findText(u"Admin trung tâm"_s));
    EXPECT_EQ(usernames(), QStringList{u"admin.a"_s});
    EXPECT_EQ(store::CommandCounter::count(), 0u);

    // The selection survives a refresh; the global search's reset does not keep it.
    add_user(u"nv.2"_s, u"STAFF"_s, a);
    // nv.2 is loaded now but hidden, because the filter still stands on center administrators.
    view_->refresh();
    EXPECT_EQ(usernames(), QStringList{u"admin.a"_s});
    view_->reset_filter();
    view_->refresh();
    EXPECT_EQ(filter()->currentText(), u"Tất cả"_s);
    // One administrator, two teachers and two staff members, nv.2 included.
    EXPECT_EQ(table()->rowCount(), 5);
}

TEST_F(CenterAdminUsersTest, ListsTheCentersOwnAccountsByRoleThenName)
{
    add_user(u"nv.b"_s, u"STAFF"_s, center_, u"Bảo"_s);
    add_user(u"kt.c"_s, u"ACCOUNTANT"_s, center_, u"Cúc"_s);
    add_user(u"gv.0"_s, u"TEACHER"_s, center_, u"Ân"_s);
    // Neither of these two may be listed: the first is an administrator of the same center, the
    // second a teacher of another one.
    add_user(u"admin.other"_s, u"CENTER_ADMIN"_s, center_);
    add_user(u"gv.elsewhere"_s, u"TEACHER"_s, add_center(u"B"_s, u"TTB"_s));
    view_->refresh();

    EXPECT_EQ(title(), u"Quản lý tài khoản"_s);
    EXPECT_EQ(subtitle(), u"Giáo viên · Kế toán · Nhân viên"_s);
    EXPECT_FALSE(filter()->isVisibleTo(&*view_));
    auto *create = view_->findChild<QPushButton *>(u"createUserButton"_s);
    EXPECT_TRUE(create->isVisibleTo(&*view_));
    EXPECT_EQ(create->text(), u"+ Tạo tài khoản"_s);
    EXPECT_EQ(header_texts(table()), (QStringList{u"Họ tên"_s, u"Tên đăng nhập"_s, u"Vai trò"_s,
                                                  u"Email"_s, u"Trạng thái"_s, u"Thao tác"_s}));
    // The groups come as accountant, staff, teachers. Among the teachers the full name decides, An
    // before Ân, although the username gv.0 would sort ahead of gv.an.
    EXPECT_EQ(usernames(), (QStringList{u"kt.c"_s, u"nv.b"_s, u"gv.an"_s, u"gv.0"_s}));
    for (int row = 0; row < table()->rowCount(); ++row)
        EXPECT_EQ(button_texts(table(), row, 5), (QStringList{u"Sửa"_s, u"Mật khẩu"_s, u"Khóa"_s}));
}

TEST_F(CenterAdminUsersTest, CreatingAStaffMemberStoresTheTickedPermissions)
{
    // Registered before the click on the create button, since that click opens the dialog and the
    // handler then plays the user.
    dialogs_.on_next<CreateUserDialog>([](CreateUserDialog &dialog) {
        QStringList labels;
        // Gathers the text of each label and looks for the center among them, so the check does
        // not depend on where in the dialog the line stands.
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(u"Trung tâm: Trung tâm A"_s));
        dialog.findChild<QLineEdit *>(u"fullNameEdit"_s)->setText(u"Nhân Viên"_s);
        dialog.findChild<QLineEdit *>(u"usernameEdit"_s)->setText(u"nv.moi"_s);
        dialog.findChild<QLineEdit *>(u"passwordEdit"_s)->setText(u"secret1"_s);
        auto *roles = dialog.findChild<QComboBox *>(u"roleCombo"_s);
        roles->setCurrentIndex(roles->findText(u"Nhân viên"_s));
        // Sets each box explicitly, ticking one and clearing the rest, so the stored list does not
        // depend on which boxes start ticked.
        for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
            box->setChecked(box->text() == u"Tài liệu"_s);
        button(&dialog, u"Tạo tài khoản"_s)->click();
    });
    view_->findChild<QPushButton *>(u"createUserButton"_s)->click();

    // Without this, a dialog that never opened would leave the expectations inside the handler
    // unchecked.
    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(boxes(), QStringList{u"Thành công|Tạo tài khoản thành công."_s});
    // The test does not call refresh, so the new name is here only because the page reloaded
    // itself after the success.
    EXPECT_TRUE(usernames().contains(u"nv.moi"_s));
    const auto stored = UserRepository().find_by_username(u"nv.moi"_s);
    ASSERT_TRUE(stored);
    // The box is labelled "Tài liệu" but the account stores the key "files", and nothing for the
    // boxes left clear.
    EXPECT_EQ(stored->get(u"permissions"_s).as_array().to_strings(), QStringList{u"files"_s});
}

TEST_F(CenterAdminUsersTest, AFullTeacherQuotaIsRefusedAndTheTypedValuesAreGone)
{
    // Together with gv.an this makes two teachers, the limit named in the expected message. This
    // one is inactive, so the test also fixes that a locked teacher still takes up a place.
    add_user(u"gv.binh"_s, u"TEACHER"_s, center_, u"Bình"_s, false);
    view_->refresh();
    // Stored after the refresh; the other way round the sentinel would already be listed and the
    // check for a reload would mean nothing.
    add_sentinel();
    dialogs_.on_next<CreateUserDialog>([](CreateUserDialog &dialog) {
        // The other fields keep their initial values, yet the message expected is the one about
        // the quota.
        dialog.findChild<QLineEdit *>(u"usernameEdit"_s)->setText(u"gv.ba"_s);
        dialog.accept();
    });
    view_->findChild<QPushButton *>(u"createUserButton"_s)->click();
    EXPECT_EQ(boxes(),
              QStringList{u"Lỗi|Đã đạt giới hạn 2 giáo viên. Vui lòng nâng cấp gói đăng ký."_s});
    EXPECT_EQ(presenter_->boxes[0].icon, QMessageBox::Warning);
    // A refused creation changes nothing in the list, so the page must not read it again.
    EXPECT_FALSE(reloaded());

    // The next dialog starts empty.
    dialogs_.on_next<CreateUserDialog>([](CreateUserDialog &dialog) {
        EXPECT_TRUE(dialog.findChild<QLineEdit *>(u"usernameEdit"_s)->text().isEmpty());
        dialog.reject();
    });
    view_->findChild<QPushButton *>(u"createUserButton"_s)->click();
    EXPECT_TRUE(dialogs_.ran());
}

TEST_F(CenterAdminUsersTest, EditingSavesAndReloadsOrWarnsAndKeepsTheList)
{
    dialogs_.on_next<EditUserDialog>([](EditUserDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"fullNameEdit"_s)->setText(u"An Mới"_s);
        button(&dialog, u"Lưu"_s)->click();
    });
    row_button(u"gv.an"_s, u"Sửa"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(boxes(), QStringList{u"Thành công|Cập nhật tài khoản thành công."_s});
    // Column 0 holds the full name here because a center administrator's table has no center
    // column. The new name shows that the save was followed by a reload.
    EXPECT_EQ(column_texts(table(), 0), QStringList{u"An Mới"_s});

    // Cleared so that the next comparison sees only the box from the second edit.
    presenter_->boxes.clear();
    // Has to follow the first edit, whose own reload would otherwise have listed the sentinel
    // already.
    add_sentinel();
    dialogs_.on_next<EditUserDialog>([](EditUserDialog &dialog) {
        // The address lacks a domain after the @, so the save is refused. The stored email must
        // still be empty afterwards, not only the list unchanged.
        dialog.findChild<QLineEdit *>(u"emailEdit"_s)->setText(u"sai@"_s);
        dialog.accept();
    });
    row_button(u"gv.an"_s, u"Sửa"_s)->click();
    EXPECT_EQ(boxes(), QStringList{u"Lỗi|Email không hợp lệ."_s});
    EXPECT_FALSE(reloaded());
    EXPECT_TRUE(stored_user(teacher_)->get(u"email"_s).as_text().isEmpty());
}

TEST_F(CenterAdminUsersTest, ANewPasswordIsReportedWithoutReloading)
{
    add_sentinel();
    dialogs_.on_next<ResetPasswordDialog>([](ResetPasswordDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"passwordEdit"_s)->setText(u"newpass"_s);
        dialog.findChild<QLineEdit *>(u"confirmationEdit"_s)->setText(u"newpass"_s);
        button(&dialog, u"Lưu mật khẩu"_s)->click();
    });
    row_button(u"gv.an"_s, u"Mật khẩu"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(boxes(), QStringList{u"Thành công|Đổi mật khẩu thành công."_s});
    // A password is not shown in any column, so success here is reported without a new read,
    // unlike a successful edit.
    EXPECT_FALSE(reloaded());
    EXPECT_NE(stored_user(teacher_)->get(u"password_hash"_s).as_text(), TEST_PASSWORD_HASH);
}

TEST_F(CenterAdminUsersTest, ARefusedPasswordChangeWarns)
{
    // Removed from the database while the loaded page still shows the row, so its button can be
    // clicked although the account no longer exists. Refreshing here would take the row away.
    UserRepository().remove(teacher_);
    dialogs_.on_next<ResetPasswordDialog>([](ResetPasswordDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"passwordEdit"_s)->setText(u"newpass"_s);
        dialog.findChild<QLineEdit *>(u"confirmationEdit"_s)->setText(u"newpass"_s);
        dialog.accept();
    });
    row_button(u"gv.an"_s, u"Mật khẩu"_s)->click();
    EXPECT_EQ(boxes(), QStringList{u"Lỗi|Không tìm thấy tài khoản."_s});
}

TEST_F(CenterAdminUsersTest, LockingAsksFirstAndNoCallsNothing)
{
    const QString question = u"Xác nhận|Bạn có chắc muốn thay đổi trạng thái tài khoản 'gv.an'?"_s;
    // Stored once for both clicks below: the refusal must leave it unseen, the confirmed lock must
    // bring it in.
    add_sentinel();
    // No answer is queued for this click, and the presenter then counts the question as declined.
    // The question is therefore the only box and the stored account stays active.
    row_button(u"gv.an"_s, u"Khóa"_s)->click();
    EXPECT_EQ(boxes(), QStringList{question});
    EXPECT_EQ(presenter_->boxes[0].icon, QMessageBox::Question);
    EXPECT_TRUE(stored_user(teacher_)->get(u"is_active"_s).as_bool());
    EXPECT_FALSE(reloaded());

    presenter_->boxes.clear();
    // One queued answer for the one question that the next click asks.
    presenter_->answers = {true};
    row_button(u"gv.an"_s, u"Khóa"_s)->click();
    EXPECT_EQ(boxes(), (QStringList{question, u"Thành công|Đã khóa tài khoản."_s}));
    EXPECT_FALSE(stored_user(teacher_)->get(u"is_active"_s).as_bool());
    EXPECT_TRUE(reloaded());
    // After the reload the same row offers the opposite action; asserted because the button is
    // clicked below.
    ASSERT_NE(row_button(u"gv.an"_s, u"Mở khóa"_s), nullptr);

    presenter_->boxes.clear();
    presenter_->answers = {true};
    row_button(u"gv.an"_s, u"Mở khóa"_s)->click();
    EXPECT_EQ(boxes().last(), u"Thành công|Đã mở khóa tài khoản."_s);
}

// A name that failed logins five times shows so, with the way out; the unlock is asked first.
TEST_F(CenterAdminUsersTest, ALoginLockShowsAndTheAdministratorLiftsIt)
{
    // Each attempt goes through a new AuthService, so the failures have to be counted outside that
    // object for the limit to be reached. The administrator's session in auth_ is not involved.
    for (int i = 0; i < LoginThrottle::MAX_FAILURES; ++i)
        AuthService().login(u"gv.an"_s, u"wrong-password"_s);
    // The page was loaded in SetUp, before the failures, and shows the lock only after reading
    // again.
    view_->refresh();
    const int row = static_cast<int>(usernames().indexOf(u"gv.an"_s));
    // The status stands just left of the actions, which is column 4 of this table.
    EXPECT_EQ(table()->item(row, actions_column() - 1)->text(), u"⏳ Tạm khóa đăng nhập"_s);
    // "Khóa" is still offered beside the login unlock: a login lock after failed attempts is
    // separate from the account's active flag.
    EXPECT_EQ(button_texts(table(), row, actions_column()),
              (QStringList{u"Mở khóa đăng nhập"_s, u"Sửa"_s, u"Mật khẩu"_s, u"Khóa"_s}));

    presenter_->answers = {true};
    row_button(u"gv.an"_s, u"Mở khóa đăng nhập"_s)->click();
    EXPECT_EQ(boxes(), (QStringList{u"Xác nhận|Mở khóa đăng nhập cho tài khoản 'gv.an'?"_s,
                                    u"Thành công|Đã mở khóa đăng nhập tài khoản gv.an."_s}));
    EXPECT_EQ(row_button(u"gv.an"_s, u"Mở khóa đăng nhập"_s), nullptr);
    // The row number found before the unlock still holds, because gv.an is the only account
    // listed.
    EXPECT_EQ(table()->item(row, actions_column() - 1)->text(), u"✅ Hoạt động"_s);
    // The right password works at once, so the unlock lifted the lock itself and not just its
    // display.
    EXPECT_TRUE(AuthService().login(u"gv.an"_s, TEST_PASSWORD).ok);
}

// The system administrator sees teachers read-only, but lifts any account's login lock.
TEST_F(UsersViewTest, TheSystemAdministratorUnlocksAnAccountItOnlySees)
{
    const QString center = add_center(u"Trung tâm A"_s, u"TTA"_s);
    add_user(u"gv.an"_s, u"TEACHER"_s, center, u"An"_s);
    add_user(u"gv.binh"_s, u"TEACHER"_s, center, u"Bình"_s);
    // The failures come before the page is opened, so its first load already shows the lock and no
    // extra refresh is needed.
    for (int i = 0; i < LoginThrottle::MAX_FAILURES; ++i)
        AuthService().login(u"gv.an"_s, u"wrong-password"_s);
    open_as(u"root"_s, u"SUPER_ADMIN"_s);
    // Another teacher's row would hold only text; here the login unlock stands alone, without the
    // edit, password and lock buttons.
    EXPECT_EQ(
        button_texts(table(), static_cast<int>(usernames().indexOf(u"gv.an"_s)), actions_column()),
        QStringList{u"Mở khóa đăng nhập"_s});
    EXPECT_EQ(row_button(u"gv.binh"_s, u"Mở khóa đăng nhập"_s), nullptr);
    presenter_->answers = {true};
    row_button(u"gv.an"_s, u"Mở khóa đăng nhập"_s)->click();
    EXPECT_EQ(boxes().last(), u"Thành công|Đã mở khóa đăng nhập tài khoản gv.an."_s);
    EXPECT_EQ(row_button(u"gv.an"_s, u"Mở khóa đăng nhập"_s), nullptr);
}

TEST_F(CenterAdminUsersTest, ARefusedLockWarnsAndKeepsTheList)
{
    // The row stays on screen after the account is gone, so the lock is confirmed first and
    // refused afterwards. That is why only the last box is compared: the question precedes it.
    UserRepository().remove(teacher_);
    add_sentinel();
    presenter_->answers = {true};
    row_button(u"gv.an"_s, u"Khóa"_s)->click();
    EXPECT_EQ(boxes().last(), u"Lỗi|Không tìm thấy tài khoản."_s);
    EXPECT_FALSE(reloaded());
}

TEST_F(UsersViewTest, AnOverviewOfFiveThousandAccountsCostsAFixedNumberOfRoundTrips)
{
    // Numbers are padded to two digits so that sorting by name equals counting: without the
    // padding "Trung tâm 10" would come before "Trung tâm 2".
    QStringList centers;
    for (int i = 0; i < 50; ++i)
        centers << add_center(u"Trung tâm %1"_s.arg(i, 2, 10, QChar(u'0')), u"C%1"_s.arg(i));
    // The remainder spreads the accounts evenly, 100 to a center: accounts 0, 50 and 100 go to
    // center 00, and account 4999 to center 49. They are stored with one bulk insert instead of
    // 5000 separate ones.
    std::vector<store::Document> users;
    for (int i = 0; i < 5000; ++i)
        users.push_back(models::build_user_doc(u"user%1"_s.arg(i), TEST_PASSWORD_HASH,
                                               u"Người %1"_s.arg(i), u"TEACHER"_s,
                                               centers[i % centers.size()]));
    UserRepository().collection().insert_many(users);
    sign_in(u"root"_s, u"SUPER_ADMIN"_s);
    // open_as is not used because it refreshes at once. The counter has to be reset between
    // building the page and loading it, so that signing in and construction are left out.
    view_.emplace(*auth_);
    store::CommandCounter::reset();
    view_->refresh();
    // The server's time, then the accounts with the checks of failed logins, then their centers.
    EXPECT_LE(store::CommandCounter::count(), 3u);
    // Asserted because the last row is read below and its item exists only if all the accounts are
    // listed.
    ASSERT_EQ(table()->rowCount(), 5000);
    EXPECT_EQ(table()->item(0, 0)->text(), u"Trung tâm 00"_s);
    // With 100 accounts to a center in sorted order, rows 0 to 99 belong to center 00 and rows
    // 4900 to 4999 to center 49.
    EXPECT_EQ(table()->item(4999, 0)->text(), u"Trung tâm 49"_s);
}

} // namespace
} // namespace vantora::testing

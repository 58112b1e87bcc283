/*
 * Tests the page where the system administrator manages centers: the table, the buttons in each
 * row, and the dialogs and questions they open. A test stores centers and users, calls refresh(),
 * queues a dialog handler or an answer, then clicks. It then compares the recorded boxes, the
 * table and the store. Queueing comes before the click, since the dialog is handled while the
 * click is still running. Several tests change the store after refresh(), so that the page works
 * from rows that are out of date.
 */
#include "views/account_screen_test.h"

#include "repositories/center_repository.h"
#include "repositories/user_repository.h"
#include "store/command_counter.h"
#include "views/centers/center_dialogs.h"
#include "views/centers/centers_view.h"
#include "views/users/user_dialogs.h"
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Column positions in the table, from NAME = 0 to ACTIONS = 6. The order must match the header
// texts checked below, since the values are used directly as column indexes.
enum Column { NAME, CODE, ADMIN, PHONE, EMAIL, STATUS, ACTIONS };

class CentersViewTest : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        sign_in(u"root"_s, u"SUPER_ADMIN"_s);
        // The page is built only after the sign-in, which is why it sits in an optional instead of
        // being a plain member.
        view_.emplace(*auth_);
    }
    void TearDown() override
    {
        // The page was built on *auth_, so it is destroyed before the base class takes down its
        // own state.
        view_.reset();
        AccountScreenTest::TearDown();
    }

    QTableWidget *table() const { return view_->findChild<QTableWidget *>(u"centersTable"_s); }
    // Gives the first row with this name, or -1 if there is none; reloaded() relies on that -1.
    int row_of(const QString &name) const
    {
        return static_cast<int>(column_texts(table(), NAME).indexOf(name));
    }
    // The row is looked up by name at each call, so a button fetched after a reload belongs to the
    // new table contents. The text must be the one shown now: a locked center has Mở where an open
    // one has Khóa.
    QPushButton *row_button(const QString &name, const QString &text) const
    {
        return button(table(), row_of(name), ACTIONS, text);
    }
    // Stored behind the page's back: it appears only if the page reloads.
    void add_sentinel() const { add_center(u"Z sentinel"_s, u"ZZZ"_s); }
    // Means something only if add_sentinel() ran after the last wanted refresh. Before that, the
    // sentinel would be in the table anyway.
    bool reloaded() const { return row_of(u"Z sentinel"_s) >= 0; }

    std::optional<CentersView> view_;
};

TEST_F(CentersViewTest, WithoutCentersShowsTheEmptyStateWhoseButtonOpensTheCreateDialog)
{
    // Nothing to create with until the role is known.
    EXPECT_FALSE(view_->findChild<QPushButton *>(u"createCenterButton"_s)->isVisibleTo(&*view_));
    view_->refresh();
    auto *empty = view_->findChild<QWidget *>(u"centersEmptyState"_s);
    // isVisibleTo() asks whether the widget would be visible if the page were, so the page itself
    // need not be on screen.
    EXPECT_TRUE(empty->isVisibleTo(&*view_));
    EXPECT_FALSE(table()->isVisibleTo(&*view_));
    auto *text = empty->findChild<QLabel *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(),
              u"Chưa có trung tâm nào.\nNhấn nút bên dưới để tạo trung tâm đầu tiên."_s);

    // Both buttons, the one in the empty state and the permanent one, must open the same dialog.
    // Rejecting it leaves no box behind, as checked at the end.
    for (const QString &name : {u"createFirstCenterButton"_s, u"createCenterButton"_s}) {
        auto *open = view_->findChild<QPushButton *>(name);
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(open->isVisibleTo(&*view_));
        dialogs_.on_next<CreateCenterDialog>([](CreateCenterDialog &dialog) { dialog.reject(); });
        open->click();
        EXPECT_TRUE(dialogs_.ran()) << name.toStdString();
    }
    EXPECT_EQ(view_->findChild<QPushButton *>(u"createFirstCenterButton"_s)->text(),
              u"Tạo trung tâm đầu tiên"_s);
    EXPECT_TRUE(presenter_->boxes.isEmpty());
}

TEST_F(CentersViewTest, RowsShowTheAdministratorAndButtonsForTheState)
{
    // Stored before A, yet expected in the second row, so the page does not simply show centers in
    // the order they were added.
    const QString with_admin = add_center(u"B Trung tâm"_s, u"TTB"_s);
    add_user(u"admin.b"_s, u"CENTER_ADMIN"_s, with_admin);
    // A teacher of the same center, there to show that the admin column picks by role and not just
    // any account of the center.
    add_user(u"gv.b"_s, u"TEACHER"_s, with_admin);
    // The last argument stores the center as locked, which gives this row its lock mark and the Mở
    // button.
    add_center(u"A Trung tâm"_s, u"TTA"_s, true);
    view_->refresh();

    EXPECT_FALSE(view_->findChild<QWidget *>(u"centersEmptyState"_s)->isVisibleTo(&*view_));
    EXPECT_EQ(header_texts(table()), (QStringList{u"Tên"_s, u"Mã"_s, u"Admin"_s, u"Điện thoại"_s,
                                                  u"Email"_s, u"Trạng thái"_s, u"Thao tác"_s}));
    EXPECT_EQ(column_texts(table(), NAME), (QStringList{u"A Trung tâm"_s, u"B Trung tâm"_s}));
    EXPECT_EQ(column_texts(table(), CODE), (QStringList{u"TTA"_s, u"TTB"_s}));
    EXPECT_EQ(column_texts(table(), ADMIN), (QStringList{u"— Chưa có —"_s, u"admin.b"_s}));
    EXPECT_EQ(column_texts(table(), STATUS), (QStringList{u"🔒 Đã khóa"_s, u"✅ Hoạt động"_s}));
    EXPECT_EQ(button_texts(table(), 0, ACTIONS),
              (QStringList{u"Sửa"_s, u"+ Admin"_s, u"Mở"_s, u"Xóa"_s}));
    EXPECT_EQ(button_texts(table(), 1, ACTIONS),
              (QStringList{u"Sửa"_s, u"Admin"_s, u"Khóa"_s, u"Xóa"_s}));

    // Reads the dynamic property "class", which names the look of the button. Only the button that
    // adds a missing administrator is primary; once there is one, the button is an outline like
    // its neighbours.
    const auto variant = [this](int row, const QString &text) {
        return button(table(), row, ACTIONS, text)->property("class").toString();
    };
    EXPECT_EQ(variant(0, u"Sửa"_s), u"outline"_s);
    EXPECT_EQ(variant(0, u"+ Admin"_s), u"primary"_s);
    EXPECT_EQ(variant(0, u"Mở"_s), u"outline"_s);
    EXPECT_EQ(variant(0, u"Xóa"_s), u"danger"_s);
    EXPECT_EQ(variant(1, u"Admin"_s), u"outline"_s);
    EXPECT_EQ(variant(1, u"Khóa"_s), u"outline"_s);
}

TEST_F(CentersViewTest, CreatingACenterReportsSuccessAndShowsIt)
{
    view_->refresh();
    dialogs_.on_next<CreateCenterDialog>([](CreateCenterDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"nameEdit"_s)->setText(u" Trung tâm Mới "_s);
        // Typed in lower case and expected as TTM in the table; the name likewise loses its outer
        // spaces before it reaches the message.
        dialog.findChild<QLineEdit *>(u"codeEdit"_s)->setText(u"ttm"_s);
        dialog.findChild<QLineEdit *>(u"adminFullNameEdit"_s)->setText(u"Quản Lý"_s);
        dialog.findChild<QLineEdit *>(u"adminUsernameEdit"_s)->setText(u"admin.ttm"_s);
        dialog.findChild<QLineEdit *>(u"adminPasswordEdit"_s)->setText(u"x"_s);
        button(&dialog, u"Tạo trung tâm"_s)->click();
    });
    view_->findChild<QPushButton *>(u"createFirstCenterButton"_s)->click();

    // Stops here if the dialog never opened, since every check below depends on what was typed
    // into it.
    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(boxes(), QStringList{u"Thành công|Tạo trung tâm 'Trung tâm Mới' thành công."_s});
    EXPECT_EQ(presenter_->boxes[0].icon, QMessageBox::Information);
    // The first center replaces the empty state, so the table must have become visible without
    // another call to refresh().
    EXPECT_TRUE(table()->isVisibleTo(&*view_));
    EXPECT_EQ(column_texts(table(), CODE), QStringList{u"TTM"_s});
    EXPECT_EQ(column_texts(table(), ADMIN), QStringList{u"admin.ttm"_s});
}

TEST_F(CentersViewTest, RefusedCreationWarnsAndKeepsTheList)
{
    add_center(u"A"_s, u"TTA"_s);
    view_->refresh();
    // Added after the refresh, so the table can show it only if the refused creation reloads the
    // page.
    add_sentinel();
    dialogs_.on_next<CreateCenterDialog>([](CreateCenterDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"nameEdit"_s)->setText(u"B"_s);
        // Differs from the stored TTA only in case and must still count as the same code.
        dialog.findChild<QLineEdit *>(u"codeEdit"_s)->setText(u"tta"_s);
        dialog.findChild<QLineEdit *>(u"adminFullNameEdit"_s)->setText(u"B"_s);
        dialog.findChild<QLineEdit *>(u"adminUsernameEdit"_s)->setText(u"admin.b"_s);
        dialog.findChild<QLineEdit *>(u"adminPasswordEdit"_s)->setText(u"x"_s);
        // Accepts directly instead of through the button; the refusal comes after the dialog has
        // closed, as a warning box.
        dialog.accept();
    });
    view_->open_create_dialog();

    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(boxes(), QStringList{u"Lỗi|Mã trung tâm đã tồn tại."_s});
    EXPECT_EQ(presenter_->boxes[0].icon, QMessageBox::Warning);
    EXPECT_FALSE(reloaded());
}

TEST_F(CentersViewTest, EditingACenterWritesTheDialogValues)
{
    const QString id = add_center(u"A"_s, u"TTA"_s);
    view_->refresh();
    dialogs_.on_next<EditCenterDialog>([](EditCenterDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"nameEdit"_s)->setText(u" A mới "_s);
        dialog.findChild<QLineEdit *>(u"phoneEdit"_s)->setText(u"0901234567"_s);
        button(&dialog, u"Lưu thay đổi"_s)->click();
    });
    row_button(u"A"_s, u"Sửa"_s)->click();

    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(boxes(), QStringList{u"Thành công|Cập nhật trung tâm thành công."_s});
    EXPECT_EQ(column_texts(table(), NAME), QStringList{u"A mới"_s});
    EXPECT_EQ(column_texts(table(), PHONE), QStringList{u"0901234567"_s});
    // Checked in the store as well as in the table, so a page that only repainted its row would
    // not pass.
    EXPECT_EQ(stored_center(id)->get(u"name"_s).as_text(), u"A mới"_s);
}

TEST_F(CentersViewTest, EditingACenterThatIsGoneWarns)
{
    const QString id = add_center(u"A"_s, u"TTA"_s);
    view_->refresh();
    // The row is still on the page while its center is gone. The edit dialog opens from that row,
    // and the missing record is reported when the values are saved.
    CenterRepository().remove(id);
    add_sentinel();
    dialogs_.on_next<EditCenterDialog>([](EditCenterDialog &dialog) { dialog.accept(); });
    row_button(u"A"_s, u"Sửa"_s)->click();

    EXPECT_EQ(boxes(), QStringList{u"Lỗi|Không tìm thấy trung tâm."_s});
    EXPECT_FALSE(reloaded());
}

// One center without and one with an administrator are needed to reach all three dialogs: edit the
// center, add an administrator, edit the administrator.
TEST_F(CentersViewTest, CancelledDialogsChangeNothing)
{
    const QString id = add_center(u"A"_s, u"TTA"_s);
    add_user(u"admin.b"_s, u"CENTER_ADMIN"_s, add_center(u"B"_s, u"TTB"_s));
    view_->refresh();
    add_sentinel();
    const struct
    {
        QString center;
        QString button;
    } cases[] = {{u"A"_s, u"Sửa"_s}, {u"A"_s, u"+ Admin"_s}, {u"B"_s, u"Admin"_s}};
    for (const auto &c : cases) {
        dialogs_.cancel_next();
        row_button(c.center, c.button)->click();
        // Proves that the dialog did open. A button that did nothing would pass the checks after
        // the loop just as well.
        EXPECT_TRUE(dialogs_.ran()) << c.button.toStdString();
    }
    EXPECT_TRUE(presenter_->boxes.isEmpty());
    EXPECT_FALSE(reloaded());
    // The signed-in root and admin.b; a third account would mean that a cancelled dialog still
    // created one.
    EXPECT_EQ(UserRepository().count({}), 2);
    EXPECT_EQ(stored_center(id)->get(u"name"_s).as_text(), u"A"_s);
}

TEST_F(CentersViewTest, AddingAnAdministratorFillsTheAdminColumn)
{
    const QString id = add_center(u"A"_s, u"TTA"_s);
    view_->refresh();
    dialogs_.on_next<AddCenterAdminDialog>([](AddCenterAdminDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"fullNameEdit"_s)->setText(u"Quản Lý A"_s);
        // The user name is stored in lower case: Admin.A shows up as admin.a in the table.
        dialog.findChild<QLineEdit *>(u"usernameEdit"_s)->setText(u"Admin.A"_s);
        dialog.findChild<QLineEdit *>(u"passwordEdit"_s)->setText(u"secret1"_s);
        dialog.findChild<QLineEdit *>(u"emailEdit"_s)->setText(u"qla@a.vn"_s);
        button(&dialog, u"Tạo Admin"_s)->click();
    });
    row_button(u"A"_s, u"+ Admin"_s)->click();

    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(boxes(), QStringList{u"Thành công|Tạo tài khoản thành công."_s});
    EXPECT_EQ(column_texts(table(), ADMIN), QStringList{u"admin.a"_s});
    // With the administrator in place, the button changes from "+ Admin" to "Admin", which leads
    // to editing instead of adding.
    EXPECT_EQ(button_texts(table(), 0, ACTIONS),
              (QStringList{u"Sửa"_s, u"Admin"_s, u"Khóa"_s, u"Xóa"_s}));
    const auto admin = UserRepository().find_center_admin(id);
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->get(u"email"_s).as_text(), u"qla@a.vn"_s);
}

TEST_F(CentersViewTest, ASecondAdministratorIsRefused)
{
    const QString id = add_center(u"A"_s, u"TTA"_s);
    view_->refresh();
    // Another installation gave the center its administrator after this page loaded.
    add_user(u"admin.other"_s, u"CENTER_ADMIN"_s, id);
    // Must follow the refresh. The page still offers "+ Admin" from its old reading, and a refused
    // attempt is expected to leave that old reading in place.
    add_sentinel();
    dialogs_.on_next<AddCenterAdminDialog>([](AddCenterAdminDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"fullNameEdit"_s)->setText(u"Quản Lý A"_s);
        dialog.findChild<QLineEdit *>(u"usernameEdit"_s)->setText(u"admin.a"_s);
        dialog.findChild<QLineEdit *>(u"passwordEdit"_s)->setText(u"secret1"_s);
        dialog.accept();
    });
    row_button(u"A"_s, u"+ Admin"_s)->click();

    EXPECT_EQ(boxes(), QStringList{u"Lỗi|Trung tâm này đã có tài khoản admin."_s});
    EXPECT_FALSE(reloaded());
    // The refusal must come before anything is written, so no account of that name may be left
    // over.
    EXPECT_FALSE(UserRepository().username_exists(u"admin.a"_s));
}

// Runs the administrator's dialog twice: first with a valid change that is stored trimmed, then
// with a bad email address that only brings a warning.
TEST_F(CentersViewTest, EditingTheAdministratorGoesThroughTheUserService)
{
    const QString center = add_center(u"A"_s, u"TTA"_s);
    const QString admin = add_user(u"admin.a"_s, u"CENTER_ADMIN"_s, center, u"Cũ"_s);
    view_->refresh();
    dialogs_.on_next<EditUserDialog>([](EditUserDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"fullNameEdit"_s)->setText(u" Mới "_s);
        button(&dialog, u"Lưu"_s)->click();
    });
    row_button(u"A"_s, u"Admin"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(boxes(), QStringList{u"Thành công|Cập nhật tài khoản thành công."_s});
    EXPECT_EQ(stored_user(admin)->get(u"full_name"_s).as_text(), u"Mới"_s);

    // The recorded boxes pile up, so the first message is cleared to leave only the second save's
    // warning to compare.
    presenter_->boxes.clear();
    // Added only now, so that a reload after the first, successful save cannot bring the sentinel
    // into the table.
    add_sentinel();
    dialogs_.on_next<EditUserDialog>([](EditUserDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"emailEdit"_s)->setText(u"not-an-address"_s);
        dialog.accept();
    });
    row_button(u"A"_s, u"Admin"_s)->click();
    EXPECT_EQ(boxes(), QStringList{u"Lỗi|Email không hợp lệ."_s});
    EXPECT_FALSE(reloaded());
}

TEST_F(CentersViewTest, LockAsksAboutTheCenterAsItIsNow)
{
    const QString id = add_center(u"A"_s, u"TTA"_s);
    view_->refresh();
    // Locked elsewhere after the page loaded: the question follows the stored state.
    CenterRepository().lock_center(id, true);
    // One answer for the one question the click will ask.
    presenter_->answers = {true};
    row_button(u"A"_s, u"Khóa"_s)->click();

    EXPECT_EQ(boxes(), (QStringList{u"Xác nhận|Bạn có chắc muốn mở khóa trung tâm 'A'?"_s,
                                    u"Thành công|Đã mở khóa trung tâm."_s}));
    EXPECT_EQ(presenter_->boxes[0].icon, QMessageBox::Question);
    EXPECT_FALSE(stored_center(id)->get(u"is_locked"_s).as_bool());
    EXPECT_EQ(column_texts(table(), STATUS), QStringList{u"✅ Hoạt động"_s});

    presenter_->boxes.clear();
    presenter_->answers = {true};
    // The same button once more, this time with page and store in agreement, so the question is
    // about locking.
    row_button(u"A"_s, u"Khóa"_s)->click();
    EXPECT_EQ(boxes(), (QStringList{u"Xác nhận|Bạn có chắc muốn khóa trung tâm 'A'?"_s,
                                    u"Thành công|Đã khóa trung tâm."_s}));
    EXPECT_EQ(column_texts(table(), STATUS), QStringList{u"🔒 Đã khóa"_s});
    // After the reload the button offers the opposite action, Mở. The administrator button is
    // unaffected by the lock.
    EXPECT_EQ(button_texts(table(), 0, ACTIONS),
              (QStringList{u"Sửa"_s, u"+ Admin"_s, u"Mở"_s, u"Xóa"_s}));
}

TEST_F(CentersViewTest, AnsweringNoChangesNothing)
{
    const QString id = add_center(u"A"_s, u"TTA"_s, true);
    add_user(u"admin.a"_s, u"CENTER_ADMIN"_s, id);
    view_->refresh();
    add_sentinel();
    // No answer is queued for either question, and the presenter then counts it as a no. Both
    // questions must appear, and neither may be followed by a result box.
    row_button(u"A"_s, u"Mở"_s)->click();
    row_button(u"A"_s, u"Xóa"_s)->click();

    EXPECT_EQ(boxes(), (QStringList{u"Xác nhận|Bạn có chắc muốn mở khóa trung tâm 'A'?"_s,
                                    u"Xác nhận xóa|Bạn có chắc muốn XÓA trung tâm 'A'?\n\n"
                                    u"Toàn bộ tài khoản thuộc trung tâm sẽ bị xóa.\n"
                                    u"Thao tác này không thể hoàn tác."_s}));
    EXPECT_TRUE(stored_center(id)->get(u"is_locked"_s).as_bool());
    // Root and admin.a: the center's account is still there, although the question warned that it
    // would be deleted.
    EXPECT_EQ(UserRepository().count({}), 2);
    EXPECT_FALSE(reloaded());
}

TEST_F(CentersViewTest, LockingACenterThatIsGoneIsSilent)
{
    const QString id = add_center(u"A"_s, u"TTA"_s);
    view_->refresh();
    // Locking reads the center before asking, so with the center gone there is not even a
    // question. Deleting differs: it asks first and warns afterwards.
    CenterRepository().remove(id);
    row_button(u"A"_s, u"Khóa"_s)->click();
    EXPECT_TRUE(presenter_->boxes.isEmpty());
}

TEST_F(CentersViewTest, DeletingRemovesTheCenterWithItsAccounts)
{
    const QString id = add_center(u"A"_s, u"TTA"_s);
    add_user(u"admin.a"_s, u"CENTER_ADMIN"_s, id);
    add_user(u"gv.a"_s, u"TEACHER"_s, id);
    // A second center shows that the delete takes only the chosen one and that the table is
    // reloaded with the rest.
    add_center(u"B"_s, u"TTB"_s);
    view_->refresh();
    presenter_->answers = {true};
    row_button(u"A"_s, u"Xóa"_s)->click();

    // Guards the indexes used below: one box for the question, one for the result.
    ASSERT_EQ(presenter_->boxes.size(), 2);
    EXPECT_EQ(presenter_->boxes[0].title, u"Xác nhận xóa"_s);
    EXPECT_EQ(boxes()[1], u"Thành công|Đã xóa trung tâm 'A' và các tài khoản liên quan."_s);
    EXPECT_EQ(column_texts(table(), NAME), QStringList{u"B"_s});
    // Three accounts existed before the delete; the administrator and the teacher of center A went
    // with it.
    EXPECT_EQ(UserRepository().count({}), 1); // the signed-in system administrator
}

TEST_F(CentersViewTest, DeletingACenterThatIsGoneWarns)
{
    const QString id = add_center(u"A"_s, u"TTA"_s);
    view_->refresh();
    CenterRepository().remove(id);
    add_sentinel();
    // The question comes before the missing center is noticed, so it needs a yes for the delete to
    // be tried at all.
    presenter_->answers = {true};
    row_button(u"A"_s, u"Xóa"_s)->click();
    // Only the last box is compared, because the confirmation question is recorded ahead of it.
    EXPECT_EQ(boxes().last(), u"Lỗi|Không tìm thấy trung tâm."_s);
    EXPECT_FALSE(reloaded());
}

TEST_F(CentersViewTest, OtherRolesGetNoCreateDialogAndNoRows)
{
    const QString id = add_center(u"A"_s, u"TTA"_s);
    // The page was built while root was signed in and is kept for the next user, so refresh() has
    // to take the role from the current session, not from the time of construction.
    auth_->logout();
    sign_in(u"admin.a"_s, u"CENTER_ADMIN"_s, id);
    view_->refresh();
    EXPECT_FALSE(view_->findChild<QPushButton *>(u"createCenterButton"_s)->isVisibleTo(&*view_));
    // No rows does not mean the empty state here: its invitation to create a first center is only
    // for someone who may do so. The table stays visible with zero rows instead.
    EXPECT_FALSE(view_->findChild<QWidget *>(u"centersEmptyState"_s)->isVisibleTo(&*view_));
    EXPECT_TRUE(table()->isVisibleTo(&*view_));
    EXPECT_EQ(table()->rowCount(), 0);

    // Queued although no dialog is expected. If one did open, it would be cancelled and ran()
    // would report it, rather than the test waiting on an open dialog.
    dialogs_.cancel_next();
    view_->open_create_dialog();
    EXPECT_FALSE(dialogs_.ran());
}

TEST_F(CentersViewTest, ARefreshOfAHundredCentersCostsAFixedNumberOfRoundTrips)
{
    for (int i = 0; i < 100; ++i) {
        const QString id =
            add_center(u"Trung tâm %1"_s.arg(i, 3, 10, QChar(u'0')), u"C%1"_s.arg(i));
        // Only even centers get an administrator, 50 of the 100, so a lookup that shifts names by
        // one row would be noticed.
        if (i % 2 == 0)
            add_user(u"admin.%1"_s.arg(i), u"CENTER_ADMIN"_s, id);
    }
    // Reset after the set-up, whose own writes would otherwise be counted with the refresh.
    store::CommandCounter::reset();
    view_->refresh();
    // The limit does not grow with the rows. Looking up each administrator separately would take
    // about 100 commands here.
    EXPECT_LE(store::CommandCounter::count(), 3u);
    ASSERT_EQ(table()->rowCount(), 100);
    EXPECT_EQ(table()->item(0, ADMIN)->text(), u"admin.0"_s);
    EXPECT_EQ(table()->item(1, ADMIN)->text(), u"— Chưa có —"_s);
    // Row 98 is the last even one, so the match between centers and administrators is checked near
    // the end of the list as well as at its start.
    EXPECT_EQ(table()->item(98, ADMIN)->text(), u"admin.98"_s);
}

} // namespace
} // namespace vantora::testing

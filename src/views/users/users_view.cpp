/*
 * Shows the accounts the signed-in user may see in one table and runs the actions on them.
 * refresh() picks the mode from the role: a SUPER_ADMIN gets the accounts of the whole system with
 * a role filter, a CENTER_ADMIN those it manages with a create button, and other roles an empty
 * table. Rows are built by _fill_table(), which reads mode_ and locked_logins_, so both must be
 * set before it runs. In the overview, _apply_filter() stands in between and narrows the list kept
 * in overview_ without asking the service again. Row buttons open a dialog or a question, then
 * pass the outcome of the service call to _report().
 */
#include "views/users/users_view.h"

#include "models/user.h"
#include "services/auth_service.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "views/users/user_dialogs.h"
#include "widgets/action_cell.h"
#include "widgets/data_table.h"
#include "widgets/message_box.h"
#include "widgets/page_title.h"
#include "widgets/styles.h"

#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

struct RoleFilter
{
    QString label;
    QString role; // empty keeps every role
};

// The entry without a role must stay first, because reset_filter() selects index 0 to show
// everything. The other role texts are compared as they are with the "role" field of the accounts,
// so they must match its spelling exactly.
const QList<RoleFilter> ROLE_FILTERS = {
    {u"Tất cả"_s, {}},
    {u"Admin trung tâm"_s, u"CENTER_ADMIN"_s},
    {u"Giáo viên"_s, u"TEACHER"_s},
    {u"Kế toán"_s, u"ACCOUNTANT"_s},
    {u"Nhân viên"_s, u"STAFF"_s},
};

// The action column comes last in both lists, and the captions before it follow the order in which
// _fill_table() collects its texts. A column added here needs its text added there at the same
// place.
const QStringList OVERVIEW_COLUMNS = {u"Trung tâm"_s, u"Họ tên"_s, u"Tên đăng nhập"_s,
                                      u"Vai trò"_s,   u"Email"_s,  u"Trạng thái"_s,
                                      u"Thao tác"_s};
const QStringList CENTER_COLUMNS = {u"Họ tên"_s, u"Tên đăng nhập"_s, u"Vai trò"_s,
                                    u"Email"_s,  u"Trạng thái"_s,    u"Thao tác"_s};

// An item rather than a label widget: the overview may hold thousands of such rows.
QTableWidgetItem *make_view_only_item()
{
    auto *item = new QTableWidgetItem(u"Chỉ xem"_s);
    item->setForeground(QColor(TEXT_SECONDARY));
    return item;
}

} // namespace

UsersView::UsersView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto *header = new QHBoxLayout;
    title_ = make_page_title({}, this);
    subtitle_ = make_page_subtitle({}, this);
    header->addWidget(title_);
    header->addWidget(subtitle_);
    header->addStretch();
    role_filter_ = new QComboBox(this);
    role_filter_->setObjectName(u"roleFilter"_s);
    for (const RoleFilter &filter : ROLE_FILTERS)
        role_filter_->addItem(filter.label, filter.role);
    role_filter_->hide();
    // Connected after the items are added: the first addition changes the current index and would
    // call _apply_filter() while table_ does not exist yet.
    connect(role_filter_, &QComboBox::currentIndexChanged, this,
            guarded(this, &UsersView::_apply_filter));
    header->addWidget(role_filter_);
    create_button_ = new QPushButton(u"+ Tạo tài khoản"_s, this);
    create_button_->setObjectName(u"createUserButton"_s);
    connect(create_button_, &QPushButton::clicked, this, guarded(this, &UsersView::_create_user));
    // Shown by refresh() once the role is known.
    create_button_->hide();
    header->addWidget(create_button_);
    layout->addLayout(header);

    table_ = new QTableWidget(this);
    table_->setObjectName(u"usersTable"_s);
    table_->setAlternatingRowColors(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(table_, 1);
}

void UsersView::refresh()
{
    // With nobody signed in there is no mode to choose, so the page is left as it was.
    const std::optional<UserRole> role = auth_.get_role();
    if (!role)
        return;
    if (role == UserRole::SUPER_ADMIN) {
        mode_ = Mode::overview;
        title_->setText(u"Tất cả tài khoản"_s);
        subtitle_->setText(u"Xem toàn hệ thống · Quản lý Admin trung tâm"_s);
        create_button_->hide();
        role_filter_->show();
        _set_columns(OVERVIEW_COLUMNS);
        UserService::Accounts accounts = user_service_.list_all_accounts();
        // Kept as a member so that a change of the filter can rebuild the table from it.
        overview_ = std::move(accounts.users);
        // Must be stored before _apply_filter(), since the rows look up their login state in it.
        locked_logins_ = std::move(accounts.login_locked);
        _apply_filter();
    } else if (role == UserRole::CENTER_ADMIN) {
        mode_ = Mode::center;
        title_->setText(u"Quản lý tài khoản"_s);
        subtitle_->setText(u"Giáo viên · Kế toán · Nhân viên"_s);
        create_button_->show();
        role_filter_->hide();
        _set_columns(CENTER_COLUMNS);
        UserService::Accounts accounts =
            user_service_.list_manageable_accounts(role, auth_.get_center_id());
        locked_logins_ = std::move(accounts.login_locked);
        // Passed on directly: there is no filter in this mode, so the list is not needed once the
        // rows exist.
        _fill_table(accounts.users);
    } else {
        mode_ = Mode::none;
        table_->setRowCount(0);
    }
}

void UsersView::reset_filter()
{
    // Without the change signal: the table is filled by the reload that follows.
    const QSignalBlocker blocker(role_filter_);
    role_filter_->setCurrentIndex(0);
}

// The order matters: a filter left on another role would keep the wanted account out of the table,
// and the row can only be found once refresh() has filled it and set the row ids.
void UsersView::open_record(const QString &id)
{
    reset_filter();
    refresh();
    select_row_with_id(table_, id);
}

// Runs on each refresh that shows accounts, so widths dragged by the user go back to the computed
// ones. The first column takes up the space the others leave.
void UsersView::_set_columns(const QStringList &headers)
{
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    QHeaderView *header = table_->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Applies the header's style before it is measured, so that the size hints below count the
    // styled font and padding.
    header->ensurePolished();
    for (int column = 1; column < headers.size(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        // The default width, unless the caption ("Tên đăng nhập") would be cut off.
        table_->setColumnWidth(
            column, std::max(header->defaultSectionSize(), header->sectionSizeHint(column)));
    }
}

void UsersView::_apply_filter()
{
    // Only the overview fills overview_. In another mode the list may still come from an earlier
    // refresh and must not reach the table.
    if (mode_ != Mode::overview)
        return;
    const QString role = role_filter_->currentData().toString();
    if (role.isEmpty()) {
        _fill_table(overview_);
        return;
    }
    std::vector<store::Document> kept;
    for (const store::Document &user : overview_)
        if (user.text(u"role"_s) == role)
            kept.push_back(user);
    _fill_table(kept);
}

// Rebuilds the whole table from the given list, for both modes. The texts and the action column
// shift by one in the overview, which puts the center's name in front.
void UsersView::_fill_table(const std::vector<store::Document> &users)
{
    const bool overview = mode_ == Mode::overview;
    // Dropping to zero rows first removes the old cell widgets. Otherwise a row that had buttons
    // could keep them when it now gets the view-only item.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(users.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const store::Document &user = users[static_cast<std::size_t>(row)];
        QStringList texts;
        if (overview)
            texts << user.text(u"_center_name"_s);
        // Locked logins are looked up by user name, not by id.
        const bool login_locked = locked_logins_.contains(user.text(u"username"_s));
        // A deactivated account shows as such even if its login is also locked for a time; the
        // button to unlock the login is still offered in that case.
        texts << user.text(u"full_name"_s) << user.text(u"username"_s)
              << role_label(user.text(u"role"_s)) << user.text(u"email"_s)
              << (!models::is_active_account(user) ? u"🔒 Đã khóa"_s
                  : login_locked                   ? u"⏳ Tạm khóa đăng nhập"_s
                                                   : u"✅ Hoạt động"_s);
        for (int column = 0; column < texts.size(); ++column)
            table_->setItem(row, column, new QTableWidgetItem(texts[column]));
        set_row_id(table_, row, id_text(user.get(u"_id"_s)));

        // The number of texts is also the index of the action column: 6 in the overview, where the
        // columns run from 0 to 6, and 5 in the center's list, where they run from 0 to 5.
        const int actions = static_cast<int>(texts.size());
        // A system administrator unlocks the logins of every account, also those it only sees.
        if (!overview || user.text(u"role"_s) == role_value(UserRole::CENTER_ADMIN))
            _make_actions(user, login_locked)->place_in(table_, row, actions);
        else if (login_locked)
            _make_unlock_only(user)->place_in(table_, row, actions);
        else
            table_->setItem(row, actions, make_view_only_item());
    }
}

// For accounts the overview otherwise only displays, such as a teacher whose login is locked.
ActionCell *UsersView::_make_unlock_only(const store::Document &user)
{
    auto *cell = new ActionCell(6);
    cell->add_button(u"Mở khóa đăng nhập"_s, u"outline"_s, [this, user] { _unlock_login(user); });
    return cell;
}

// The handlers capture their own Document instead of a reference, because the list the rows were
// built from may be gone by the time of a click: both the filtered list and the center's list are
// local variables.
ActionCell *UsersView::_make_actions(const store::Document &user, bool login_locked)
{
    auto *cell = new ActionCell(6);
    if (login_locked)
        cell->add_button(u"Mở khóa đăng nhập"_s, u"outline"_s,
                         [this, user] { _unlock_login(user); });
    cell->add_button(u"Sửa"_s, u"outline"_s, [this, user] { _edit_user(user); });
    cell->add_button(u"Mật khẩu"_s, u"outline"_s, [this, user] { _change_password(user); });
    const bool active = models::is_active_account(user);
    // Caption and style follow the state the account had when the row was built.
    cell->add_button(active ? u"Khóa"_s : u"Mở khóa"_s, active ? u"secondary"_s : u"outline"_s,
                     [this, user] { _toggle_active(user); });
    return cell;
}

void UsersView::_create_user()
{
    const Actor actor = auth_.current_actor();
    // The role is read again at the click instead of relying on the button being hidden.
    if (actor.role != UserRole::CENTER_ADMIN)
        return;
    const std::optional<store::Document> center = center_service_.get_center(actor.center_id);
    // An unknown center gives an empty name, and the dialog then leaves out the line with the
    // center.
    const QString center_name = center ? center->text(u"name"_s) : QString();
    CreateUserDialog dialog(actor.role, actor.center_id, center_name, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const NewUserData data = dialog.get_data();
    _report(user_service_.create_user(data.username, data.password, data.full_name, data.role,
                                      data.center_id, data.email, data.permissions, actor));
}

// The dialog starts from the values the row was built with. The actor is taken before it opens, so
// the update is made in the name of whoever was signed in at the click.
void UsersView::_edit_user(const store::Document &user)
{
    const Actor actor = auth_.current_actor();
    if (!actor.role)
        return;
    EditUserDialog dialog(user, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    _report(user_service_.update_user(id_text(user.get(u"_id"_s)), dialog.get_data(), actor));
}

void UsersView::_change_password(const store::Document &user)
{
    ResetPasswordDialog dialog(user.text(u"username"_s), this);
    // Acceptance means that both fields agreed and the password passed validation, so
    // get_password() can be handed on as it is.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A new password changes nothing the table shows.
    _report(user_service_.change_password(id_text(user.get(u"_id"_s)), dialog.get_password(),
                                          auth_.current_actor()),
            false);
}

// One question serves both locking and unlocking, as the call carries only the account's id and no
// wanted state.
void UsersView::_toggle_active(const store::Document &user)
{
    const QString question =
        u"Bạn có chắc muốn thay đổi trạng thái tài khoản '%1'?"_s.arg(user.text(u"username"_s));
    if (!confirm(this, u"Xác nhận"_s, question))
        return;
    _report(user_service_.toggle_active(id_text(user.get(u"_id"_s)), auth_.current_actor()));
}

// Reached from both kinds of action cell. This concerns the login lock alone; the active state has
// its own button and goes through _toggle_active().
void UsersView::_unlock_login(const store::Document &user)
{
    const QString question =
        u"Mở khóa đăng nhập cho tài khoản '%1'?"_s.arg(user.text(u"username"_s));
    if (!confirm(this, u"Xác nhận"_s, question))
        return;
    _report(user_service_.unlock_login(id_text(user.get(u"_id"_s)), auth_.current_actor()));
}

} // namespace vantora

#include "views/centers/centers_view.h"

#include "services/auth_service.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "views/centers/center_dialogs.h"
#include "views/users/user_dialogs.h"
#include "widgets/action_cell.h"
#include "widgets/data_table.h"
#include "widgets/dialog_body.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/page_title.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The values index the headers and the texts of a row, so a new column needs the same place in all
// three. ACTIONS comes straight after the text columns because _fill_row uses it as the end of its
// loop.
enum Column { NAME, CODE, ADMIN, PHONE, EMAIL, STATUS, ACTIONS, COLUMN_COUNT };

const QStringList COLUMN_HEADERS = {u"Tên"_s,   u"Mã"_s,         u"Admin"_s,   u"Điện thoại"_s,
                                    u"Email"_s, u"Trạng thái"_s, u"Thao tác"_s};

} // namespace

CreateCenterDialog::CreateCenterDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Tạo trung tâm mới"_s);
    setMinimumSize(540, 520);
    style_dialog(this);
    QVBoxLayout *body = add_scrolled_dialog_body(this, u"createCenterContent"_s);
    // The widget that carries the body layout; the groups are created as its children so they
    // scroll with it.
    QWidget *content = body->parentWidget();

    QGroupBox *center_group = make_form_group(u"Thông tin trung tâm"_s, 12, content);
    QFormLayout *center_form = group_form(center_group);
    name_ = add_named_row(center_form, u"Tên trung tâm *"_s, u"nameEdit"_s);
    code_ = add_named_row(center_form, u"Mã trung tâm *"_s, u"codeEdit"_s);
    address_ = add_named_row(center_form, u"Địa chỉ"_s, u"addressEdit"_s);
    phone_ = add_named_row(center_form, u"Số điện thoại"_s, u"phoneEdit"_s);
    email_ = add_named_row(center_form, u"Email"_s, u"emailEdit"_s);
    body->addWidget(center_group);

    QGroupBox *admin_group = make_form_group(u"Tài khoản Admin trung tâm"_s, 12, content);
    QFormLayout *admin_form = group_form(admin_group);
    admin_full_name_ = add_named_row(admin_form, u"Họ tên admin *"_s, u"adminFullNameEdit"_s);
    admin_username_ = add_named_row(admin_form, u"Tên đăng nhập *"_s, u"adminUsernameEdit"_s);
    admin_password_ = add_password_row(admin_form, u"Mật khẩu *"_s);
    admin_password_->setObjectName(u"adminPasswordEdit"_s);
    body->addWidget(admin_group);

    auto *footer =
        new DialogFooter(u"Hủy"_s, u"Tạo trung tâm"_s, DialogFooter::Look::dialog, 160, this);
    footer->set_banded();
    footer->connect_dialog(this);
    // Added to the dialog's own layout and not to the body, so the buttons stay in view while the
    // form scrolls.
    layout()->addWidget(footer);
    name_->setFocus();
}

NewCenterData CreateCenterDialog::get_data() const
{
    // The order is that of NewCenterData's members, not of a service call. All eight are strings,
    // so a misplaced one would compile and end up in the wrong field.
    return {name_->text().trimmed(),           code_->text().trimmed(),
            address_->text().trimmed(),        phone_->text().trimmed(),
            email_->text().trimmed(),          admin_full_name_->text().trimmed(),
            admin_username_->text().trimmed(), admin_password_->text()};
}

CentersView::CentersView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();

    auto *toolbar = new ToolbarCard(
        u"Quản lý trung tâm"_s, u"Thêm, sửa, xóa trung tâm và quản lý tài khoản Admin."_s, this);
    create_button_ =
        toolbar->add_button(u"+  Tạo trung tâm mới"_s, u"createCenterButton"_s, u"primary"_s, 200);
    connect(create_button_, &QPushButton::clicked, this,
            guarded(this, &CentersView::open_create_dialog));
    // Shown by refresh() once the role is known.
    create_button_->hide();
    layout->addWidget(toolbar);

    empty_state_ = new QWidget(this);
    empty_state_->setObjectName(u"centersEmptyState"_s);
    auto *empty_layout = new QVBoxLayout(empty_state_);
    empty_layout->setAlignment(Qt::AlignCenter);
    auto *empty_text = new QLabel(
        u"Chưa có trung tâm nào.\nNhấn nút bên dưới để tạo trung tâm đầu tiên."_s, empty_state_);
    empty_text->setAlignment(Qt::AlignCenter);
    empty_text->setStyleSheet(
        u"color: #64748B; font-size: 14px; padding: 8px; background: transparent;"_s);
    empty_layout->addWidget(empty_text);
    auto *first_button = new QPushButton(u"Tạo trung tâm đầu tiên"_s, empty_state_);
    first_button->setObjectName(u"createFirstCenterButton"_s);
    style_primary_button(first_button, 200);
    connect(first_button, &QPushButton::clicked, this,
            guarded(this, &CentersView::open_create_dialog));
    empty_layout->addWidget(first_button, 0, Qt::AlignHCenter);
    // Hidden until refresh() knows whether there are centers to show.
    empty_state_->hide();
    layout->addWidget(empty_state_, 1);

    table_ = make_data_table(COLUMN_HEADERS, NAME, u"centersTable"_s, this);
    // The table and the empty state have the same stretch and take the same space, since refresh()
    // shows just one of them at a time.
    layout->addWidget(table_, 1);
}

bool CentersView::_is_super_admin() const
{
    return auth_.get_role() == UserRole::SUPER_ADMIN;
}

// Rebuilds the whole list from the services, so the previous selection and the old rows' buttons
// are gone afterwards.
void CentersView::refresh()
{
    const bool super_admin = _is_super_admin();
    create_button_->setVisible(super_admin);
    // Center actions are checked by this screen alone, so nobody else gets rows to act on.
    const std::vector<store::Document> centers =
        super_admin ? center_service_.get_all_centers() : std::vector<store::Document>{};
    // Only a system administrator without centers sees the empty state. For other roles the list
    // is empty as well, but they get a bare table instead of a create button that would do nothing
    // for them.
    const bool empty = super_admin && centers.empty();
    empty_state_->setVisible(empty);
    table_->setVisible(!empty);

    // Collected in the order of centers, so center_ids[row] belongs to centers[row] in the loop
    // below. One lookup with the full list replaces a query for each row.
    QStringList center_ids;
    for (const store::Document &center : centers)
        center_ids << id_text(center.get(u"_id"_s));
    const QHash<QString, store::Document> admins = user_service_.get_center_admins(center_ids);

    // Going through zero drops the old items and cell widgets. Setting the new count directly
    // would keep them in the rows that remain: from five centers to three, the first three rows
    // would still hold their old contents.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(centers.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const store::Document &center = centers[static_cast<std::size_t>(row)];
        const auto admin = admins.constFind(center_ids[row]);
        // A center missing from the map has no administrator and is passed on as nullopt, which
        // decides the text and the button in its row.
        _fill_row(row, center,
                  admin == admins.constEnd() ? std::nullopt : std::make_optional(*admin));
    }
}

void CentersView::open_record(const QString &id)
{
    // Finds the row by the id that _fill_row attached, so it depends on the list having been
    // filled.
    select_row_with_id(table_, id);
}

void CentersView::_fill_row(int row, const store::Document &center,
                            const std::optional<store::Document> &admin)
{
    const bool locked = center.get(u"is_locked"_s).as_bool();
    // Six texts in Column order, NAME (0) to STATUS (5). The loop below stops before ACTIONS (6),
    // which gets a widget in place of an item.
    const QString texts[] = {
        center.text(u"name"_s),
        center.text(u"code"_s),
        admin ? admin->text(u"username"_s) : u"— Chưa có —"_s,
        center.text(u"phone"_s),
        center.text(u"email"_s),
        locked ? u"🔒 Đã khóa"_s : u"✅ Hoạt động"_s,
    };
    for (int column = NAME; column < ACTIONS; ++column)
        table_->setItem(row, column, new QTableWidgetItem(texts[column]));
    set_row_id(table_, row, id_text(center.get(u"_id"_s)));

    const QString center_id = id_text(center.get(u"_id"_s));
    auto *cell = new ActionCell(4);
    // The buttons outlive both this call and the list that refresh() loaded, so the lambdas hold
    // copies. Capturing center by reference would leave them with a dangling one.
    cell->add_button(u"Sửa"_s, u"outline"_s, [this, center] { _edit_center(center); });
    // The second button depends on the administrator: edit the existing account, or create one
    // when there is none.
    if (admin)
        cell->add_button(u"Admin"_s, u"outline"_s, [this, admin] { _edit_admin(*admin); });
    else
        cell->add_button(u"+ Admin"_s, u"primary"_s, [this, center] { _add_admin(center); });
    // Captures only the id, because _toggle_lock reads the center again; the caption shows the
    // state as it was at the last refresh.
    cell->add_button(locked ? u"Mở"_s : u"Khóa"_s, u"outline"_s,
                     [this, center_id] { _toggle_lock(center_id); });
    cell->add_button(u"Xóa"_s, u"danger"_s, [this, center] { _delete_center(center); });
    cell->place_in(table_, row, ACTIONS);
}

void CentersView::open_create_dialog()
{
    // Checked again here because the method is public and can be called without either button.
    if (!_is_super_admin())
        return;
    CreateCenterDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const NewCenterData data = dialog.get_data();
    // The service takes the administrator's username, password and full name before the address,
    // unlike the member order of NewCenterData, so the fields are passed by name.
    _report(center_service_.create_center(data.name, data.code, data.admin_username,
                                          data.admin_password, data.admin_full_name, data.address,
                                          data.phone, data.email, auth_.current_actor()));
}

void CentersView::_edit_center(const store::Document &center)
{
    // The form starts from the values of the last refresh, and accepting it sends all four fields,
    // including those left untouched.
    EditCenterDialog dialog(center, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const store::Document updates = dialog.get_data();
    _report(center_service_.update_center(id_text(center.get(u"_id"_s)), updates,
                                          auth_.current_actor()));
}

void CentersView::_add_admin(const store::Document &center)
{
    AddCenterAdminDialog dialog(center.text(u"name"_s), center.text(u"code"_s), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CenterAdminData data = dialog.get_data();
    // The role and the center id are set here and not in the dialog, so the account is tied to the
    // center whose button was pressed.
    _report(user_service_.create_user(data.username, data.password, data.full_name,
                                      UserRole::CENTER_ADMIN, id_text(center.get(u"_id"_s)),
                                      data.email, {}, auth_.current_actor()));
}

void CentersView::_edit_admin(const store::Document &admin)
{
    EditUserDialog dialog(admin, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog supplies only the changed data; the account to update is identified by the id in
    // the row's copy.
    const store::Document updates = dialog.get_data();
    _report(
        user_service_.update_user(id_text(admin.get(u"_id"_s)), updates, auth_.current_actor()));
}

void CentersView::_toggle_lock(const QString &center_id)
{
    // The row may be stale: ask about the center as it is now, and not at all when it is gone.
    const std::optional<store::Document> center = center_service_.get_center(center_id);
    if (!center)
        return;
    // Names the change about to happen, not the present state: a locked center gives "mở khóa", an
    // open one "khóa".
    const QString action = center->get(u"is_locked"_s).as_bool() ? u"mở khóa"_s : u"khóa"_s;
    if (!confirm(this, u"Xác nhận"_s,
                 u"Bạn có chắc muốn %1 trung tâm '%2'?"_s.arg(action, center->text(u"name"_s))))
        return;
    // Sends no target state, only the id, so the question above has to be based on the freshly
    // read center.
    _report(center_service_.toggle_lock(center_id, auth_.current_actor()));
}

void CentersView::_delete_center(const store::Document &center)
{
    // The adjacent literals join into one string before the suffix and arg apply, so "%1" is
    // filled in within the complete text.
    const QString question = u"Bạn có chắc muốn XÓA trung tâm '%1'?\n\n"
                             "Toàn bộ tài khoản thuộc trung tâm sẽ bị xóa.\n"
                             "Thao tác này không thể hoàn tác."_s.arg(center.text(u"name"_s));
    if (!confirm(this, u"Xác nhận xóa"_s, question))
        return;
    _report(center_service_.delete_center(id_text(center.get(u"_id"_s)), auth_.current_actor()));
}

} // namespace vantora

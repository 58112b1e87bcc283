/*
 * Forms for creating an account, editing one, setting a user's password and changing one's own.
 * The create and edit forms only collect input: the caller runs the dialog, and once it is
 * accepted, reads get_data() and passes the result on. The two password forms route their confirm
 * button through _on_confirm(), which closes the dialog as accepted only after the entry has
 * passed. Of these, only the form for one's own password calls a service itself. The getters read
 * the input widgets directly, so the dialog object must still exist when they are called, though
 * it need not be visible.
 */
#include "views/users/user_dialogs.h"

#include "services/auth_service.h"
#include "utils/guarded.h"
#include "utils/permissions.h"
#include "utils/validators.h"
#include "views/users/staff_permission_group.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString CANCEL_TEXT = u"Hủy"_s;

// Plain text is set because QLabel otherwise guesses the format: a center or user name holding
// angle brackets shows as typed instead of being read as HTML.
QLabel *make_wrapped_label(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

CreateUserDialog::CreateUserDialog(std::optional<UserRole> actor_role, const QString &center_id,
                                   const QString &center_name, QWidget *parent)
    : QDialog(parent)
    , actor_role_(actor_role)
    , center_id_(center_id)
{
    setWindowTitle(u"Tạo tài khoản mới"_s);
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);

    if (actor_role == UserRole::SUPER_ADMIN)
        layout->addWidget(make_wrapped_label(
            u"Tạo tài khoản Admin cho trung tâm (mỗi trung tâm 1 admin)."_s, this));
    if (!center_name.isEmpty()) {
        QLabel *center = make_wrapped_label(u"Trung tâm: %1"_s.arg(center_name), this);
        center->setStyleSheet(u"font-weight: 600;"_s);
        layout->addWidget(center);
    }

    auto *form = new QFormLayout;
    form->setSpacing(12);
    const AccountRows rows = add_account_rows(form, u"Họ tên *"_s);
    full_name_ = rows.full_name;
    username_ = rows.username;
    password_ = rows.password;
    email_ = rows.email;
    const QList<UserRole> roles = get_creatable_roles(actor_role);
    // With one creatable role or none there is nothing to choose, so role_ stays null and
    // get_data() derives the role from the actor.
    if (roles.size() > 1) {
        role_ = new QComboBox(this);
        role_->setObjectName(u"roleCombo"_s);
        // The label is what the user reads; the value stored beside it is what _selected_role()
        // parses back.
        for (UserRole role : roles)
            role_->addItem(role_label(role), role_value(role));
        form->addRow(u"Vai trò *"_s, role_);
        // Connected after the items are in: adding the first one moves the index from -1 to 0 and
        // emits the signal, and the slot would then use permissions_ before it is created.
        connect(role_, &QComboBox::currentIndexChanged, this,
                &CreateUserDialog::_update_permission_visibility);
    }
    layout->addLayout(form);

    permissions_ = new StaffPermissionGroup(u"Quyền truy cập (Nhân viên)"_s, {}, this);
    layout->addWidget(permissions_);
    // Sets the starting state by hand, since the first role was selected before the connection
    // existed. Without a combo box the group is hidden here and stays so.
    _update_permission_visibility();

    auto *footer = new DialogFooter(CANCEL_TEXT, u"Tạo tài khoản"_s, DialogFooter::Look::variants);
    footer->connect_dialog(this);
    layout->addWidget(footer);

    // The combo box exists before the rows are parented, so it would come first.
    if (role_)
        setTabOrder(email_, role_);
    full_name_->setFocus();
}

// Empty means that no choice was offered, not that the user left one out. Comparing the empty
// optional with STAFF gives false, so callers need no extra check for a missing combo box.
std::optional<UserRole> CreateUserDialog::_selected_role() const
{
    if (!role_)
        return std::nullopt;
    return parse_role(role_->currentData().toString());
}

void CreateUserDialog::_update_permission_visibility()
{
    permissions_->setVisible(_selected_role() == UserRole::STAFF);
    // A layout grows its window but never shrinks it: without this the hidden group's height
    // would be spread between the rows.
    layout()->activate();
    resize(width(), sizeHint().height());
}

NewUserData CreateUserDialog::get_data() const
{
    NewUserData data;
    // A choice in the combo box wins. Without one, a SUPER_ADMIN creates a CENTER_ADMIN and any
    // other actor, also an empty one, a TEACHER.
    if (const std::optional<UserRole> selected = _selected_role())
        data.role = *selected;
    else
        data.role =
            actor_role_ == UserRole::SUPER_ADMIN ? UserRole::CENTER_ADMIN : UserRole::TEACHER;
    data.full_name = full_name_->text().trimmed();
    data.username = username_->text().trimmed();
    // Not trimmed, unlike its neighbours: a leading or trailing space is part of the password.
    data.password = password_->text();
    data.email = email_->text().trimmed();
    data.center_id = center_id_;
    // Boxes ticked before switching away from staff are not a staff member's permissions.
    if (data.role == UserRole::STAFF)
        data.permissions = permissions_->checked_keys();
    return data;
}

EditUserDialog::EditUserDialog(const store::Document &user, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Sửa tài khoản"_s);
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);

    auto *form = new QFormLayout;
    add_label_row(form, u"Tên đăng nhập"_s, user.text(u"username"_s), true);
    const QString role_text = user.text(u"role"_s);
    add_label_row(form, u"Vai trò"_s, role_label(role_text));
    full_name_ = add_line_edit_row(form, u"Họ tên *"_s, user.text(u"full_name"_s));
    full_name_->setObjectName(u"fullNameEdit"_s);
    email_ = add_line_edit_row(form, u"Email"_s, user.text(u"email"_s));
    email_->setObjectName(u"emailEdit"_s);
    layout->addLayout(form);

    // The role can't change in this dialog, so whether the group exists is settled once here. For
    // other roles permissions_ stays null, which get_data() relies on.
    if (parse_role(role_text) == UserRole::STAFF) {
        permissions_ = new StaffPermissionGroup(
            u"Quyền truy cập"_s, user.get(u"permissions"_s).as_array().to_strings(), this);
        layout->addWidget(permissions_);
    }

    auto *footer = new DialogFooter(CANCEL_TEXT, u"Lưu"_s, DialogFooter::Look::variants);
    footer->connect_dialog(this);
    layout->addWidget(footer);
}

store::Document EditUserDialog::get_data() const
{
    store::Document updates{{u"full_name"_s, full_name_->text().trimmed()},
                            {u"email"_s, email_->text().trimmed()}};
    // For a role other than staff the key is left out altogether, which differs from sending an
    // empty list. A staff account with no box ticked does send an empty list.
    if (permissions_)
        updates.set(u"permissions"_s, store::Array::from_strings(permissions_->checked_keys()));
    return updates;
}

ResetPasswordDialog::ResetPasswordDialog(const QString &username, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Đặt lại mật khẩu"_s);
    setMinimumWidth(400);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(make_wrapped_label(u"Tài khoản: %1"_s.arg(username), this));

    auto *form = new QFormLayout;
    password_ = add_password_row(form, u"Mật khẩu mới *"_s);
    password_->setObjectName(u"passwordEdit"_s);
    confirmation_ = add_password_row(form, u"Xác nhận *"_s);
    confirmation_->setObjectName(u"confirmationEdit"_s);
    layout->addLayout(form);

    auto *footer = new DialogFooter(CANCEL_TEXT, u"Lưu mật khẩu"_s, DialogFooter::Look::variants);
    // Only cancel is wired by the footer. The confirm button goes to _on_confirm(), so a click on
    // it can't accept the dialog before the checks have run.
    footer->connect_cancel(this);
    connect(footer->confirm_button(), &QPushButton::clicked, this,
            guarded(this, &ResetPasswordDialog::_on_confirm));
    layout->addWidget(footer);
}

QString ResetPasswordDialog::get_password() const
{
    return password_->text();
}

// Each refusal returns before accept(), so the dialog stays open with both fields as typed.
// Nothing is trimmed: "abc" and "abc" followed by a space do not match.
void ResetPasswordDialog::_on_confirm()
{
    const QString password = password_->text();
    if (password != confirmation_->text()) {
        show_warning(this, u"Lỗi"_s, u"Mật khẩu xác nhận không khớp."_s);
        return;
    }
    // validate_password() hands back the text of the refusal, or nothing when the password passes.
    if (const std::optional<QString> refusal = validate_password(password)) {
        show_warning(this, u"Lỗi"_s, *refusal);
        return;
    }
    accept();
}

ChangePasswordDialog::ChangePasswordDialog(AuthService &auth, QWidget *parent)
    : QDialog(parent)
    , auth_(auth)
{
    setWindowTitle(u"Đổi mật khẩu"_s);
    setMinimumWidth(400);
    auto *layout = new QVBoxLayout(this);
    // current_user() is dereferenced without a check, so this dialog may only be built while
    // somebody is signed in.
    layout->addWidget(
        make_wrapped_label(u"Tài khoản: %1"_s.arg(auth.current_user()->text(u"username"_s)), this));

    auto *form = new QFormLayout;
    current_ = add_password_row(form, u"Mật khẩu hiện tại"_s);
    current_->setObjectName(u"currentPasswordEdit"_s);
    password_ = add_password_row(form, u"Mật khẩu mới"_s);
    password_->setObjectName(u"passwordEdit"_s);
    confirmation_ = add_password_row(form, u"Xác nhận mật khẩu mới"_s);
    confirmation_->setObjectName(u"confirmationEdit"_s);
    layout->addLayout(form);

    auto *footer = new DialogFooter(CANCEL_TEXT, u"Đổi mật khẩu"_s, DialogFooter::Look::variants);
    footer->connect_cancel(this);
    connect(footer->confirm_button(), &QPushButton::clicked, this,
            guarded(this, &ChangePasswordDialog::_on_confirm));
    layout->addWidget(footer);
}

// The three fields go to the service unchecked, the confirmation included, so the comparison and
// the password rules are not repeated here. Its message is shown either way; only success closes
// the dialog, and after a refusal the user can correct the fields and try again.
void ChangePasswordDialog::_on_confirm()
{
    const Result result =
        auth_.change_own_password(current_->text(), password_->text(), confirmation_->text());
    if (!result.ok) {
        show_warning(this, u"Lỗi"_s, result.message);
        return;
    }
    show_info(this, u"Thành công"_s, result.message);
    accept();
}

} // namespace vantora

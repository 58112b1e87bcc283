/*
 * Holds two modal forms for an existing center, one for its contact data and one for a new
 * administrator account. Each constructor takes the shared layout and form from
 * build_center_dialog, adds its rows and ends with add_footer. The dialogs save nothing
 * themselves: the caller runs one and, once it is accepted, reads the input through get_data.
 */
#include "views/centers/center_dialogs.h"

#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/styles.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The white dialog both center dialogs share: its layout, with the form already added.
QFormLayout *build_center_dialog(QDialog *dialog, const QString &title)
{
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(520);
    style_dialog(dialog);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    // The form is nested in the vertical layout, which leaves room for widgets above and below it.
    auto *form = new QFormLayout;
    form->setSpacing(12);
    layout->addLayout(form);
    return form;
}

// Appends to the dialog's own layout, so build_center_dialog must have run first, and anything
// added later would land below the buttons.
void add_footer(QDialog *dialog, const QString &confirm_text)
{
    auto *footer =
        new DialogFooter(u"Hủy"_s, confirm_text, DialogFooter::Look::dialog, 140, dialog);
    footer->connect_dialog(dialog);
    dialog->layout()->addWidget(footer);
}

} // namespace

EditCenterDialog::EditCenterDialog(const store::Document &center, QWidget *parent)
    : QDialog(parent)
{
    QFormLayout *form = build_center_dialog(this, u"Sửa thông tin trung tâm"_s);
    // A label row rather than an edit, so the code is visible but has no part in get_data().
    add_label_row(form, u"Mã trung tâm"_s, center.text(u"code"_s), true);
    name_ = add_line_edit_row(form, u"Tên trung tâm *"_s, center.text(u"name"_s));
    name_->setObjectName(u"nameEdit"_s);
    address_ = add_line_edit_row(form, u"Địa chỉ"_s, center.text(u"address"_s));
    address_->setObjectName(u"addressEdit"_s);
    phone_ = add_line_edit_row(form, u"Số điện thoại"_s, center.text(u"phone"_s));
    phone_->setObjectName(u"phoneEdit"_s);
    email_ = add_line_edit_row(form, u"Email"_s, center.text(u"email"_s));
    email_->setObjectName(u"emailEdit"_s);
    add_footer(this, u"Lưu thay đổi"_s);
}

store::Document EditCenterDialog::get_data() const
{
    return {{u"name"_s, name_->text().trimmed()},
            {u"address"_s, address_->text().trimmed()},
            {u"phone"_s, phone_->text().trimmed()},
            {u"email"_s, email_->text().trimmed()}};
}

AddCenterAdminDialog::AddCenterAdminDialog(const QString &center_name, const QString &center_code,
                                           QWidget *parent)
    : QDialog(parent)
{
    QFormLayout *form = build_center_dialog(this, u"Thêm Admin trung tâm"_s);
    // Both values go into one arg call, so a center name that itself contains "%2" is not replaced
    // again.
    auto *notice =
        new QLabel(u"Trung tâm: %1 (%2)\nMỗi trung tâm chỉ có một tài khoản Admin."_s.arg(
                       center_name, center_code),
                   this);
    // Without this the label would guess the format, and a name that looks like markup would be
    // rendered as such.
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    // Position 0 puts the notice above the form already in the layout. The cast holds because
    // build_center_dialog installs a QVBoxLayout.
    qobject_cast<QVBoxLayout *>(layout())->insertWidget(0, notice);

    const AccountRows rows = add_account_rows(form, u"Họ tên admin *"_s);
    full_name_ = rows.full_name;
    username_ = rows.username;
    password_ = rows.password;
    email_ = rows.email;
    add_footer(this, u"Tạo Admin"_s);
}

CenterAdminData AddCenterAdminDialog::get_data() const
{
    // The values follow the member order of CenterAdminData, where email precedes password. All
    // four are strings, so a swapped pair would still compile.
    return {full_name_->text().trimmed(), username_->text().trimmed(), email_->text().trimmed(),
            password_->text()};
}

} // namespace vantora

/*
 * Edits one staff record in a scrolled form and hands the result to a callback given by the
 * caller. The constructor fills the widgets from a StaffRecordData, and get_data() reads them back
 * into a new one. _save() parses, validates and then calls save_, and the dialog is accepted only
 * after all three succeed. The dialog itself stores nothing.
 */
#include "views/staff/staff_record_dialog.h"

#include "services/staff_service.h"
#include "utils/guarded.h"
#include "utils/money.h"
#include "widgets/dialog_body.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/optional_date_edit.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

// The existing flag changes only the title and the caption of the confirm button. The linked
// account's id has no field in the form, so it is kept in user_id_ and put back by get_data();
// without that, saving would lose the link.
StaffRecordDialog::StaffRecordDialog(const models::StaffRecordData &data, bool existing,
                                     const QString &account_name, Save save, QWidget *parent)
    : QDialog(parent)
    , save_(std::move(save))
    , user_id_(data.user_id)
{
    setWindowTitle(existing ? u"Hồ sơ nhân sự"_s : u"Thêm hồ sơ nhân sự"_s);
    setMinimumSize(600, 460);
    size_within_window(this, QSize(660, 860));
    style_dialog(this);
    QVBoxLayout *body = add_scrolled_dialog_body(this, u"staffDialogContent"_s);
    // The layout's parent widget is the scrolled content, which becomes the parent of the groups
    // so that they scroll with it.
    QWidget *content = body->parentWidget();

    QGroupBox *person = make_form_group(u"Nhân viên"_s, 12, content);
    QFormLayout *form = group_form(person);
    full_name_ = add_named_row(form, u"Họ tên *"_s, u"fullNameEdit"_s, data.full_name);
    position_ = add_named_row(form, u"Chức vụ"_s, u"positionEdit"_s, data.position);
    // A label and not a field: the link to an account can be seen here but not changed.
    if (!account_name.isEmpty())
        add_label_row(form, u"Tài khoản"_s, account_name)->setObjectName(u"accountLabel"_s);
    phone_ = add_named_row(form, u"Số điện thoại"_s, u"phoneEdit"_s, data.phone);
    email_ = add_named_row(form, u"Email"_s, u"emailEdit"_s, data.email);
    id_number_ = add_named_row(form, u"Số CMND/CCCD"_s, u"idNumberEdit"_s, data.id_number);
    // setMaxLength() also cuts text already in the field, so it applies to the stored value as
    // well as to typing.
    id_number_->setMaxLength(12);
    date_of_birth_ = add_optional_date_row(form, u"Ngày sinh"_s, u"Có ngày sinh"_s,
                                           u"dateOfBirthEdit"_s, data.date_of_birth);
    address_ = add_named_row(form, u"Địa chỉ"_s, u"addressEdit"_s, data.address);
    body->addWidget(person);

    QGroupBox *work = make_form_group(u"Hợp đồng và lương"_s, 12, content);
    QFormLayout *terms = group_form(work);
    // Today by this computer's clock is used only when the caller gives no start date.
    start_on_ = add_date_row(terms, u"Ngày bắt đầu *"_s, u"startOnEdit"_s,
                             data.start_on.isValid() ? data.start_on : QDate::currentDate());
    end_on_ = add_optional_date_row(terms, u"Ngày nghỉ việc"_s, u"Đã nghỉ việc"_s, u"endOnEdit"_s,
                                    data.end_on);
    contract_ = add_choice_row(terms, u"Loại hợp đồng"_s, u"contractCombo"_s,
                               models::STAFF_CONTRACTS, data.contract);
    // A salary of 0 is shown as a blank field, which lets the placeholder appear; 6000000 is shown
    // as "6.000.000".
    salary_ = new QLineEdit(
        data.base_salary > 0 ? money::group_thousands(data.base_salary) : QString(), content);
    salary_->setObjectName(u"salaryEdit"_s);
    salary_->setPlaceholderText(u"Ví dụ 6.000.000"_s);
    // The caption is a label of its own because its text changes with the contract.
    salary_caption_ = new QLabel(content);
    terms->addRow(salary_caption_, salary_);
    // The handler writes to salary_caption_, so the label must exist before this connection. The
    // choice set when the combo was filled came before it, hence the direct call below for the
    // first caption.
    connect(contract_, &QComboBox::currentIndexChanged, this,
            guarded(this, &StaffRecordDialog::_show_salary_caption));
    _show_salary_caption();
    bank_bin_ = add_named_row(terms, u"Mã ngân hàng (BIN)"_s, u"bankBinEdit"_s, data.bank_bin);
    bank_account_ =
        add_named_row(terms, u"Số tài khoản"_s, u"bankAccountEdit"_s, data.bank_account);
    note_ = add_plain_text_row(terms, u"Ghi chú"_s, 72);
    note_->setObjectName(u"noteEdit"_s);
    note_->setPlainText(data.note);
    body->addWidget(work);
    body->addStretch();

    auto *footer = new DialogFooter(u"Hủy"_s, existing ? u"Lưu"_s : u"Thêm hồ sơ"_s,
                                    DialogFooter::Look::dialog, 160, this);
    footer->set_banded();
    footer->connect_cancel(this);
    // The confirm button runs _save() and does not accept the dialog directly; otherwise a refused
    // record would close the form and lose what was typed.
    connect(footer->confirm_button(), &QPushButton::clicked, this,
            guarded(this, &StaffRecordDialog::_save));
    // Added to the dialog's own layout and not to body, so the buttons stay in view while the form
    // scrolls.
    layout()->addWidget(footer);
    full_name_->setFocus();
}

// Compares the value stored with the item and not its visible text. Every contract other than the
// hourly one is captioned as a monthly salary.
void StaffRecordDialog::_show_salary_caption()
{
    salary_caption_->setText(contract_->currentData().toString() == models::CONTRACT_HOURLY
                                 ? u"Đơn giá một giờ"_s
                                 : u"Lương cơ bản một tháng"_s);
}

// Reads every field as it stands, without checking anything but the salary.
std::optional<models::StaffRecordData> StaffRecordDialog::get_data() const
{
    models::StaffRecordData data;
    data.user_id = user_id_;
    data.full_name = full_name_->text();
    data.position = position_->text();
    data.phone = phone_->text();
    data.email = email_->text();
    data.id_number = id_number_->text();
    data.date_of_birth = date_of_birth_->date();
    data.address = address_->text();
    data.start_on = start_on_->date();
    data.end_on = end_on_->date();
    data.contract = contract_->currentData().toString();
    data.bank_bin = bank_bin_->text();
    data.bank_account = bank_account_->text();
    data.note = note_->toPlainText();
    // A blank salary is accepted and keeps the default of StaffRecordData. Only a text that is
    // present and can't be parsed makes the whole result empty.
    if (salary_->text().trimmed().isEmpty())
        return data;
    const auto salary = money::parse(salary_->text());
    if (!salary)
        return std::nullopt;
    data.base_salary = *salary;
    return data;
}

// Each failed step returns with the dialog still open and the fields untouched, so the user can
// correct them and try again.
void StaffRecordDialog::_save()
{
    const auto data = get_data();
    if (!data) {
        show_warning(this, u"Lỗi"_s, money::invalid_message());
        return;
    }
    // validate() returns the text of a refusal, or nothing when the values are acceptable. It runs
    // before save_, so the callback only sees values that passed it.
    if (const auto refusal = StaffService::validate(*data)) {
        show_warning(this, u"Lỗi"_s, *refusal);
        return;
    }
    // Because accept() waits for a successful result, a caller that gets Accepted knows the record
    // has been saved.
    if (show_result(this, save_(*data)))
        accept();
}

} // namespace vantora

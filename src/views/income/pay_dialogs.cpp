/*
 * Builds the dialogs for setting rates, closing a month and confirming a payment. Each collects
 * its input and hands it to a callback from the caller, so the dialogs do not call the pay service
 * themselves. The rate and closing dialogs accept only when show_result returns true for the
 * callback's result; otherwise they stay open with the typed text in place. The payment dialog
 * leaves this step to its footer.
 */
#include "views/income/pay_dialogs.h"

#include "models/cash_entry.h"
#include "services/cash_book_service.h"
#include "utils/guarded.h"
#include "utils/money.h"
#include "utils/period.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString CANCEL_TEXT = u"Hủy"_s;

// An absent amount gives an empty field, which is different from an amount of 0.
QString money_field_text(const std::optional<std::int64_t> &amount)
{
    return amount ? money::group_thousands(*amount) : QString();
}

} // namespace

// Only an absent rate gets the missing-rate text; a rate of 0 is formatted as money.
QString rate_text(const std::optional<std::int64_t> &rate)
{
    return rate ? money::format(*rate) : u"Chưa có đơn giá"_s;
}

RateDialog::RateDialog(const TeacherRates &rates, Save save, QWidget *parent)
    : QDialog(parent)
    , save_(std::move(save))
{
    setWindowTitle(u"Đơn giá – %1"_s.arg(rates.teacher_name));
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(
        u"Tiền mỗi buổi dạy (đồng). Lớp không có đơn giá riêng dùng đơn giá mặc định; để trống "
        "là chưa có đơn giá."_s,
        this);
    hint->setWordWrap(true);
    hint->setStyleSheet(u"color: #64748B; background: transparent;"_s);
    layout->addWidget(hint);
    auto *form = new QFormLayout;
    QLineEdit *fallback =
        add_line_edit_row(form, u"Mặc định"_s, money_field_text(rates.default_rate));
    fallback->setObjectName(u"defaultRateEdit"_s);
    // The empty class id marks the default rate, and this entry comes first in the list. Each
    // entry also keeps the rate as it was when the dialog opened.
    fields_.append({QString(), rates.default_rate, fallback});
    for (const TeacherRates::ClassRate &klass : rates.classes) {
        QLineEdit *field = add_line_edit_row(form, u"%1 – %2"_s.arg(klass.code, klass.name),
                                             money_field_text(klass.rate));
        field->setObjectName(u"rateEdit_%1"_s.arg(klass.code));
        // An empty class field shows that the default applies, so having no rate of its own is not
        // displayed as 0.
        field->setPlaceholderText(u"Theo mặc định"_s);
        fields_.append({klass.class_id, klass.rate, field});
    }
    layout->addLayout(form);
    auto *footer = new DialogFooter(CANCEL_TEXT, u"Lưu đơn giá"_s, DialogFooter::Look::variants);
    footer->connect_cancel(this);
    connect(footer->confirm_button(), &QPushButton::clicked, this,
            guarded(this, &RateDialog::_on_confirm));
    layout->addWidget(footer);
}

// Returns every field in form order, unchanged and empty ones included, with the text still
// unparsed. If 150000 was shown and the user types 160000, the entry holds the text "160000" and
// the shown value 150000, so the receiver can compare the two.
QList<RateInput> RateDialog::inputs() const
{
    QList<RateInput> inputs;
    for (const RateField &field : fields_)
        inputs.append({field.class_id, field.edit->text(), field.shown});
    return inputs;
}

void RateDialog::_on_confirm()
{
    if (show_result(this, save_(inputs())))
        accept();
}

CloseMonthDialog::CloseMonthDialog(const PayslipRecord &record, Save save, QWidget *parent)
    : QDialog(parent)
    , save_(std::move(save))
{
    setWindowTitle(u"Chốt lương"_s);
    setMinimumWidth(440);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    add_label_row(form, u"Giáo viên"_s, record.teacher_name, true);
    add_label_row(form, u"Tháng"_s, month_label(record.month));
    // Takes the bonus and deduction back out of the total, leaving the pay for lessons: a total of
    // 900,000 with no bonus and a deduction of 100,000 gives 1,000,000.
    const std::int64_t earned = record.total - record.bonus + record.deduction;
    add_label_row(form, u"Buổi dạy"_s,
                  u"%1 buổi – %2"_s.arg(record.lessons).arg(money::format(earned)));
    // The bonus, deduction and note start from the record, so closing a draft again keeps them
    // unless the user edits them.
    bonus_ = add_line_edit_row(form, u"Thưởng"_s, money_field_text(record.bonus));
    bonus_->setObjectName(u"bonusEdit"_s);
    deduction_ = add_line_edit_row(form, u"Khấu trừ"_s, money_field_text(record.deduction));
    deduction_->setObjectName(u"deductionEdit"_s);
    note_ = add_plain_text_row(form, u"Ghi chú"_s, 70);
    note_->setObjectName(u"noteEdit"_s);
    note_->setPlainText(record.note);
    layout->addLayout(form);
    // The warning only informs: the confirm button stays enabled and the month can still be
    // closed.
    if (record.has_missing_rate()) {
        auto *warning = new QLabel(
            u"⚠ Có lớp chưa có đơn giá: các buổi đó đang tính 0 đ. Đặt đơn giá trước khi trả "
            "lương."_s,
            this);
        warning->setWordWrap(true);
        warning->setStyleSheet(u"color: #D97706; background: transparent;"_s);
        layout->addWidget(warning);
    }
    auto *footer = new DialogFooter(CANCEL_TEXT, u"Chốt lương"_s, DialogFooter::Look::variants);
    footer->connect_cancel(this);
    connect(footer->confirm_button(), &QPushButton::clicked, this,
            guarded(this, &CloseMonthDialog::_on_confirm));
    layout->addWidget(footer);
}

void CloseMonthDialog::_on_confirm()
{
    if (show_result(this, save_(bonus_->text(), deduction_->text(), note_->toPlainText())))
        accept();
}

// The teacher form only supplies the caption and the record's fields; the general constructor
// below builds the dialog for any person.
PayDialog::PayDialog(const PayslipRecord &record, Pay pay, QWidget *parent)
    : PayDialog(u"Giáo viên"_s, record.teacher_name, record.month, record.total, std::move(pay),
                parent)
{}

PayDialog::PayDialog(const QString &person_caption, const QString &name, const QString &month,
                     std::int64_t total, Pay pay, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Xác nhận trả lương"_s);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    add_label_row(form, person_caption, name, true);
    add_label_row(form, u"Tháng"_s, month_label(month));
    add_label_row(form, u"Số tiền"_s, money::format(total), true);
    method_ = new QComboBox(this);
    method_->setObjectName(u"payMethodCombo"_s);
    // Each entry shows a label but carries the method's code as its data. The first one, cash, is
    // selected from the start, so a method is always chosen.
    for (const QString &method : {models::METHOD_CASH, models::METHOD_TRANSFER})
        method_->addItem(payment_method_label(method), method);
    form->addRow(u"Hình thức"_s, method_);
    layout->addLayout(form);
    auto *note = new QLabel(u"Phiếu lương đã trả sẽ không thể thay đổi."_s, this);
    note->setStyleSheet(u"color: #D97706; background: transparent;"_s);
    layout->addWidget(note);
    auto *footer = new DialogFooter(CANCEL_TEXT, u"Đã trả lương"_s, DialogFooter::Look::variants);
    // The callback is moved into the footer's handler, as the dialog keeps no member for it. The
    // method is read when the handler runs, so it is the user's latest choice, and its code is
    // passed on instead of the label.
    footer->connect_save(
        this, [this, pay = std::move(pay)] { return pay(method_->currentData().toString()); });
    layout->addWidget(footer);
}

} // namespace vantora

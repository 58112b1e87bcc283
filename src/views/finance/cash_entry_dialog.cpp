/*
 * Provides a form for one cash entry and a prompt for the reason an entry is voided, each handing
 * its values to a callback from the caller. In the entry form, input() gathers the fields as
 * typed, and _on_confirm() adds an id, calls save_ and closes the dialog on success. The last
 * attempt is remembered in tried_, so confirming the same values again sends the same id.
 */
#include "views/finance/cash_entry_dialog.h"

#include "models/base.h"
#include "models/cash_entry.h"
#include "services/server_time.h"
#include "utils/guarded.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

CashEntryDialog::CashEntryDialog(const QString &kind, Save save, QWidget *parent)
    : QDialog(parent)
    , kind_(kind)
    , save_(std::move(save))
{
    // Any kind other than CASH_INCOME gets the wording for an expense.
    const bool income = kind == models::CASH_INCOME;
    setWindowTitle(income ? u"Thêm khoản thu"_s : u"Thêm khoản chi"_s);
    setMinimumWidth(440);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    category_ = new QComboBox(this);
    category_->setObjectName(u"categoryCombo"_s);
    category_->addItems(models::manual_categories(kind));
    form->addRow(u"Danh mục *"_s, category_);
    amount_ = add_line_edit_row(form, u"Số tiền (đ) *"_s);
    amount_->setObjectName(u"amountEdit"_s);
    amount_->setPlaceholderText(u"1.500.000"_s);
    date_ = new QDateEdit(server_today(), this);
    date_->setObjectName(u"entryDateEdit"_s);
    date_->setDisplayFormat(u"dd/MM/yyyy"_s);
    date_->setCalendarPopup(true);
    date_->setMaximumDate(server_today());
    form->addRow(u"Ngày *"_s, date_);
    method_ = new QComboBox(this);
    method_->setObjectName(u"methodCombo"_s);
    // The label is for the user; input() reads the method stored as item data.
    for (const QString &method : {models::METHOD_CASH, models::METHOD_TRANSFER})
        method_->addItem(payment_method_label(method), method);
    form->addRow(u"Hình thức"_s, method_);
    description_ = add_plain_text_row(form, u"Nội dung"_s, 70);
    description_->setObjectName(u"descriptionEdit"_s);
    layout->addLayout(form);
    auto *footer = new DialogFooter(u"Hủy"_s, income ? u"Thêm khoản thu"_s : u"Thêm khoản chi"_s,
                                    DialogFooter::Look::variants);
    footer->connect_cancel(this);
    connect(footer->confirm_button(), &QPushButton::clicked, this,
            guarded(this, &CashEntryDialog::_on_confirm));
    layout->addWidget(footer);
}

CashEntryInput CashEntryDialog::input() const
{
    // Values are positional, so their order must follow the members of CashEntryInput. No id is
    // given here.
    return {kind_,         category_->currentText(),    amount_->text(),
            date_->date(), description_->toPlainText(), method_->currentData().toString()};
}

void CashEntryDialog::_on_confirm()
{
    CashEntryInput typed = input();
    // Copying the old id first keeps it from making the comparison below fail. First attempt: new
    // id A. Same values after a refusal: A again. Amount changed: new id B.
    typed.id = tried_.id;
    if (tried_.id.isEmpty() || !(typed == tried_))
        typed.id = models::new_id().to_hex();
    // Stored before saving, so a failed attempt is remembered too and its id can be reused.
    tried_ = typed;
    if (show_result(this, save_(typed)))
        accept();
}

VoidReasonDialog::VoidReasonDialog(const QString &what, Void void_entry, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Hủy khoản thu chi"_s);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(what, this);
    label->setWordWrap(true);
    // Shown literally, so a character such as < in the text is not read as markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto *form = new QFormLayout;
    reason_ = add_line_edit_row(form, u"Lý do hủy *"_s);
    reason_->setObjectName(u"voidReasonEdit"_s);
    layout->addLayout(form);
    auto *footer = new DialogFooter(u"Không"_s, u"Hủy khoản này"_s, DialogFooter::Look::variants);
    // reason() runs when the user confirms, not now, so the callback gets the text as it then
    // stands, untrimmed and possibly empty.
    footer->connect_save(
        this, [this, void_entry = std::move(void_entry)] { return void_entry(reason()); });
    layout->addWidget(footer);
}

QString VoidReasonDialog::reason() const
{
    return reason_->text();
}

} // namespace vantora

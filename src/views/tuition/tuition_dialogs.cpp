/*
 * Holds the dialogs for collecting tuition, changing one bill and cancelling a receipt.
 * CollectDialog searches for a student, loads the open bills into open_ with one table row for
 * each, and turns the ticked rows into one receipt; row numbers and positions in open_ have to
 * agree throughout. It keeps the last attempt in tried_, so that a payment with an unclear outcome
 * can be sent again under the same id. BillDialog and VoidReceiptDialog store nothing themselves
 * and pass what was typed to callbacks from their caller.
 */
#include "views/tuition/tuition_dialogs.h"

#include "models/base.h"
#include "models/tuition_bill.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "utils/money.h"
#include "widgets/data_table.h"
#include "widgets/dialog_footer.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString CANCEL_TEXT = u"Hủy"_s;

// The order has to match the headers given to bills_. PAY holds a checkable item and AMOUNT a line
// edit as cell widget, so the two are read in different ways.
enum BillColumn { PAY, CLASS, MONTH, DUE, PAID, LEFT, AMOUNT };

// Starts with the digits grouped; whoever reads the field has to go through money::parse, not a
// plain number conversion.
QLineEdit *money_edit(std::int64_t amount, QWidget *parent)
{
    auto *edit = new QLineEdit(money::group_thousands(amount), parent);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

} // namespace

CollectDialog::CollectDialog(TuitionService &service, const Actor &actor, QWidget *parent)
    : QDialog(parent)
    , service_(service)
    , actor_(actor)
{
    setWindowTitle(u"Thu học phí"_s);
    setObjectName(u"collectDialog"_s);
    setMinimumSize(760, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);

    auto *search_row = new QHBoxLayout();
    search_ = new QLineEdit(this);
    search_->setObjectName(u"studentSearchEdit"_s);
    search_->setPlaceholderText(u"Tìm học sinh theo tên, mã, số điện thoại..."_s);
    search_row->addWidget(search_, 1);
    auto *find = new QPushButton(u"Tìm"_s, this);
    find->setObjectName(u"studentSearchButton"_s);
    style_button(find, u"outline"_s);
    search_row->addWidget(find);
    layout->addLayout(search_row);
    connect(search_, &QLineEdit::returnPressed, this, guarded(this, &CollectDialog::_search));
    connect(find, &QPushButton::clicked, this, guarded([this] { _search(); }));

    students_ = new QListWidget(this);
    students_->setObjectName(u"studentResults"_s);
    students_->setMaximumHeight(120);
    layout->addWidget(students_);
    connect(students_, &QListWidget::itemClicked, this,
            guarded(this, &CollectDialog::_student_clicked));

    student_label_ = new QLabel(u"Chưa chọn học sinh."_s, this);
    student_label_->setObjectName(u"chosenStudentLabel"_s);
    // Plain text, so characters in a name that look like markup are shown as they are.
    student_label_->setTextFormat(Qt::PlainText);
    student_label_->setStyleSheet(u"font-weight: 600; background: transparent;"_s);
    layout->addWidget(student_label_);

    bills_ = make_data_table(
        {u"Thu"_s, u"Lớp"_s, u"Tháng"_s, u"Phải nộp"_s, u"Đã thu"_s, u"Còn nợ"_s, u"Số tiền thu"_s},
        CLASS, u"openBillsTable"_s, this);
    // Stops editing of the text cells. The check boxes still react to clicks, and the amounts are
    // widgets of their own.
    bills_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tall enough for the amount fields.
    bills_->verticalHeader()->setDefaultSectionSize(46);
    // Ticking a bill on or off changes the total.
    connect(bills_, &QTableWidget::itemChanged, this, guarded([this] { _update_total(); }));
    layout->addWidget(bills_, 1);

    total_ = new QLabel(this);
    total_->setObjectName(u"collectTotalLabel"_s);
    total_->setAlignment(Qt::AlignRight);
    total_->setStyleSheet(u"font-size: 15px; font-weight: 700; background: transparent;"_s);
    layout->addWidget(total_);

    auto *form = new QFormLayout();
    method_ = new QComboBox(this);
    method_->setObjectName(u"methodCombo"_s);
    // The item's value is the method code that goes into the receipt; the label is for display.
    method_->addItem(TuitionService::method_label(models::PAYMENT_CASH), models::PAYMENT_CASH);
    method_->addItem(TuitionService::method_label(models::PAYMENT_TRANSFER),
                     models::PAYMENT_TRANSFER);
    form->addRow(u"Hình thức"_s, method_);
    payer_ = new QLineEdit(this);
    payer_->setObjectName(u"payerEdit"_s);
    // The dialog does not fill in this default: a payer left blank is sent blank.
    payer_->setPlaceholderText(u"Mặc định: tên học sinh"_s);
    form->addRow(u"Người nộp"_s, payer_);
    note_ = new QLineEdit(this);
    note_->setObjectName(u"collectNoteEdit"_s);
    form->addRow(u"Ghi chú"_s, note_);
    layout->addLayout(form);

    auto *footer = new DialogFooter(CANCEL_TEXT, u"Thu tiền"_s, DialogFooter::Look::variants);
    footer->connect_cancel(this);
    footer->confirm_button()->setObjectName(u"collectButton"_s);
    // Enter in the search field searches; it must never collect.
    footer->confirm_button()->setDefault(false);
    // Clearing the default flag is not enough, because push buttons in a dialog are auto-default
    // and Enter could still click one.
    footer->confirm_button()->setAutoDefault(false);
    find->setAutoDefault(false);
    connect(footer->confirm_button(), &QPushButton::clicked, this, guarded([this] { _collect(); }));
    layout->addWidget(footer);
    // Shows a total of zero before a student is chosen.
    _update_total();
    search_->setFocus();
}

void CollectDialog::_student_clicked(QListWidgetItem *item)
{
    choose_student(item->data(Qt::UserRole).toString());
}

// Replaces the list of hits only. The chosen student and the bills in the table stay until another
// student is chosen.
void CollectDialog::_search()
{
    students_->clear();
    for (const store::Document &student : service_.search_students(search_->text(), actor_)) {
        auto *item = new QListWidgetItem(
            u"%1 – %2%3"_s.arg(student.text(u"code"_s), student.text(u"full_name"_s),
                               student.text(u"parent_phone"_s).isEmpty()
                                   ? QString()
                                   : u" (PH: %1)"_s.arg(student.text(u"parent_phone"_s))));
        // The id and the bare name travel with the item, since its text also holds the code and
        // perhaps the parent's phone.
        item->setData(Qt::UserRole, id_text(student.get(u"_id"_s)));
        item->setData(Qt::UserRole + 1, student.text(u"full_name"_s));
        students_->addItem(item);
    }
    // The message is an item without an id, so clicking it makes choose_student return at once.
    // Testing for zero first also keeps it from being taken for a single hit, which is chosen
    // without a click.
    if (students_->count() == 0)
        students_->addItem(u"Không tìm thấy học sinh."_s);
    else if (students_->count() == 1)
        choose_student(students_->item(0)->data(Qt::UserRole).toString());
}

void CollectDialog::choose_student(const QString &student_id)
{
    if (student_id.isEmpty())
        return;
    // Loaded before anything is changed: on a failure the previous student, bills and table stay
    // together as they were.
    const auto open = service_.get_open_bills(student_id, actor_);
    if (!open.ok) {
        show_result(this, open);
        return;
    }
    // The id, the bills and the table rows change together. _collect finds a bill by its row
    // number, so the rows must keep the order of open_.
    student_id_ = student_id;
    open_ = *open.value;
    QString name;
    for (int i = 0; i < students_->count(); ++i)
        if (students_->item(i)->data(Qt::UserRole).toString() == student_id)
            name = students_->item(i)->data(Qt::UserRole + 1).toString();
    student_label_->setText(open_.empty() ? u"%1: không còn nợ học phí."_s.arg(name)
                                          : u"Học sinh: %1"_s.arg(name));
    bills_->setRowCount(0);
    bills_->setRowCount(int(open_.size()));
    for (int row = 0; row < bills_->rowCount(); ++row) {
        const OpenBill &bill = open_[std::size_t(row)];
        auto *pay = new QTableWidgetItem();
        // Leaves out the editable and selectable flags, so the cell can only be ticked.
        pay->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        pay->setCheckState(Qt::Checked);
        bills_->setItem(row, PAY, pay);
        bills_->setItem(row, CLASS, make_table_item(bill.class_code));
        bills_->setItem(row, MONTH,
                        make_table_item(models::month_label(bill.bill.text(u"month"_s))));
        bills_->setItem(row, DUE, make_table_item(money::format(bill.due)));
        bills_->setItem(row, PAID, make_table_item(money::format(bill.paid)));
        bills_->setItem(row, LEFT, make_table_item(money::format(bill.left), DANGER_COLOR));
        // Starts at the full amount left, so an untouched row settles its bill; typing less
        // collects a part.
        auto *amount = money_edit(bill.left, bills_);
        amount->setObjectName(u"amountEdit%1"_s.arg(row));
        // Inside a table cell the form fields' padding would hide the digits.
        amount->setStyleSheet(u"QLineEdit { padding: 2px 8px; min-height: 0px; }"_s);
        // Connected after the first text is set, so filling the field does not recount the total.
        connect(amount, &QLineEdit::textChanged, this, guarded([this] { _update_total(); }));
        bills_->setCellWidget(row, AMOUNT, amount);
    }
    fit_columns_to_contents(bills_, {PAY, MONTH, DUE, PAID, LEFT});
    bills_->setColumnWidth(AMOUNT, 150);
    // Counts once more now that the rows are complete, and brings the total to zero when no bill
    // is open.
    _update_total();
}

// Adds up the ticked rows as a preview while the user types. An amount that money::parse rejects
// counts as 0: with 500000 in one ticked row and unreadable text in another, the total is 500000.
// _collect is stricter and stops at such a text.
void CollectDialog::_update_total()
{
    std::int64_t total = 0;
    for (int row = 0; row < bills_->rowCount(); ++row) {
        const QTableWidgetItem *pay = bills_->item(row, PAY);
        const auto *edit = qobject_cast<QLineEdit *>(bills_->cellWidget(row, AMOUNT));
        // Rows being filled have no amount yet.
        if (pay && edit && pay->checkState() == Qt::Checked)
            total += money::parse(edit->text()).value_or(0);
    }
    total_->setText(u"Tổng thu: %1"_s.arg(money::format(total)));
}

// Builds the receipt from the table, gives it an id and sends it. Unticked rows and rows with an
// empty amount are left out, while an unreadable amount ends the attempt before tried_ is touched
// or the service is called.
void CollectDialog::_collect()
{
    if (student_id_.isEmpty()) {
        show_warning(this, u"Lỗi"_s, u"Chưa chọn học sinh."_s);
        return;
    }
    models::ReceiptData data;
    data.student_id = student_id_;
    data.method = method_->currentData().toString();
    data.payer_name = payer_->text();
    data.note = note_->text();
    for (int row = 0; row < bills_->rowCount(); ++row) {
        if (bills_->item(row, PAY)->checkState() != Qt::Checked)
            continue;
        const auto *edit = qobject_cast<QLineEdit *>(bills_->cellWidget(row, AMOUNT));
        // Has to come before parsing, so that an emptied field means nothing is paid on this bill
        // instead of being reported as invalid.
        if (edit->text().trimmed().isEmpty())
            continue;
        const auto amount = money::parse(edit->text());
        if (!amount) {
            show_warning(this, u"Lỗi"_s, money::invalid_message());
            return;
        }
        // The row number picks the bill from open_, whose id goes into the line.
        data.lines.append({id_text(open_[std::size_t(row)].bill.get(u"_id"_s)), *amount});
    }
    // The previous id is put in first so that the comparison sees only differences in the payment
    // itself. The first press has no earlier id and gets a new one, say A. Pressed again unchanged
    // after a doubtful answer, the data equals tried_ and is sent as A again; with another amount
    // it differs and gets a new id B.
    data.id = tried_.id;
    if (tried_.id.isEmpty() || !(data == tried_))
        data.id = models::new_id().to_hex();
    // Remembered before the call, so the id is still known if collect ends without a usable
    // answer.
    tried_ = data;
    const auto result = service_.collect(data, actor_);
    if (!result.ok) {
        show_result(this, result);
        // A receipt in doubt: the payment stays as typed, to be tried again under its id.
        if (result.value)
            return;
        // Answered: what is tried next is a collection of its own, and what is left may have
        // changed (another installation collected meanwhile).
        tried_ = {};
        // Reloads the bills, which ticks each row again and sets the amounts to what is left now.
        // Method, payer and note keep what was typed.
        choose_student(student_id_);
        return;
    }
    // Set before the dialog closes, so the receipt is there when the caller continues after
    // exec().
    receipt_ = result.value;
    accept();
}

// Keeps the revision of the bill as it was when the dialog opened; change() sends it back with the
// new values. save_month may be empty, and the dialog then offers no choice for the whole month.
BillDialog::BillDialog(const BillRow &row, Save save, SaveMonth save_month, QWidget *parent)
    : QDialog(parent)
    , revision_(TuitionService::bill_revision(row.bill))
    , save_(std::move(save))
    , save_month_(std::move(save_month))
{
    setWindowTitle(u"Sửa phiếu học phí"_s);
    setObjectName(u"billDialog"_s);
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    auto *title =
        new QLabel(u"%1 – lớp %2 tháng %3"_s.arg(row.student_name, row.class_code,
                                                 models::month_label(row.bill.text(u"month"_s))),
                   this);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(u"font-weight: 600; background: transparent;"_s);
    layout->addWidget(title);
    auto *form = new QFormLayout();
    amount_ = money_edit(row.bill.get(u"amount"_s).as_int64(), this);
    amount_->setObjectName(u"billAmountEdit"_s);
    form->addRow(u"Học phí"_s, amount_);
    discount_ = money_edit(row.bill.get(u"discount"_s).as_int64(), this);
    discount_->setObjectName(u"billDiscountEdit"_s);
    discount_->setPlaceholderText(u"200.000 hoặc 10%"_s);
    form->addRow(u"Giảm trừ (đ hoặc %)"_s, discount_);
    reason_ = new QLineEdit(row.bill.text(u"discount_reason"_s), this);
    reason_->setObjectName(u"discountReasonEdit"_s);
    form->addRow(u"Lý do giảm"_s, reason_);
    note_ = new QLineEdit(row.bill.text(u"note"_s), this);
    note_->setObjectName(u"billNoteEdit"_s);
    form->addRow(u"Ghi chú"_s, note_);
    layout->addLayout(form);
    // Tests whether a callback was given. Without one the check box is not created, which is why
    // _save tests the pointer before it reads the state.
    if (save_month_) {
        whole_month_ = new QCheckBox(
            u"Giảm trừ cho mọi phiếu của học sinh trong tháng (anh chị em, học bổng)"_s, this);
        whole_month_->setObjectName(u"wholeMonthCheck"_s);
        // The month's bills take the discount and its reason only: this bill's amount and note
        // stay as they are.
        connect(whole_month_, &QCheckBox::toggled, this, [this](bool all) {
            // Disabling keeps the typed text, so clearing the box brings both fields back
            // unchanged.
            amount_->setEnabled(!all);
            note_->setEnabled(!all);
        });
        layout->addWidget(whole_month_);
    }
    auto *footer = new DialogFooter(CANCEL_TEXT, u"Lưu"_s, DialogFooter::Look::variants);
    footer->connect_save(this, [this] { return _save(); });
    layout->addWidget(footer);
}

// Chooses between the callback for the month and the one for this bill. The Result goes to the
// footer, either from the callback or as a failure made here.
Result BillDialog::_save()
{
    // For the month the discount goes out as typed, because a percentage cannot be worked out
    // here: 10% is a different sum on bills of different amounts. The amount field is not checked
    // on this path.
    if (whole_month_ && whole_month_->isChecked())
        return save_month_(discount_->text(), reason_->text());
    // change() gives nullopt for a bad amount and for a bad discount alike. Checking the amount
    // first leaves the discount as the one reason for an empty result below, so each mistake gets
    // its own message.
    if (!money::parse(amount_->text()))
        return Result::failure(money::invalid_message());
    const auto typed = change();
    return typed ? save_(*typed) : Result::failure(money::invalid_discount_message());
}

// Reads the fields without changing anything and gives nullopt when the amount or the discount
// cannot be read.
std::optional<TuitionService::BillChange> BillDialog::change() const
{
    const auto amount = money::parse(amount_->text());
    if (!amount)
        return std::nullopt;
    // Needs the parsed amount, since the discount may be a percentage: 10% typed beside 500000 is
    // taken against that amount.
    const auto discount = money::parse_discount(discount_->text(), *amount);
    if (!discount)
        return std::nullopt;
    return TuitionService::BillChange{*amount, *discount, reason_->text(), note_->text(),
                                      revision_};
}

VoidReceiptDialog::VoidReceiptDialog(const QString &number, Void void_receipt, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Hủy phiếu thu"_s);
    setObjectName(u"voidReceiptDialog"_s);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    auto *label = new QLabel(u"Hủy phiếu thu %1. Lý do hủy *"_s.arg(number), this);
    label->setStyleSheet(u"background: transparent;"_s);
    layout->addWidget(label);
    reason_ = new QPlainTextEdit(this);
    reason_->setObjectName(u"voidReasonEdit"_s);
    reason_->setMaximumHeight(90);
    layout->addWidget(reason_);
    auto *footer = new DialogFooter(u"Đóng"_s, u"Hủy phiếu thu"_s, DialogFooter::Look::variants);
    // The callback moves into the footer's handler, so the dialog needs no member for it. The
    // reason is read when the button is used, not when the dialog is built.
    footer->connect_save(
        this, [this, void_receipt = std::move(void_receipt)] { return void_receipt(reason()); });
    footer->confirm_button()->setObjectName(u"confirmVoidButton"_s);
    layout->addWidget(footer);
    reason_->setFocus();
}

// Gives the text as typed, without trimming; an empty reason reaches the callback too, which
// decides about it.
QString VoidReceiptDialog::reason() const
{
    return reason_->toPlainText();
}

} // namespace vantora

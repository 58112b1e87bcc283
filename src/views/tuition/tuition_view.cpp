/*
 * Shows one month's tuition bills and receipts, plus the debts of all months, in three paged tabs,
 * and starts the work done on them. refresh() reads either the month or the debts, depending on
 * the open tab. The load methods keep the whole result in bill_rows_, receipt_rows_ or debt_rows_,
 * and the fill methods draw one page of it, so turning a page reads nothing from the service.
 * Actions take the month, class and signed-in actor at the moment they run, and those that change
 * bills or receipts end in refresh() once they succeed. Print actions build a PrintJob, or return
 * nullopt when there is nothing to print.
 */
#include "views/tuition/tuition_view.h"

#include "services/message_service.h"
#include "views/messages/send_messages.h"

#include "documents/print_records.h"
#include "models/tuition_bill.h"
#include "services/auth_service.h"
#include "services/bank_account_service.h"
#include "services/server_time.h"
#include "utils/clock.h"
#include "utils/export_name.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "utils/money.h"
#include "views/tuition/bank_account_dialog.h"
#include "views/tuition/tuition_dialogs.h"
#include "widgets/action_cell.h"
#include "widgets/column_fit.h"
#include "widgets/data_table.h"
#include "widgets/file_chooser.h"
#include "widgets/filter_row.h"
#include "widgets/message_box.h"
#include "widgets/pager.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// A line of figures with what the read left out (records another tool wrote) after it.
QString with_note(const QString &figures, const QString &note)
{
    // An empty note adds no separator, so the line never ends in a dangling dot.
    return note.isEmpty() ? figures : figures + u"   ·   "_s + note;
}

// The order must match the headings given to make_data_table in the constructor, because these
// values are used directly as column indexes. The same holds for the two column enums below: a
// column added in one place has to be added at the same position in the other.
enum BillColumn {
    B_CODE,
    B_STUDENT,
    B_CLASS,
    B_AMOUNT,
    B_DISCOUNT,
    B_PAID,
    B_LEFT,
    B_STATE,
    B_ACTIONS
};
enum ReceiptColumn {
    R_NUMBER,
    R_TIME,
    R_STUDENT,
    R_TOTAL,
    R_METHOD,
    R_COLLECTOR,
    R_STATE,
    R_ACTIONS
};
enum DebtColumn { D_CODE, D_STUDENT, D_PARENT, D_PHONE, D_MONTHS, D_TOTAL };
// These values are compared with the tab widget's current index, so they must follow the order of
// the addTab calls.
enum Tab { BILLS_TAB, RECEIPTS_TAB, DEBTS_TAB };

// Picks the colour of a bill's state by its exact wording. A state that matches none of the tests,
// including one that was merely reworded in the service, falls through to the danger colour.
QString state_color(const QString &state)
{
    if (state == u"Đã thu"_s)
        return SUCCESS_COLOR;
    if (state == u"Thu một phần"_s || state == u"Đang thu ở máy khác"_s || state == u"Đang ghi"_s)
        return WARNING_COLOR;
    if (state == u"Đã hủy"_s)
        return TEXT_MUTED;
    return DANGER_COLOR;
}

// A tab holding the table with its pager below, on the right, and a line above it if given.
QWidget *paged_tab(QTableWidget *table, Pager *pager, QWidget *parent, QLabel *above = nullptr)
{
    // Adding the table, pager and label to this layout makes the new tab their parent, whatever
    // parent they were created with, so they live and die with the tab.
    auto *tab = new QWidget(parent);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 8, 0, 0);
    if (above)
        layout->addWidget(above);
    layout->addWidget(table, 1);
    layout->addWidget(pager, 0, Qt::AlignRight);
    return tab;
}

// The rows of a page of the list: from, to (excluded).
std::pair<int, int> page_rows(std::size_t total, int page)
{
    // Pages count from 1. Both ends are capped at the total, so a page past the end comes out
    // empty rather than out of range. If PAGE_SIZE were 50, 120 rows would give {100, 120} for
    // page 3 and {120, 120} for page 4.
    const int first = std::min(int(total), (page - 1) * TuitionView::PAGE_SIZE);
    return {first, std::min(int(total), first + TuitionView::PAGE_SIZE)};
}

// Right alignment puts the digits of the amounts under each other, so sizes compare at a glance.
QTableWidgetItem *money_item(std::int64_t amount, const QString &color = {})
{
    QTableWidgetItem *item = make_table_item(money::format(amount), color);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// Builds the widgets and their connections but reads no bills, receipts or debts: the tables stay
// empty until refresh() runs.
TuitionView::TuitionView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();

    auto *toolbar = new ToolbarCard(u"Quản lý học phí"_s,
                                    u"Phiếu học phí theo tháng, phiếu thu và công nợ."_s, this);
    bank_account_button_ =
        toolbar->add_button(u"Tài khoản nhận tiền"_s, u"bankAccountButton"_s, u"outline"_s, 170);
    connect(bank_account_button_, &QPushButton::clicked, this,
            guarded([this] { _open_bank_account(); }));
    QPushButton *export_button =
        toolbar->add_button(u"Xuất Excel"_s, u"exportTuitionButton"_s, u"outline"_s, 120);
    connect(export_button, &QPushButton::clicked, this, guarded([this] { _export(); }));
    QPushButton *make_button =
        toolbar->add_button(u"Lập học phí tháng"_s, u"makeMonthButton"_s, u"outline"_s, 170);
    connect(make_button, &QPushButton::clicked, this, guarded([this] { _make_month(); }));
    QPushButton *collect_button =
        toolbar->add_button(u"+  Thu học phí"_s, u"collectTuitionButton"_s, u"primary"_s, 160);
    connect(collect_button, &QPushButton::clicked, this,
            guarded([this] { open_collect_dialog(); }));
    layout->addWidget(toolbar);

    auto *filters = new QWidget(this);
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Starts on the server's current day, not this computer's, so a wrong local clock does not
    // open the wrong month.
    month_edit_ = new QDateEdit(server_today(), filters);
    month_edit_->setObjectName(u"monthEdit"_s);
    month_edit_->setDisplayFormat(u"MM/yyyy"_s);
    month_edit_->setCalendarPopup(false);
    month_edit_->setMinimumWidth(140);
    add_captioned(filters, row, u"Tháng"_s, month_edit_);
    class_filter_ = add_filter_combo(filters, row, u"Lớp"_s, u"tuitionClassFilter"_s, 200);
    row->addStretch();
    // The notices of the class chosen, or of the whole month; every receipt of the month.
    auto *notices = new QPushButton(u"In thông báo"_s, filters);
    notices->setObjectName(u"printNoticesButton"_s);
    notices->setToolTip(u"Thông báo học phí tháng đang chọn cho mọi học sinh còn nợ của lớp "
                        u"đang chọn (hoặc của cả trung tâm), mỗi học sinh một trang."_s);
    style_outline_button(notices, 130);
    // The job is made when the menu asks for it, so it uses the month and class chosen at that
    // time, not those chosen when the page was built.
    attach_print_menu(notices, [this] {
        return _notice_job(notices_.month_notices(month(), class_filter_->currentData().toString(),
                                                  auth_.current_actor()));
    });
    row->addWidget(notices);
    // The same notices to the families by e-mail (the PDF with its QR code) or text message.
    auto *send_notices = new QPushButton(u"Gửi thông báo"_s, filters);
    send_notices->setObjectName(u"sendNoticesButton"_s);
    style_outline_button(send_notices, 130);
    connect(send_notices, &QPushButton::clicked, this, guarded([this] {
                queue_and_offer_sending(this, auth_, u"Gửi thông báo"_s, [this](const QString &channel) {
                    return MessageService().queue_tuition_notices(
                        month(), class_filter_->currentData().toString(), channel,
                        auth_.current_actor());
                });
            }));
    row->addWidget(send_notices);
    auto *remind = new QPushButton(u"Nhắc nợ"_s, filters);
    remind->setObjectName(u"remindDebtsButton"_s);
    remind->setToolTip(u"Nhắc mọi phụ huynh còn nợ học phí của lớp đang chọn (hoặc cả trung tâm)."_s);
    style_outline_button(remind, 100);
    // No month is passed here: the reminders depend on the class alone, like the debts tab, while
    // the notices above are for the chosen month.
    connect(remind, &QPushButton::clicked, this, guarded([this] {
                queue_and_offer_sending(this, auth_, u"Nhắc nợ"_s, [this](const QString &channel) {
                    return MessageService().queue_debt_reminders(
                        class_filter_->currentData().toString(), channel, auth_.current_actor());
                });
            }));
    row->addWidget(remind);
    auto *receipts = new QPushButton(u"In tất cả phiếu thu"_s, filters);
    receipts->setObjectName(u"printMonthReceiptsButton"_s);
    style_outline_button(receipts, 170);
    // The class filter plays no part in this job; it covers the receipts of the whole month.
    attach_print_menu(receipts, [this] { return _month_receipts_job(); });
    row->addWidget(receipts);
    layout->addWidget(filters);
    // A line of its own: beside the filters it would not fit the narrowest window.
    totals_ = new QLabel(this);
    totals_->setObjectName(u"tuitionTotals"_s);
    totals_->setStyleSheet(
        u"color: %1; font-weight: 600; background: transparent;"_s.arg(TEXT_PRIMARY));
    layout->addWidget(totals_);
    // A new month or class gives different lists, so the old page numbers mean nothing and each
    // list starts again from its first page.
    connect(month_edit_, &QDateEdit::dateChanged, this, guarded([this] { _show_first_pages(); }));
    // activated is emitted for a choice made by the user, not for setCurrentIndex, so rebuilding
    // the combo during a load does not start another load.
    connect(class_filter_, &QComboBox::activated, this, guarded([this] { _show_first_pages(); }));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(u"tuitionTabs"_s);
    bills_table_ =
        make_data_table({u"Mã HS"_s, u"Học sinh"_s, u"Lớp"_s, u"Học phí"_s, u"Giảm trừ"_s,
                         u"Đã thu"_s, u"Còn nợ"_s, u"Trạng thái"_s, u"Thao tác"_s},
                        B_STUDENT, u"billsTable"_s, tabs_);
    // At the window's minimum the names wrap rather than push the buttons out of view.
    bills_columns_ =
        new ColumnFit(bills_table_, {B_CODE, B_CLASS, B_AMOUNT, B_DISCOUNT, B_PAID, B_LEFT},
                      {B_STUDENT, B_STATE});
    bills_pager_ = new Pager(tabs_);
    bills_pager_->setObjectName(u"billsPager"_s);
    connect(bills_pager_, &Pager::page_requested, this, guarded(this, &TuitionView::_fill_bills));
    tabs_->addTab(paged_tab(bills_table_, bills_pager_, tabs_), u"Phiếu học phí"_s);
    receipts_table_ =
        make_data_table({u"Số phiếu"_s, u"Thời gian"_s, u"Học sinh"_s, u"Số tiền"_s, u"Hình thức"_s,
                         u"Người thu"_s, u"Trạng thái"_s, u"Thao tác"_s},
                        R_STUDENT, u"receiptsTable"_s, tabs_);
    // The actions column is in neither list; its width is set from its buttons when a page is
    // filled.
    receipts_columns_ = new ColumnFit(
        receipts_table_, {R_NUMBER, R_TIME, R_TOTAL, R_METHOD, R_STATE}, {R_STUDENT, R_COLLECTOR});
    receipts_pager_ = new Pager(tabs_);
    receipts_pager_->setObjectName(u"receiptsPager"_s);
    connect(receipts_pager_, &Pager::page_requested, this,
            guarded(this, &TuitionView::_fill_receipts));
    tabs_->addTab(paged_tab(receipts_table_, receipts_pager_, tabs_), u"Phiếu thu"_s);
    debts_table_ = make_data_table({u"Mã HS"_s, u"Học sinh"_s, u"Phụ huynh"_s, u"SĐT phụ huynh"_s,
                                    u"Các tháng nợ"_s, u"Tổng nợ"_s},
                                   D_MONTHS, u"debtsTable"_s, tabs_);
    debts_columns_ =
        new ColumnFit(debts_table_, {D_CODE, D_PHONE, D_TOTAL}, {D_MONTHS, D_STUDENT, D_PARENT});
    debts_pager_ = new Pager(tabs_);
    debts_pager_->setObjectName(u"debtsPager"_s);
    connect(debts_pager_, &Pager::page_requested, this, guarded(this, &TuitionView::_fill_debts));
    debts_total_ = new QLabel(tabs_);
    debts_total_->setObjectName(u"debtsTotal"_s);
    debts_total_->setStyleSheet(u"font-weight: 600; background: transparent;"_s);
    // Clear of the tab's frame, as the month's totals stand clear of the page's edge.
    debts_total_->setContentsMargins(6, 0, 0, 2);
    tabs_->addTab(paged_tab(debts_table_, debts_pager_, tabs_, debts_total_), u"Công nợ"_s);
    // The row numbers of these lists say nothing; their width goes to the columns.
    for (QTableWidget *table : {bills_table_, receipts_table_, debts_table_})
        table->verticalHeader()->hide();
    // Connected after the tabs are added: QTabWidget emits currentChanged when the first tab goes
    // in, and the handler would then run before the other tables and pagers exist.
    connect(tabs_, &QTabWidget::currentChanged, this, guarded(this, &TuitionView::_tab_changed));
    layout->addWidget(tabs_, 1);
}

// The editor shows only month and year but still holds a full date, from which the key is made.
QString TuitionView::month() const
{
    return models::month_key(month_edit_->date());
}

void TuitionView::_show_first_pages()
{
    // This must come before refresh(), because the load methods read the pager's current page in
    // order to keep it. All three are reset although refresh() loads just one kind of list; the
    // others then open on page 1 when their tab is next loaded. The page count of 1 is provisional
    // and is replaced by the fill methods.
    bills_pager_->set_page(1, 1);
    receipts_pager_->set_page(1, 1);
    debts_pager_->set_page(1, 1);
    refresh();
}

void TuitionView::refresh()
{
    // Asked on every refresh rather than once at construction, so the button follows the rights of
    // whoever is signed in now.
    bank_account_button_->setVisible(BankAccountService::can_change(auth_.current_actor()));
    // The debts run over every month: with their tab open the month's lists wait until a month
    // tab is opened again, so that a refresh reads one list, not both.
    month_shown_ = tabs_->currentIndex() != DEBTS_TAB;
    if (month_shown_)
        _load_month();
    else
        _load_debts();
}

// Rebuilds the class choices from the latest read while keeping the user's selection, which is
// remembered by class id and not by position, since classes may have been added or removed in
// between.
void TuitionView::_fill_class_filter(const std::vector<store::Document> &classes)
{
    const QString chosen = class_filter_->currentData().toString();
    // Removing and adding items changes the current index several times; blocking the signals
    // hides these passing states from listeners. It has to be undone on the way out, or later
    // choices by the user would go unnoticed.
    class_filter_->blockSignals(true);
    // The entry at index 0 stays, as it stands for all classes; only the classes after it are
    // replaced.
    while (class_filter_->count() > 1)
        class_filter_->removeItem(1);
    for (const store::Document &klass : classes)
        class_filter_->addItem(klass.text(u"code"_s), id_text(klass.get(u"_id"_s)));
    // findData gives -1 when the chosen class is no longer in the list, and max() turns that into
    // 0, the entry for all classes.
    class_filter_->setCurrentIndex(std::max(0, class_filter_->findData(chosen)));
    class_filter_->blockSignals(false);
}

// Reads bills, receipts, class choices and totals in one call, then refills both month tables, so
// the two tabs always come from the same read.
void TuitionView::_load_month()
{
    auto result =
        service_.get_month(month(), class_filter_->currentData().toString(), auth_.current_actor());
    // On failure the message takes the place of the totals, and the rows and class choices are
    // left as they were.
    if (!result.ok) {
        totals_->setText(result.message);
        return;
    }
    TuitionMonth &data = *result.value;
    _fill_class_filter(data.classes);
    totals_->setText(
        with_note(u"Phải thu: %1   ·   Giảm trừ: %2   ·   Đã thu: %3   ·   Còn nợ: %4"_s.arg(
                      money::format(data.amount), money::format(data.discount),
                      money::format(data.paid), money::format(data.left)),
                  result.message));
    // Moved, not copied: a month of 5,000 bills carries as many documents.
    bill_rows_ = std::move(data.bills);
    // The fill calls below must come after both moves, since they draw from these members and not
    // from the result.
    receipt_rows_ = std::move(data.receipts);
    // Keeps the page the user was on, lowered if the list has shrunk. For example, on page 3 of a
    // list that now fills two pages, min(3, 2) shows page 2.
    _fill_bills(std::min(bills_pager_->page(),
                         Pager::pages_for(std::int64_t(bill_rows_.size()), PAGE_SIZE)));
    _fill_receipts(std::min(receipts_pager_->page(),
                            Pager::pages_for(std::int64_t(receipt_rows_.size()), PAGE_SIZE)));
}

// Runs both after a load and when the pager asks for another page; in either case it redraws from
// bill_rows_ as it stands.
void TuitionView::_fill_bills(int page)
{
    bills_pager_->set_page(page, Pager::pages_for(std::int64_t(bill_rows_.size()), PAGE_SIZE));
    const auto [first, last] = page_rows(bill_rows_.size(), page);
    // Going through zero rows discards the old items and button cells. Setting the new count alone
    // would keep them, and a bill that gets no buttons below could then show those of the bill
    // drawn there before.
    bills_table_->setRowCount(0);
    bills_table_->setRowCount(last - first);
    // As wide as this page's buttons, not those of the rows shown before.
    bills_table_->resizeColumnToContents(B_ACTIONS);
    for (int row = 0; row < bills_table_->rowCount(); ++row) {
        const std::size_t index = std::size_t(first + row);
        const BillRow &entry = bill_rows_[index];
        bills_table_->setItem(row, B_CODE, make_table_item(entry.student_code));
        bills_table_->setItem(row, B_STUDENT, make_table_item(entry.student_name));
        bills_table_->setItem(row, B_CLASS, make_table_item(entry.class_code));
        bills_table_->setItem(row, B_AMOUNT, money_item(entry.bill.get(u"amount"_s).as_int64()));
        bills_table_->setItem(row, B_DISCOUNT,
                              money_item(entry.bill.get(u"discount"_s).as_int64()));
        bills_table_->setItem(row, B_PAID, money_item(entry.paid));
        bills_table_->setItem(row, B_LEFT,
                              money_item(entry.left, entry.left > 0 ? DANGER_COLOR : QString()));
        bills_table_->setItem(row, B_STATE, make_table_item(entry.state, state_color(entry.state)));
        // A bill that is not open gets no button cell at all, so its actions column stays blank.
        if (entry.bill.text(u"status"_s) != models::BILL_OPEN)
            continue;
        auto *cell = new ActionCell();
        // The menu outlives this loop, so it holds a copy of the id and not a reference to the
        // row, which a later load replaces.
        const QString student_id = id_text(entry.bill.get(u"student_id"_s));
        attach_print_menu(cell->add_button(u"Thông báo"_s, u"outline"_s), [this, student_id] {
            return _notice_job(notices_.student_notice(student_id, month(), auth_.current_actor()));
        });
        cell->add_button(u"Sửa"_s, u"outline"_s,
                         guarded([this, row] { _edit_bill(bill_rows_[std::size_t(row)]); }));
        if (entry.paid == 0)
            cell->add_button(u"Hủy"_s, u"danger"_s,
                             guarded([this, row] { _cancel_bill(bill_rows_[std::size_t(row)]); }));
        cell->place_in(bills_table_, row, B_ACTIONS);
    }
    // Applied last, when the page's texts and buttons are in place, since the widths have to fit
    // them.
    bills_columns_->apply();
}

void TuitionView::_fill_receipts(int page)
{
    receipts_pager_->set_page(page,
                              Pager::pages_for(std::int64_t(receipt_rows_.size()), PAGE_SIZE));
    const auto [first, last] = page_rows(receipt_rows_.size(), page);
    // The right to void belongs to the actor, not to a receipt, so it is asked once per page.
    const bool may_void = TuitionService::can_void(auth_.current_actor());
    receipts_table_->setRowCount(0);
    receipts_table_->setRowCount(last - first);
    receipts_table_->resizeColumnToContents(R_ACTIONS);
    for (int row = 0; row < receipts_table_->rowCount(); ++row) {
        // row counts within the page and index within the whole list: with a PAGE_SIZE of 50, row
        // 0 of page 2 would be index 50.
        const std::size_t index = std::size_t(first + row);
        const ReceiptRecord &receipt = receipt_rows_[index];
        const bool valid = receipt.status == models::RECEIPT_VALID;
        receipts_table_->setItem(row, R_NUMBER,
                                 make_table_item(receipt.number, valid ? QString() : TEXT_MUTED));
        // The payment time is shown in the centre's time zone, so the same receipt reads the same
        // on computers set to other zones.
        receipts_table_->setItem(
            row, R_TIME,
            make_table_item(
                receipt.paid_at.toTimeZone(clock::center_zone()).toString(u"dd/MM/yyyy HH:mm"_s)));
        receipts_table_->setItem(row, R_STUDENT, make_table_item(receipt.student_name));
        receipts_table_->setItem(row, R_TOTAL,
                                 money_item(receipt.total, valid ? QString() : TEXT_MUTED));
        receipts_table_->setItem(row, R_METHOD,
                                 make_table_item(TuitionService::method_label(receipt.method)));
        receipts_table_->setItem(row, R_COLLECTOR, make_table_item(receipt.collector_name));
        // A valid receipt is green whatever its state text says. Otherwise a receipt still being
        // written is shown as a warning and the rest are muted.
        QTableWidgetItem *state = make_table_item(
            receipt.state,
            valid ? SUCCESS_COLOR : (receipt.state == u"Đang ghi"_s ? WARNING_COLOR : TEXT_MUTED));
        // The reason for voiding has no column of its own; it appears when the pointer rests on
        // the state.
        if (!receipt.void_reason.isEmpty())
            state->setToolTip(receipt.void_reason);
        receipts_table_->setItem(row, R_STATE, state);
        auto *cell = new ActionCell();
        // Only the id is kept for printing, because _receipt_job reads the receipt again by it.
        const QString receipt_id = receipt.id;
        attach_print_menu(cell->add_button(u"In phiếu thu"_s, u"outline"_s),
                          [this, receipt_id] { return _receipt_job(receipt_id); });
        // Both conditions are needed: the receipt must still be valid and the actor must have the
        // right to void. The print button above has no such condition.
        if (valid && may_void)
            cell->add_button(u"Hủy"_s, u"danger"_s,
                             guarded([this, index] { _void_receipt(receipt_rows_[index]); }));
        cell->place_in(receipts_table_, row, R_ACTIONS);
    }
    receipts_columns_->apply();
}

// The debts are read each time their tab opens. Going back to a month tab reads again only if the
// last refresh() ran on the debts tab, for example after the class was changed there; otherwise
// the month's rows are still those of the last read.
void TuitionView::_tab_changed(int tab)
{
    // These totals describe the chosen month and would mislead above debts that run over all
    // months, which have a total line of their own.
    totals_->setVisible(tab != DEBTS_TAB);
    if (tab == DEBTS_TAB)
        _load_debts();
    else if (!month_shown_)
        refresh();
}

void TuitionView::_load_debts()
{
    auto result =
        service_.get_debts(class_filter_->currentData().toString(), auth_.current_actor());
    if (!result.ok)
        return;
    debt_rows_ = std::move(*result.value);
    // Summed over the full list, not the page shown, so the line stays the same while pages are
    // turned.
    std::int64_t total = 0;
    for (const DebtRow &debt : debt_rows_)
        total += debt.total;
    // The first arg() puts the count in %1; the second then fills the lowest placeholders left, %2
    // with the sum and %3 with the current month. That month comes from the server's date, not
    // from the month filter.
    debts_total_->setText(
        with_note(u"%1 học sinh còn nợ, tổng %2 (đến tháng %3)"_s.arg(debt_rows_.size())
                      .arg(money::format(total), server_today().toString(u"MM/yyyy"_s)),
                  result.message));
    _fill_debts(std::min(debts_pager_->page(),
                         Pager::pages_for(std::int64_t(debt_rows_.size()), PAGE_SIZE)));
}

void TuitionView::_fill_debts(int page)
{
    debts_pager_->set_page(page, Pager::pages_for(std::int64_t(debt_rows_.size()), PAGE_SIZE));
    const auto [first, last] = page_rows(debt_rows_.size(), page);
    debts_table_->setRowCount(0);
    debts_table_->setRowCount(last - first);
    for (int row = 0; row < debts_table_->rowCount(); ++row) {
        const DebtRow &debt = debt_rows_[std::size_t(first + row)];
        // One row stands for one student, so the months owed are joined into a single cell,
        // separated by commas.
        QStringList months;
        for (const QString &month : debt.months)
            months << models::month_label(month);
        debts_table_->setItem(row, D_CODE, make_table_item(debt.student.text(u"code"_s)));
        debts_table_->setItem(row, D_STUDENT, make_table_item(debt.student.text(u"full_name"_s)));
        debts_table_->setItem(row, D_PARENT, make_table_item(debt.student.text(u"parent_name"_s)));
        debts_table_->setItem(row, D_PHONE, make_table_item(debt.student.text(u"parent_phone"_s)));
        debts_table_->setItem(row, D_MONTHS, make_table_item(months.join(u", "_s)));
        debts_table_->setItem(row, D_TOTAL, money_item(debt.total, DANGER_COLOR));
    }
    debts_columns_->apply();
}

// Asks first, naming the month and either the class or all classes, then has the service make the
// bills. An empty class id means every class. The lists are read again only if show_result returns
// true.
void TuitionView::_make_month()
{
    const QString class_id = class_filter_->currentData().toString();
    const QString label = models::month_label(month());
    const QString which =
        class_id.isEmpty() ? u"tất cả các lớp"_s : u"lớp %1"_s.arg(class_filter_->currentText());
    if (!confirm(this, u"Lập học phí tháng"_s,
                 u"Lập phiếu học phí tháng %1 cho %2?"_s.arg(label, which)))
        return;
    // A making tried again after a lost connection counts the bills its first try wrote.
    const QString key = month() + u'/' + class_id;
    // making_ belongs to one month and class together. For another pair it starts out empty, so
    // counts from one making cannot be added to those of a different one.
    if (making_key_ != key) {
        making_key_ = key;
        making_ = {};
    }
    const auto result =
        service_.make_month_bills(month(), class_id, auth_.current_actor(), &making_);
    making_key_.clear();
    if (show_result(this, result))
        refresh();
}

void TuitionView::open_collect_dialog()
{
    CollectDialog dialog(service_, auth_.current_actor(), this);
    // Acceptance alone is not enough: without a receipt there is nothing to announce or print.
    if (dialog.exec() != QDialog::Accepted || !dialog.receipt())
        return;
    // Copied out of the dialog, because the print callback below carries the receipt with it and
    // must not depend on the dialog.
    const ReceiptRecord receipt = *dialog.receipt();
    refresh();
    Q_EMIT receipt_collected(receipt);
    // The parent is usually still at the desk: the paper receipt is one click away.
    offer_print(this, u"Thành công"_s,
                u"Đã thu %1 – phiếu thu %2."_s.arg(money::format(receipt.total), receipt.number),
                u"In phiếu thu"_s, [this, receipt] { return _collected_job(receipt); });
}

void TuitionView::_open_bank_account()
{
    // Nothing is refreshed afterwards, as the lists show nothing of the account; _notice_job takes
    // it from the notices it is given.
    BankAccountDialog dialog(auth_.current_actor(), this);
    dialog.exec();
}

// Builds the printout from the record as given, without reading it again. That suits a receipt
// just collected; for one picked from the list, _receipt_job fetches it first and then comes here.
std::optional<PrintJob> TuitionView::_collected_job(const ReceiptRecord &receipt)
{
    const documents::ReceiptPrint print = documents::receipt_print(receipt);
    return PrintJob{
        documents::ReceiptDocument::build(
            documents::Letterhead::for_center(auth_.current_actor().center_id), {print}),
        documents::ReceiptDocument::file_name(print)};
}

std::optional<PrintJob> TuitionView::_receipt_job(const QString &receipt_id)
{
    // Read again: another computer may have voided it since the list was shown.
    const auto receipt = service_.get_receipt(receipt_id, auth_.current_actor());
    if (!receipt.ok) {
        show_result(this, receipt);
        return std::nullopt;
    }
    return _collected_job(*receipt.value);
}

std::optional<PrintJob> TuitionView::_month_receipts_job()
{
    const auto receipts = service_.get_month_receipts(month(), auth_.current_actor());
    // A failed read and a month without receipts both end without a job, but with different
    // messages: the service's own for the failure, and one naming the month when it is empty.
    if (!receipts.ok || receipts.value->empty()) {
        show_result(this, false,
                    receipts.ok ? u"Không có phiếu thu nào trong tháng %1."_s.arg(
                                      models::month_label(month()))
                                : receipts.message);
        return std::nullopt;
    }
    // All receipts go into one list and one build call, so the month prints as a single document.
    QList<documents::ReceiptPrint> prints;
    for (const ReceiptRecord &receipt : *receipts.value)
        prints.append(documents::receipt_print(receipt));
    return PrintJob{documents::ReceiptDocument::build(
                        documents::Letterhead::for_center(auth_.current_actor().center_id), prints),
                    documents::DocumentBuilder::pdf_name(
                        u"PhieuThu_%1"_s.arg(month_edit_->date().toString(u"MM-yyyy"_s)))};
}

// Shared by the notice of one student and those of a month or class, which differ only in how the
// notices were fetched. By the time nullopt is returned, the user has either seen the reason or
// declined the question, so callers need not report anything.
std::optional<PrintJob> TuitionView::_notice_job(const ResultWith<TuitionNotices> &notices)
{
    if (!notices.ok) {
        show_result(this, notices);
        return std::nullopt;
    }
    // A missing account does not prevent printing, but the families would get notices without
    // transfer details, so the user decides.
    if (!notices.value->account &&
        !confirm(this, u"Chưa có tài khoản nhận tiền"_s,
                 u"Trung tâm chưa đặt tài khoản nhận tiền (nút \"Tài khoản nhận tiền\"): thông "
                 u"báo sẽ không có số tài khoản và mã QR chuyển khoản. Vẫn in thông báo?"_s))
        return std::nullopt;
    QList<documents::TuitionNoticePrint> prints;
    for (const NoticeRecord &notice : notices.value->notices)
        prints.append(documents::notice_print(notice, auth_.current_actor().name));
    auto built = documents::TuitionNoticeDocument::build(
        documents::Letterhead::for_center(auth_.current_actor().center_id), prints,
        documents::receiving_account(notices.value->account));
    // Building can fail even after the notices were read, so its result is checked before the
    // document is moved out of it.
    if (!built.ok) {
        show_result(this, built);
        return std::nullopt;
    }
    return PrintJob{std::move(*built.value), documents::TuitionNoticeDocument::file_name(prints)};
}

void TuitionView::_edit_bill(const BillRow &row)
{
    // Ids and month are copied before the dialog opens. row refers into the loaded list, which
    // refresh() replaces, so it must not be read after that call.
    const QString bill_id = id_text(row.bill.get(u"_id"_s));
    const Actor actor = auth_.current_actor();
    const QString student_id = id_text(row.bill.get(u"student_id"_s));
    const QString month = row.bill.text(u"month"_s);
    // Looks through the whole loaded list, not just the page shown, for another open bill of the
    // same student and month. With two open bills the month discount is offered; if the second one
    // is no longer open, it is not. Comparing ids keeps the bill from counting itself.
    const bool others =
        std::any_of(bill_rows_.begin(), bill_rows_.end(), [&](const BillRow &other) {
            return id_text(other.bill.get(u"student_id"_s)) == student_id &&
                   other.bill.text(u"month"_s) == month &&
                   other.bill.text(u"status"_s) == models::BILL_OPEN &&
                   other.bill.get(u"_id"_s) != row.bill.get(u"_id"_s);
        });
    // The callbacks capture local variables by reference, which works because the dialog lives and
    // runs within this function. An empty SaveMonth tells the dialog that there are no other bills
    // to discount.
    BillDialog dialog(
        row,
        [&](const TuitionService::BillChange &change) {
            return service_.update_bill(bill_id, change, actor);
        },
        others ? BillDialog::SaveMonth([&](const QString &discount, const QString &reason) {
            return service_.discount_student_month(student_id, month, discount, reason, actor);
        })
               : BillDialog::SaveMonth(),
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

void TuitionView::_cancel_bill(const BillRow &row)
{
    if (!confirm(
            this, u"Hủy phiếu học phí"_s,
            u"Hủy phiếu học phí của %1 lớp %2 tháng %3?"_s.arg(
                row.student_name, row.class_code, models::month_label(row.bill.text(u"month"_s)))))
        return;
    // The revision sent is that of the bill as listed, so the service knows which state of the
    // bill the user was looking at when confirming.
    if (show_result(this,
                    service_.cancel_bill(id_text(row.bill.get(u"_id"_s)), auth_.current_actor(),
                                         TuitionService::bill_revision(row.bill))))
        refresh();
}

void TuitionView::_void_receipt(const ReceiptRecord &receipt)
{
    // The voiding happens inside the dialog through this callback, so a refusal leaves the typed
    // reason in place. Accepted therefore means that the receipt has been voided and the list is
    // out of date.
    VoidReceiptDialog dialog(
        receipt.number,
        [&](const QString &reason) {
            return service_.void_receipt(receipt.id, reason, auth_.current_actor());
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

void TuitionView::_export()
{
    // The open tab decides what is exported: the debts from their own tab, the month from either
    // of the other two.
    const bool debts = tabs_->currentIndex() == DEBTS_TAB;
    // The debts are named by today's date, since they are a state as of now, and the month's file
    // by the chosen month.
    const QString name =
        debts ? export_file_name(u"CongNo"_s, {clock::today(), clock::today()}, u"xlsx"_s)
              : export_file_name(u"HocPhi"_s, Period::month_of(month_edit_->date()), u"xlsx"_s);
    const QString path = file_chooser().save_file(
        this, u"Xuất Excel"_s,
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name),
        u"Excel (*.xlsx)"_s);
    // An empty path means the user closed the file chooser, so nothing is written and no message
    // appears.
    if (path.isEmpty())
        return;
    // The service gets the filters, not the rows on screen, so the export is not limited to the
    // page being shown.
    const QString class_id = class_filter_->currentData().toString();
    const Actor actor = auth_.current_actor();
    if (debts)
        show_result(this, service_.export_debts(class_id, path, actor));
    else
        show_result(this, service_.export_month(month(), class_id, path, actor));
}

} // namespace vantora

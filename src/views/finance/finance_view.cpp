/*
 * Shows the cash book of a chosen period as four figure cards, a table of lines and a table of
 * category totals, and lets the user add, void, count and export. The filter widgets hold the
 * query: period() and the book chooser are read on each refresh(), which asks the service for a
 * fresh book and keeps it in book_. The tables, the per-book summary and the void buttons are
 * built from that one copy, so a table row number is also an index into book_.rows. Actions open a
 * dialog that calls the service through a callback, and refresh() then redraws the page.
 */
#include "views/finance/finance_view.h"

#include "models/cash_entry.h"
#include "services/auth_service.h"
#include "services/server_time.h"
#include "utils/export_name.h"
#include "utils/guarded.h"
#include "utils/money.h"
#include "views/finance/cash_book_dialogs.h"
#include "views/finance/cash_entry_dialog.h"
#include "widgets/action_cell.h"
#include "widgets/column_fit.h"
#include "widgets/data_table.h"
#include "widgets/filter_row.h"
#include "widgets/message_box.h"
#include "widgets/month_edit.h"
#include "widgets/stat_card.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"
#include "widgets/xlsx_export.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// These values are the column indexes of the book table, so their order has to match the list of
// headings given to make_data_table in the constructor. A column added in one place and not in the
// other shifts the cells under the wrong headings.
enum Column { DAY, KIND, CATEGORY, AMOUNT, BALANCE, DESCRIPTION, METHOD, SOURCE, ACTIONS };
// The same pairing holds between these values and the three headings of the category table.
enum CategoryColumn { CATEGORY_KIND, CATEGORY_NAME, CATEGORY_AMOUNT };

// The page's width from which the category totals stand beside the book.
constexpr int SIDE_BY_SIDE_WIDTH = 1300;

// The edit has no parent yet; the caller gives it a place on the page. It starts on the day from
// server_today(), like the month chooser.
QDateEdit *make_day_edit(const QString &name)
{
    auto *edit = new QDateEdit(server_today());
    edit->setObjectName(name);
    edit->setDisplayFormat(u"dd/MM/yyyy"_s);
    edit->setCalendarPopup(true);
    return edit;
}

// Amounts are aligned right so that the digits of different lines stand under each other.
QTableWidgetItem *amount_item(std::int64_t amount, const QString &color = {})
{
    auto *item = make_table_item(money::format(amount), color);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// Builds the page without loading a book: the cards show "0 đ" until refresh() runs. Each filter
// gets its first value before its change signal is connected. Connected earlier, those values
// would call refresh() while cards and tables it uses are not yet created.
FinanceView::FinanceView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();
    auto *toolbar = new ToolbarCard(
        u"Tài chính"_s,
        u"Sổ thu chi: học phí đã thu, lương giáo viên đã trả và các khoản thu chi khác."_s, this);
    export_button_ =
        toolbar->add_button(u"Xuất Excel"_s, u"exportCashBookButton"_s, u"outline"_s, 120);
    QPushButton *add_expense =
        toolbar->add_button(u"+ Thêm khoản chi"_s, u"addExpenseButton"_s, u"outline"_s, 175);
    QPushButton *add_income =
        toolbar->add_button(u"+ Thêm khoản thu"_s, u"addIncomeButton"_s, u"primary"_s, 175);
    connect(export_button_, &QPushButton::clicked, this, guarded(this, &FinanceView::export_xlsx));
    connect(add_income, &QPushButton::clicked, this,
            guarded([this] { add_entry(models::CASH_INCOME); }));
    connect(add_expense, &QPushButton::clicked, this,
            guarded([this] { add_entry(models::CASH_EXPENSE); }));
    layout->addWidget(toolbar);

    auto *filters = new QWidget(this);
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 0, 0, 0);
    mode_ = new QComboBox;
    mode_->setObjectName(u"periodModeCombo"_s);
    mode_->addItems({u"Theo tháng"_s, u"Khoảng ngày"_s});
    add_captioned(filters, row, u"Xem"_s, mode_);
    book_choice_ = new QComboBox;
    book_choice_->setObjectName(u"cashBookCombo"_s);
    // The data of an item is the method passed to the service, and an empty one asks for both
    // books. The order also counts: export_xlsx() picks the file name's ending by the index, 0 for
    // both, 1 for cash and 2 for transfer.
    book_choice_->addItem(u"Tiền mặt và chuyển khoản"_s, QString());
    for (const QString &method : {models::METHOD_CASH, models::METHOD_TRANSFER})
        book_choice_->addItem(payment_method_label(method), method);
    add_captioned(filters, row, u"Sổ"_s, book_choice_);
    connect(book_choice_, &QComboBox::currentIndexChanged, this, guarded([this] { refresh(); }));
    const QDate today = server_today();
    month_ = new MonthEdit(today);
    month_->setObjectName(u"cashMonthEdit"_s);
    month_box_ = add_captioned(filters, row, u"Tháng"_s, month_);
    from_ = make_day_edit(u"fromDateEdit"_s);
    // The range starts as the current month up to today: on 17 May it runs from 1 May to 17 May.
    from_->setDate(QDate(today.year(), today.month(), 1));
    to_ = make_day_edit(u"toDateEdit"_s);
    range_box_ = new QWidget(filters);
    auto *range = new QHBoxLayout(range_box_);
    range->setContentsMargins(0, 0, 0, 0);
    add_captioned(range_box_, range, u"Từ ngày"_s, from_);
    add_captioned(range_box_, range, u"đến"_s, to_);
    row->addWidget(range_box_);
    // The mode chooser starts at index 0, the month, so the range has to start hidden; the handler
    // below swaps the two boxes from then on.
    range_box_->hide();
    row->addStretch();
    // The cashier's own tools beside the period, not crowding the page's actions.
    opening_button_ = new QPushButton(u"Số dư đầu kỳ"_s, filters);
    opening_button_->setObjectName(u"openingButton"_s);
    auto *count_button = new QPushButton(u"Kiểm quỹ"_s, filters);
    count_button->setObjectName(u"drawerCountButton"_s);
    for (QPushButton *button : {opening_button_, count_button}) {
        style_button(button, u"outline"_s);
        row->addWidget(button);
    }
    connect(count_button, &QPushButton::clicked, this, guarded(this, &FinanceView::count_drawer));
    connect(opening_button_, &QPushButton::clicked, this, guarded(this, &FinanceView::set_opening));
    layout->addWidget(filters);
    // The index decides which box is visible and, in period(), which widgets are read, so both
    // places have to keep the same meaning of 0 and 1.
    connect(mode_, &QComboBox::currentIndexChanged, this, guarded([this] {
                month_box_->setVisible(mode_->currentIndex() == 0);
                range_box_->setVisible(mode_->currentIndex() == 1);
                refresh();
            }));
    // The cast gives the three pointers one type, without which the braced list could not be
    // deduced for the loop. MonthEdit is handled here as the QDateEdit it derives from.
    for (QDateEdit *edit : {static_cast<QDateEdit *>(month_), from_, to_})
        connect(edit, &QDateEdit::dateChanged, this, guarded([this] { refresh(); }));

    auto *cards = new QHBoxLayout;
    cards->setSpacing(16);
    opening_card_ = new StatCard(u"Số dư đầu kỳ"_s, u"0 đ"_s, u"🏦"_s, TEXT_SECONDARY, this);
    income_card_ = new StatCard(u"Tổng thu"_s, u"0 đ"_s, u"📈"_s, SUCCESS_COLOR, this);
    expense_card_ = new StatCard(u"Tổng chi"_s, u"0 đ"_s, u"📉"_s, DANGER_COLOR, this);
    closing_card_ = new StatCard(u"Số dư cuối kỳ"_s, u"0 đ"_s, u"💵"_s, PRIMARY_COLOR, this);
    for (StatCard *card : {opening_card_, income_card_, expense_card_, closing_card_}) {
        card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        cards->addWidget(card);
    }
    layout->addLayout(cards);
    // Each book's figures when both are shown together.
    books_ = new QLabel(this);
    books_->setObjectName(u"bookFiguresLabel"_s);
    books_->setTextFormat(Qt::RichText);
    books_->setStyleSheet(u"color: %1; background: transparent;"_s.arg(TEXT_SECONDARY));
    layout->addWidget(books_);
    // Records another tool wrote with money that is no amount, left out of the book.
    skipped_note_ = new QLabel(this);
    skipped_note_->setObjectName(u"skippedMoneyNote"_s);
    skipped_note_->setStyleSheet(u"color: %1; background: transparent;"_s.arg(DANGER_COLOR));
    // Stays hidden until a refresh brings a message along with a book.
    skipped_note_->hide();
    layout->addWidget(skipped_note_);

    // The direction given here is a first value; resizeEvent() sets it from the page's width.
    tables_ = new QBoxLayout(QBoxLayout::LeftToRight);
    tables_->setSpacing(16);
    table_ = make_data_table({u"Ngày"_s, u"Loại"_s, u"Danh mục"_s, u"Số tiền"_s, u"Số dư"_s,
                              u"Nội dung"_s, u"Hình thức"_s, u"Nguồn"_s, u"Thao tác"_s},
                             DESCRIPTION, u"cashBookTable"_s, this);
    columns_ = new ColumnFit(table_, {DAY, KIND, AMOUNT, BALANCE, METHOD},
                             {DESCRIPTION, CATEGORY, SOURCE});
    // The book takes three parts of the room and the category totals one: 1200 pixels to share
    // give about 900 and 300. When the tables are stacked, the same factors share the height.
    tables_->addWidget(table_, 3);
    categories_ = make_data_table({u"Loại"_s, u"Danh mục"_s, u"Số tiền"_s}, CATEGORY_NAME,
                                  u"categoryTotalsTable"_s, this);
    category_columns_ =
        new ColumnFit(categories_, {CATEGORY_KIND, CATEGORY_AMOUNT}, {CATEGORY_NAME});
    // Keeps the names and amounts readable when a quarter of the room would be less than this.
    categories_->setMinimumWidth(270);
    tables_->addWidget(categories_, 1);
    layout->addLayout(tables_, 1);
}

// Chooses the direction from the new width, which width() already returns here. At 1299 pixels the
// totals go below the book, at 1300 they stand beside it.
void FinanceView::resizeEvent(QResizeEvent *event)
{
    // Beside the book the category totals leave it too narrow for its columns in a small
    // window: they go below it there.
    tables_->setDirection(width() < SIDE_BY_SIDE_WIDTH ? QBoxLayout::TopToBottom
                                                       : QBoxLayout::LeftToRight);
    Page::resizeEvent(event);
}

// The hidden date widgets keep their values, so switching the mode back and forth returns to the
// period chosen before.
Period FinanceView::period() const
{
    if (mode_->currentIndex() == 0)
        return month_->period();
    return {from_->date(), to_->date()};
}

// Switches the page to a range and loads it once, whichever mode it was in.
void FinanceView::set_range(const QDate &first, const QDate &last)
{
    // Without the blockers the first setDate would refresh with the new first day and the old last
    // day, and the second would load the book again.
    const QSignalBlocker block_from(from_);
    const QSignalBlocker block_to(to_);
    from_->setDate(first);
    to_->setDate(last);
    // In range mode nothing else would signal the change, so the refresh is called here. In month
    // mode the change of index does it: its handler shows the range box and refreshes.
    if (mode_->currentIndex() == 1)
        refresh();
    else
        mode_->setCurrentIndex(1);
}

// Reloads the book and redraws what depends on it. The page's actions and filter handlers end
// here, so a new part that shows data from book_ has to be updated here too, on both the success
// and the failure path.
void FinanceView::refresh()
{
    const Actor actor = auth_.current_actor();
    opening_button_->setVisible(CashBookService::can_set_opening(actor));
    const auto book = service_.cash_book(period(), actor, book_choice_->currentData().toString());
    // On failure the previous book is dropped as well. void_entry() and set_opening() then find
    // nothing to act on, instead of working on lines that are no longer shown.
    book_ = book.ok ? *book.value : CashBook{};
    export_button_->setEnabled(book.ok);
    // Emptying the table, rather than just setting the new row count, removes the old button
    // cells. Otherwise a row that cannot be voided could keep the button of the line that stood
    // there before.
    table_->setRowCount(0);
    categories_->setRowCount(0);
    books_->clear();
    skipped_note_->hide();
    if (!book.ok) {
        // A dash keeps a failed load from reading as a balance of zero. The closing card carries
        // the reason in place of its figure.
        for (StatCard *card : {opening_card_, income_card_, expense_card_})
            card->set_value(u"—"_s);
        closing_card_->set_value(book.message);
        return;
    }
    // The message has two uses: the reason when loading failed, handled above, and here a note
    // that comes with a loaded book. An empty one hides the label.
    skipped_note_->setText(book.message);
    skipped_note_->setVisible(!book.message.isEmpty());
    const PeriodTotals &totals = book_.totals;
    opening_card_->set_value(money::format(book_.opening));
    income_card_->set_value(money::format(totals.income));
    expense_card_->set_value(money::format(totals.expense));
    closing_card_->set_value(money::format(book_.closing()));

    table_->setRowCount(int(book_.rows.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        // The reference stays valid through the loop because book_ is not replaced until the next
        // refresh.
        const CashBookRow &entry = book_.rows[std::size_t(row)];
        const bool income = entry.line.kind == models::CASH_INCOME;
        const QString color = income ? SUCCESS_COLOR : DANGER_COLOR;
        table_->setItem(row, DAY, make_table_item(entry.line.date.toString(u"dd/MM/yyyy"_s)));
        table_->setItem(row, KIND, make_table_item(cash_kind_label(entry.line.kind), color));
        table_->setItem(row, CATEGORY, make_table_item(entry.line.category));
        table_->setItem(row, AMOUNT, amount_item(entry.line.amount, color));
        table_->setItem(row, BALANCE, amount_item(entry.balance));
        table_->setItem(row, DESCRIPTION, make_table_item(entry.description));
        table_->setItem(row, METHOD, make_table_item(payment_method_label(entry.line.method)));
        table_->setItem(row, SOURCE, make_table_item(entry.source, TEXT_SECONDARY));
        // Lines that cannot be voided from here get no widget, and their action cell stays empty.
        if (entry.can_void) {
            auto *actions = new ActionCell;
            // The row number is captured by value and looked up in book_ when the button is
            // clicked. This holds because the table and book_ are always replaced together.
            actions->add_button(u"Hủy"_s, u"danger"_s, guarded([this, row] { void_entry(row); }));
            actions->place_in(table_, row, ACTIONS);
        }
    }
    columns_->apply();

    show_books();

    // Every category of the book in its order, those with money only.
    for (const auto &[kind, sums] :
         {std::pair{models::CASH_INCOME, &totals.income_by_category},
          std::pair{models::CASH_EXPENSE, &totals.expense_by_category}}) {
        // The outer loop puts income before expense, and the inner one follows all_categories()
        // instead of the order of the sums.
        for (const QString &category : models::all_categories(kind)) {
            const auto found = sums->find(category);
            // A category without an entry in the sums gets no row, so the row count cannot be
            // known beforehand and rows are appended one at a time.
            if (found == sums->end())
                continue;
            const int at = categories_->rowCount();
            categories_->insertRow(at);
            const QString color = kind == models::CASH_INCOME ? SUCCESS_COLOR : DANGER_COLOR;
            categories_->setItem(at, CATEGORY_KIND, make_table_item(cash_kind_label(kind), color));
            categories_->setItem(at, CATEGORY_NAME, make_table_item(category));
            categories_->setItem(at, CATEGORY_AMOUNT, amount_item(found->second, color));
        }
    }
    category_columns_->apply();
}

// The callback runs while the dialog is open, so a refusal reaches the user with the typed values
// still there. It captures the actor by reference, which is valid because exec() returns before
// this method does. Cancelling leaves the page as it is.
void FinanceView::add_entry(const QString &kind)
{
    const Actor actor = auth_.current_actor();
    CashEntryDialog dialog(
        kind, [&](const CashEntryInput &input) { return service_.add_entry(input, actor); }, this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

void FinanceView::show_books()
{
    // A line per book, the lines of neither last; figures of this program only, no typed text.
    QString rows;
    // The empty method is the key of lines that belong to neither book. A key missing from the map
    // gives no table row.
    for (const QString &method : {models::METHOD_CASH, models::METHOD_TRANSFER, QString()}) {
        const auto found = book_.by_method.find(method);
        if (found == book_.by_method.end())
            continue;
        const MethodFigures &figures = found->second;
        // The five values are passed to one arg() call, which fills the places in a single pass; a
        // value is not searched for further place marks.
        rows +=
            u"<tr><td><b>%1</b></td><td>&nbsp;&nbsp;đầu kỳ %2</td><td>&nbsp;&nbsp;thu "
            u"%3</td><td>&nbsp;&nbsp;chi %4</td><td>&nbsp;&nbsp;cuối kỳ <b>%5</b></td></tr>"_s.arg(
                book_label(method), money::format(figures.opening), money::format(figures.income),
                money::format(figures.expense), money::format(figures.closing()));
    }
    books_->setText(u"<table>%1</table>"_s.arg(rows));
    // With a single book chosen the cards already show its figures, so the label appears only for
    // the combined view, and only if there is a row to show.
    books_->setVisible(book_.method.isEmpty() && !rows.isEmpty());
}

// Opens the dialog on the opening balances loaded with the current book; without any, as after a
// failed load, it does nothing. The callback passes on the opening that was shown together with
// the new values, so the service gets both what the user saw and what they entered.
void FinanceView::set_opening()
{
    if (book_.openings.empty())
        return;
    const Actor actor = auth_.current_actor();
    OpeningDialog dialog(
        book_.openings,
        [&](const QString &method, const QString &amount, const QDate &as_of,
            const CashOpening &shown) {
            return service_.set_opening(method, amount, as_of, shown, actor);
        },
        this);
    dialog.exec();
    // A refusal may come from another installation having changed it: shown anew either way.
    refresh();
}

// The dialog works in two steps through two callbacks: the first sends the day and the counted
// amount as typed and returns the count, the second records the difference of such a count. The
// page reloads if the dialog was accepted.
void FinanceView::count_drawer()
{
    const Actor actor = auth_.current_actor();
    DrawerCountDialog dialog(
        [&](const QDate &day, const QString &counted) {
            return service_.count_drawer(day, counted, actor);
        },
        [&](const DrawerCount &count) { return service_.record_count_difference(count, actor); },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

// The row is an index into the book on screen; one outside it, including any row after a failed
// load, is ignored.
void FinanceView::void_entry(int row)
{
    if (row < 0 || std::size_t(row) >= book_.rows.size())
        return;
    // A copy, because the dialog runs its own event loop: a refresh in the meantime would replace
    // book_ and leave a reference dangling. The void goes by the id of this copy, not by the row.
    const CashBookRow entry = book_.rows[std::size_t(row)];
    VoidReasonDialog dialog(
        u"%1 %2 ngày %3: %4"_s.arg(cash_kind_label(entry.line.kind), entry.line.category,
                                   entry.line.date.toString(u"dd/MM/yyyy"_s),
                                   money::format(entry.line.amount)),
        [&](const QString &reason) {
            // The actor is read when the reason is confirmed, not when the dialog opens.
            return service_.void_entry(entry.line.id, reason, auth_.current_actor());
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

void FinanceView::export_xlsx()
{
    // Read once, so that the name of the file and its contents cover the same period.
    const Period chosen = period();
    // In the order of the book chooser: both, cash, transfer.
    static const QStringList book_stems{QString(), u"_TienMat"_s, u"_ChuyenKhoan"_s};
    // Index 1, the cash book, gives a name starting with "SoThuChi_TienMat". An index outside the
    // list gives no ending, since value() then returns an empty string.
    const QString path = choose_xlsx_path(
        this, u"Xuất sổ thu chi"_s,
        export_file_name(u"SoThuChi"_s + book_stems.value(book_choice_->currentIndex()), chosen,
                         u"xlsx"_s));
    // An empty path means that no file was chosen, and nothing is exported.
    if (path.isEmpty())
        return;
    // The service gets the period and the method again and writes the file from them, not from the
    // rows of the table.
    show_result(this, service_.export_book(chosen, path, auth_.current_actor(),
                                           book_choice_->currentData().toString()));
}

} // namespace vantora

/*
 * Shows the teachers' pay for the chosen month, with staff pay in a second tab. refresh() reads
 * the month into sheet_ and rebuilds the table from it, row n showing teacher n, and the row
 * actions find their record again by that number. Rates, closing and paying each open a dialog
 * whose callback calls the pay service, after which the view reads the month again, for rates and
 * closing only if the dialog was accepted. Because buttons hold row numbers, sheet_ and the table
 * must change together.
 */
#include "views/income/income_view.h"

#include "documents/print_records.h"
#include "services/auth_service.h"
#include "services/cash_book_service.h"
#include "services/server_time.h"
#include "utils/export_name.h"
#include "utils/guarded.h"
#include "utils/money.h"
#include "views/income/pay_dialogs.h"
#include "views/staff/staff_pay_panel.h"
#include "widgets/action_cell.h"
#include "widgets/column_fit.h"
#include "widgets/data_table.h"
#include "widgets/document_output.h"
#include "widgets/message_box.h"
#include "widgets/month_edit.h"
#include "widgets/month_total_row.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"
#include "widgets/xlsx_export.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The order must match the header texts passed to make_data_table in the constructor.
enum Column { TEACHER, CLASSES, LESSONS, AMOUNT, BONUS, DEDUCTION, TOTAL, STATUS, ACTIONS };

// Any status other than paid or draft gets the secondary colour, including the empty status of a
// month that is not closed yet.
QString status_color(const QString &status)
{
    if (status == u"paid"_s)
        return SUCCESS_COLOR;
    if (status == u"draft"_s)
        return PRIMARY_COLOR;
    return TEXT_SECONDARY;
}

// One line per class: "TOAN6A: 8 buổi × 150.000 đ = 1.200.000 đ".
QString class_lines(const PayslipRecord &record)
{
    QStringList lines;
    // The test is whether a rate is present, not its value: a rate of 0 still prints a product,
    // while an absent one prints the lesson count and the missing-rate text.
    for (const PayslipLineRecord &line : record.lines)
        lines << (line.rate
                      ? u"%1: %2 buổi × %3 = %4"_s.arg(line.class_code)
                            .arg(line.lessons)
                            .arg(money::format(*line.rate), money::format(line.amount))
                      : u"%1: %2 buổi – Chưa có đơn giá"_s.arg(line.class_code).arg(line.lessons));
    // The class lines above are left as recorded; the present count and amount are added on a line
    // of their own.
    if (record.changed_since_paid)
        lines << u"⚠ Buổi dạy đã thay đổi sau khi trả: nay %1 buổi, %2 (phiếu đã trả giữ "
                 "nguyên)"_s.arg(record.lessons_now)
                     .arg(money::format(record.amount_now));
    // Two unmarked days, 3 and 5 March, give a count of 2 followed by "03/03, 05/03".
    if (!record.unmarked.isEmpty()) {
        QStringList days;
        for (const QDate &day : record.unmarked)
            days << day.toString(u"dd/MM"_s);
        lines << u"⚠ %1 buổi theo lịch chưa điểm danh: %2"_s.arg(record.unmarked.size())
                     .arg(days.join(u", "_s));
    }
    // The dash appears only when there are neither class lines nor warnings, so a teacher without
    // lessons but with unmarked days still gets the warning.
    return lines.isEmpty() ? u"—"_s : lines.join(u'\n');
}

} // namespace

IncomeView::IncomeView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();
    auto *toolbar = new ToolbarCard(
        u"Thu nhập giáo viên"_s,
        u"Lương theo số buổi dạy từng lớp nhân đơn giá, thưởng và khấu trừ của tháng."_s, this);
    export_button_ = toolbar->add_button(u"Xuất Excel"_s, u"exportPayButton"_s, u"outline"_s, 120);
    connect(export_button_, &QPushButton::clicked, this, guarded(this, &IncomeView::export_xlsx));
    layout->addWidget(toolbar);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(u"incomeTabs"_s);
    auto *teachers = new QWidget(tabs_);
    auto *teachers_layout = new QVBoxLayout(teachers);
    teachers_layout->setContentsMargins(0, 12, 0, 0);
    teachers_layout->setSpacing(12);

    month_row_ = new MonthTotalRow(server_today(), u"pay"_s, teachers);
    month_ = month_row_->month();
    teachers_layout->addWidget(month_row_);
    // refresh() uses the table, the tabs' staff panel and columns_, some of which are created
    // further down, so the date must not change between this connection and the end of the
    // constructor.
    connect(month_, &QDateEdit::dateChanged, this, guarded([this] { refresh(); }));

    table_ = make_data_table({u"Giáo viên"_s, u"Lớp – số buổi × đơn giá"_s, u"Số buổi"_s,
                              u"Thành tiền"_s, u"Thưởng"_s, u"Khấu trừ"_s, u"Tổng"_s,
                              u"Trạng thái"_s, u"Thao tác"_s},
                             TEACHER, u"payTable"_s, teachers);
    // A row's four buttons and its class lines share the width without a horizontal scroll bar;
    // a wide window's spare width goes to the class lines, the longest text of a row.
    columns_ = new ColumnFit(table_, {LESSONS, AMOUNT, BONUS, DEDUCTION, TOTAL, STATUS},
                             {CLASSES, TEACHER});
    teachers_layout->addWidget(table_, 1);
    tabs_->addTab(teachers, u"Lương giáo viên"_s);
    staff_pay_ = new StaffPayPanel(auth_, tabs_);
    tabs_->addTab(staff_pay_, u"Lương nhân viên"_s);
    // Index 1 is the staff tab because it is added second; refresh() relies on the same number.
    // Going back to the teachers' tab does not read the month again.
    connect(tabs_, &QTabWidget::currentChanged, this, guarded([this] {
                if (tabs_->currentIndex() == 1)
                    staff_pay_->refresh();
            }));
    layout->addWidget(tabs_, 1);
}

// Returns a pointer into sheet_, or null for a row outside it. The next refresh() replaces the
// sheet, so the pointer must not be kept across one; the dialog actions copy what they need first.
const PayslipRecord *IncomeView::record_at(int row) const
{
    if (row < 0 || std::size_t(row) >= sheet_.teachers.size())
        return nullptr;
    return &sheet_.teachers[std::size_t(row)];
}

// Gives null when the row has no buttons, for instance when the table is empty.
QWidget *IncomeView::actions_at(int row) const
{
    return table_->cellWidget(row, ACTIONS);
}

void IncomeView::refresh()
{
    // The staff panel is read here only while its tab is in front; otherwise the tab change does
    // it. The teachers' sheet is read in both cases.
    if (tabs_->currentIndex() == 1)
        staff_pay_->refresh();
    const auto sheet = service_.month_sheet(month_->month_key(), auth_.current_actor());
    // A failed read leaves an empty sheet, so record_at finds nothing and no record of the month
    // shown before can be acted on.
    sheet_ = sheet.ok ? *sheet.value : PaySheet{};
    export_button_->setEnabled(sheet.ok);
    // Dropping all rows first also removes their buttons, which would otherwise remain from the
    // previous month.
    table_->setRowCount(0);
    // Both cases end with an empty table but differ in the text: a failed read shows its own
    // message, a good read without teachers a fixed one. Export stays enabled in the second case.
    if (!sheet.ok || sheet_.teachers.empty()) {
        month_row_->show_empty(sheet.ok ? u"Trung tâm chưa có giáo viên."_s : sheet.message);
        return;
    }
    QString total =
        u"Tổng lương tháng %1: %2"_s.arg(month_->period().label(), money::format(sheet_.total));
    // What the read left out (records another tool wrote) follows the figure.
    if (!sheet.message.isEmpty())
        total += u"   ·   "_s + sheet.message;
    month_row_->show_total(total);
    table_->setRowCount(int(sheet_.teachers.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const PayslipRecord &record = sheet_.teachers[std::size_t(row)];
        table_->setItem(row, TEACHER, make_table_item(record.teacher_name));
        // Any one of the three conditions colours the whole cell, even if the other class lines
        // are in order.
        auto *classes = make_table_item(class_lines(record), record.has_missing_rate() ||
                                                                     record.changed_since_paid ||
                                                                     !record.unmarked.isEmpty()
                                                                 ? WARNING_COLOR
                                                                 : QString());
        table_->setItem(row, CLASSES, classes);
        auto *lessons = make_table_item(QString::number(record.lessons));
        lessons->setTextAlignment(Qt::AlignCenter);
        table_->setItem(row, LESSONS, lessons);
        // The pay for lessons is worked back from the total, which already includes the bonus and
        // the deduction. A total of 1,300,000 with a bonus of 200,000 and a deduction of 100,000
        // gives 1,200,000. CloseMonthDialog uses the same sum.
        table_->setItem(row, AMOUNT,
                        make_money_item(record.total - record.bonus + record.deduction));
        table_->setItem(row, BONUS, make_money_item(record.bonus));
        table_->setItem(row, DEDUCTION, make_money_item(record.deduction));
        table_->setItem(row, TOTAL, make_money_item(record.total, true));
        // The cell grows to at most three lines: the status, the date paid if there is one, and
        // the payment method if it has a label.
        QString status = pay_status_label(record.status);
        if (record.paid_at)
            status += u"\n"_s + record.paid_at->toString(u"dd/MM/yyyy"_s);
        if (const QString method = payment_method_label(record.method); !method.isEmpty())
            status += u"\n"_s + method;
        table_->setItem(row, STATUS, make_table_item(status, status_color(record.status)));
    }
    // As wide as this month's buttons, not those of the state shown before.
    table_->resizeColumnToContents(ACTIONS);
    // Buttons are added in a second pass, so that the actions column is reset while it is still
    // empty.
    for (int row = 0; row < table_->rowCount(); ++row) {
        const PayslipRecord &record = sheet_.teachers[std::size_t(row)];
        // One button to a line: a closed month's four side by side leave the other columns too
        // little room in the smallest window once a few teachers have several classes.
        auto *actions = new ActionCell(4, 1);
        // The status decides the buttons. With no status there are two, rates and closing; a draft
        // has all four, so it can be closed again with other figures; a paid month keeps rates and
        // printing.
        const bool paid = record.status == u"paid"_s;
        actions->add_button(u"Đơn giá"_s, u"outline"_s, guarded([this, row] { open_rates(row); }));
        if (!paid) {
            actions->add_button(u"Chốt lương"_s, u"secondary"_s,
                                guarded([this, row] { open_close_month(row); }));
            if (record.status == u"draft"_s)
                actions->add_button(u"Đã trả lương"_s, u"primary"_s,
                                    guarded([this, row] { pay(row); }));
        }
        // A payslip exists once the month is closed; before that there is nothing to hand over.
        if (!record.status.isEmpty())
            attach_print_menu(actions->add_button(u"In phiếu lương"_s, u"outline"_s),
                              [this, row] { return payslip_job(row); });
        actions->place_in(table_, row, ACTIONS);
    }
    // Runs last, when the rows have both their texts and their buttons.
    columns_->apply();
}

std::optional<PrintJob> IncomeView::payslip_job(int row) const
{
    const PayslipRecord *record = record_at(row);
    if (!record)
        return std::nullopt;
    // The document builder takes a list of payslips, and this row supplies a list of one. The name
    // printed and the letterhead's center both come from the current user.
    const documents::PayslipPrint print =
        documents::payslip_print(*record, auth_.current_actor().name);
    return PrintJob{
        documents::PayslipDocument::build(
            documents::Letterhead::for_center(auth_.current_actor().center_id), {print}),
        documents::PayslipDocument::file_name(print)};
}

// Loads the teacher's rates, passing along the classes found on this month's lines, and opens the
// dialog only if that succeeds. The table is read again after an accepted save, since amounts may
// depend on the new rates.
void IncomeView::open_rates(int row)
{
    const PayslipRecord *record = record_at(row);
    if (!record)
        return;
    const Actor actor = auth_.current_actor();
    QStringList taught;
    for (const PayslipLineRecord &line : record->lines)
        taught << line.class_id;
    const auto rates = service_.get_rates(record->teacher_id, taught, actor);
    if (!rates.ok) {
        show_result(this, rates);
        return;
    }
    // The open dialog runs its own event loop, in which a refresh() could replace sheet_ and leave
    // record dangling. The callback therefore uses a copied id. Capturing by reference is enough,
    // because exec() returns before these locals end.
    const QString teacher_id = record->teacher_id;
    RateDialog dialog(
        *rates.value,
        [&](const QList<RateInput> &inputs) {
            return service_.save_rates(teacher_id, inputs, actor);
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

void IncomeView::open_close_month(int row)
{
    const PayslipRecord *record = record_at(row);
    if (!record)
        return;
    const Actor actor = auth_.current_actor();
    const QString teacher_id = record->teacher_id;
    const QString month = record->month;
    // The record is copied as the user saw it and goes to close_month along with the typed bonus,
    // deduction and note, which are passed on as text without being parsed here.
    const PayslipRecord shown = *record;
    CloseMonthDialog dialog(
        *record,
        [&](const QString &bonus, const QString &deduction, const QString &note) {
            return service_.close_month(teacher_id, month, bonus, deduction, note, actor, &shown);
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

void IncomeView::pay(int row)
{
    const PayslipRecord *record = record_at(row);
    if (!record)
        return;
    const QString month = month_label(record->month);
    // The question is asked only when the service reports that the month has not ended; declining
    // it returns before the payment dialog opens.
    if (!service_.month_has_ended(record->month) &&
        !confirm(this, u"Tháng chưa kết thúc"_s,
                 u"Tháng %1 chưa kết thúc. Vẫn trả lương?"_s.arg(month)))
        return;
    const Actor actor = auth_.current_actor();
    // One copy feeds both the dialog and the service call, so the amount the user confirms and the
    // record passed to pay_month are the same even if sheet_ changes meanwhile.
    const PayslipRecord shown = *record;
    PayDialog dialog(
        shown,
        [&](const QString &method) {
            return service_.pay_month(shown.teacher_id, shown.month, actor, &shown, method);
        },
        this);
    dialog.exec();
    // Refreshed either way: a refusal may come from another installation having paid it.
    refresh();
}

void IncomeView::export_xlsx()
{
    const QString path = choose_xlsx_path(
        this, u"Xuất bảng lương"_s, export_file_name(u"BangLuong"_s, month_->period(), u"xlsx"_s));
    // An empty path means that no file was chosen, so nothing is written and no message appears.
    if (path.isEmpty())
        return;
    // The service gets the month key rather than sheet_, so the export does not take its figures
    // from the table on screen.
    show_result(this, service_.export_month(month_->month_key(), path, auth_.current_actor()));
}

} // namespace vantora

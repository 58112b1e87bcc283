/*
 * Shows one month of staff pay as a table and starts closing, paying, printing and exporting from
 * it. refresh() loads the chosen month into sheet_ and rebuilds the table, so a table row number
 * is also the index into sheet_.rows, and the button callbacks hold nothing but that number.
 * Closing and paying send the row's revision to the service and reload the sheet when their dialog
 * ends, whatever the outcome. The constructor loads nothing: the table stays empty until refresh()
 * is called or the month changes.
 */
#include "views/staff/staff_pay_panel.h"

#include "documents/letterhead.h"
#include "documents/payslip_document.h"
#include "models/cash_entry.h"
#include "models/staff_record.h"
#include "services/auth_service.h"
#include "services/cash_book_service.h"
#include "services/pay_service.h"
#include "services/server_time.h"
#include "utils/export_name.h"
#include "utils/guarded.h"
#include "utils/money.h"
#include "utils/period.h"
#include "utils/study_constants.h"
#include "views/income/pay_dialogs.h"
#include "widgets/action_cell.h"
#include "widgets/column_fit.h"
#include "widgets/data_table.h"
#include "widgets/dialog_footer.h"
#include "widgets/document_output.h"
#include "widgets/form_rows.h"
#include "widgets/message_box.h"
#include "widgets/month_edit.h"
#include "widgets/month_total_row.h"
#include "widgets/styles.h"
#include "widgets/xlsx_export.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The order must match the header texts given to make_data_table in the constructor, because these
// values are used as column indexes.
enum Column { PERSON, WORKED, BASE, ALLOWANCE, BONUS, DEDUCTION, TOTAL, STATUS, ACTIONS };

// Zero gives an empty text, so an amount nobody has entered starts as a blank field and not as
// "0".
QString money_text(std::int64_t amount)
{
    return amount > 0 ? money::group_thousands(amount) : QString();
}

// "16/30 ngày", or "37,5 giờ × 40.000 đ" for hourly contracts.
QString worked_text(const StaffPayRow &row)
{
    // The hours are an integer count of hundredths, so 37,5 hours is 3750. For an hourly contract
    // base_salary is the price of one hour, which is why it stands beside the hours here.
    if (row.hourly())
        return u"%1 giờ × %2"_s.arg(hours_text(row.amounts.hour_hundredths),
                                    money::format(row.base_salary));
    return u"%1/%2 ngày"_s.arg(row.days_worked).arg(row.month_days);
}

} // namespace

// Builds the form from one row of the sheet. Allowance, bonus, deduction and note start with the
// values already in the row, so closing a draft again begins from what was entered before.
StaffCloseDialog::StaffCloseDialog(const StaffPayRow &row, Save save, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Chốt lương nhân viên"_s);
    setMinimumWidth(440);
    style_dialog(this);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    add_label_row(form, u"Nhân viên"_s, row.full_name, true);
    // Only an hourly contract gets a field for hours. For the others hours_ stays null, and the
    // save callback below depends on that test.
    if (row.hourly()) {
        add_label_row(form, u"Đơn giá một giờ"_s, money::format(row.base_salary));
        hours_ = add_named_row(
            form, u"Số giờ"_s, u"hoursEdit"_s,
            row.amounts.hour_hundredths > 0 ? hours_text(row.amounts.hour_hundredths) : QString());
    } else {
        // The base is read-only and shown with the days behind it, as in "3.200.000 đ (16/30
        // ngày)".
        add_label_row(form, u"Lương cơ bản"_s,
                      u"%1 (%2)"_s.arg(money::format(row.amounts.base), worked_text(row)));
    }
    allowance_ =
        add_named_row(form, u"Phụ cấp"_s, u"allowanceEdit"_s, money_text(row.amounts.allowance));
    bonus_ = add_named_row(form, u"Thưởng"_s, u"bonusEdit"_s, money_text(row.amounts.bonus));
    deduction_ =
        add_named_row(form, u"Khấu trừ"_s, u"deductionEdit"_s, money_text(row.amounts.deduction));
    note_ = add_plain_text_row(form, u"Ghi chú"_s, 64);
    note_->setObjectName(u"noteEdit"_s);
    note_->setPlainText(row.note);
    layout->addLayout(form);
    auto *footer = new DialogFooter(u"Hủy"_s, u"Chốt lương"_s, DialogFooter::Look::variants);
    // The texts are passed on as typed, without parsing. The braces fill StaffPayInput by position
    // (hours, allowance, bonus, deduction, note), so a change in the order of its fields has to be
    // repeated here. A monthly contract sends an empty text for the hours.
    footer->connect_save(this, [this, save = std::move(save)] {
        return save({hours_ ? hours_->text() : QString(), allowance_->text(), bonus_->text(),
                     deduction_->text(), note_->toPlainText()});
    });
    layout->addWidget(footer);
}

// The month row is created first because the export button is placed inside it and month_ is taken
// from it.
StaffPayPanel::StaffPayPanel(AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , auth_(auth)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(12);
    month_row_ = new MonthTotalRow(server_today(), u"staffPay"_s, this);
    month_ = month_row_->month();
    export_button_ = new QPushButton(u"Xuất Excel"_s, month_row_);
    export_button_->setObjectName(u"exportStaffPayButton"_s);
    style_button(export_button_, u"outline"_s);
    month_row_->row()->addWidget(export_button_);
    connect(export_button_, &QPushButton::clicked, this,
            guarded(this, &StaffPayPanel::export_xlsx));
    layout->addWidget(month_row_);
    // From here on a change of month runs refresh(), which uses table_ and columns_. Both are set
    // further down, so nothing in between may change the date.
    connect(month_, &QDateEdit::dateChanged, this, guarded([this] { refresh(); }));

    table_ =
        make_data_table({u"Nhân viên"_s, u"Ngày công"_s, u"Lương cơ bản"_s, u"Phụ cấp"_s,
                         u"Thưởng"_s, u"Khấu trừ"_s, u"Tổng"_s, u"Trạng thái"_s, u"Thao tác"_s},
                        PERSON, u"staffPayTable"_s, this);
    table_->verticalHeader()->hide();
    columns_ =
        new ColumnFit(table_, {BASE, ALLOWANCE, BONUS, DEDUCTION, TOTAL, STATUS}, {PERSON, WORKED});
    layout->addWidget(table_, 1);
}

// Gives null for a row outside the sheet. The pointer leads into sheet_.rows and is valid only
// until the next refresh() replaces the sheet, so it must not be kept.
const StaffPayRow *StaffPayPanel::row_at(int row) const
{
    if (row < 0 || std::size_t(row) >= sheet_.rows.size())
        return nullptr;
    return &sheet_.rows[std::size_t(row)];
}

// Null when the row has no cell widget, for example before the first refresh.
QWidget *StaffPayPanel::actions_at(int row) const
{
    return table_->cellWidget(row, ACTIONS);
}

void StaffPayPanel::refresh()
{
    const auto sheet = service_.month_sheet(month_->month_key(), auth_.current_actor());
    // A failed load leaves an empty sheet and not the previous month's, so row_at() finds nothing
    // and no action can reach rows that are no longer shown.
    sheet_ = sheet.ok ? *sheet.value : StaffPaySheet{};
    // Depends on the load alone: a month without staff can still be exported.
    export_button_->setEnabled(sheet.ok);
    // Dropping all rows first also removes the old action cells, whose callbacks hold row numbers
    // of the previous sheet.
    table_->setRowCount(0);
    // An empty month and a failed load share the same place on the screen; the failure shows the
    // service's message there instead of opening a message box.
    if (!sheet.ok || sheet_.rows.empty()) {
        month_row_->show_empty(sheet.ok ? u"Chưa có nhân viên hưởng lương trong tháng này."_s
                                        : sheet.message);
        return;
    }
    month_row_->show_total(u"Tổng lương nhân viên tháng %1: %2"_s.arg(month_->period().label(),
                                                                      money::format(sheet_.total)));
    // The rows must exist before they are filled, since setItem() ignores a cell outside the
    // table.
    table_->setRowCount(int(sheet_.rows.size()));
    for (int r = 0; r < table_->rowCount(); ++r) {
        const StaffPayRow &pay = sheet_.rows[std::size_t(r)];
        // The contract under the name keeps the row within the smallest window.
        const QString contract = option_label(models::STAFF_CONTRACTS, pay.contract);
        table_->setItem(
            r, PERSON,
            make_table_item(u"%1\n%2"_s.arg(
                pay.full_name,
                pay.position.isEmpty() ? contract : u"%1 · %2"_s.arg(pay.position, contract))));
        table_->setItem(r, WORKED, make_table_item(worked_text(pay)));
        table_->setItem(r, BASE, make_money_item(pay.amounts.base));
        table_->setItem(r, ALLOWANCE, make_money_item(pay.amounts.allowance));
        table_->setItem(r, BONUS, make_money_item(pay.amounts.bonus));
        table_->setItem(r, DEDUCTION, make_money_item(pay.amounts.deduction));
        table_->setItem(r, TOTAL, make_money_item(pay.total(), true));
        // The cell grows to as many as three lines: the status, the day of payment and the payment
        // method. The last two appear only when the row has them.
        QString status = pay_status_label(pay.status);
        if (pay.paid_at)
            status += u"\n"_s + pay.paid_at->toString(u"dd/MM/yyyy"_s);
        if (const QString method = payment_method_label(pay.method); !method.isEmpty())
            status += u"\n"_s + method;
        // A status other than paid or draft, including the empty one of a month not yet closed,
        // falls to the secondary colour.
        table_->setItem(r, STATUS,
                        make_table_item(status, pay.status == u"paid"_s    ? SUCCESS_COLOR
                                                : pay.status == u"draft"_s ? PRIMARY_COLOR
                                                                           : TEXT_SECONDARY));
    }
    table_->resizeColumnToContents(ACTIONS);
    // The buttons follow the status. An empty status offers only closing; a draft offers closing
    // again, paying and printing; a paid row offers only printing.
    for (int r = 0; r < table_->rowCount(); ++r) {
        const QString status = sheet_.rows[std::size_t(r)].status;
        auto *actions = new ActionCell(4, 1);
        if (status != u"paid"_s) {
            actions->add_button(u"Chốt lương"_s, u"secondary"_s,
                                guarded([this, r] { open_close_month(r); }));
            // Paying needs a closed month, so the button is missing until the row is a draft.
            if (status == u"draft"_s)
                actions->add_button(u"Đã trả lương"_s, u"primary"_s,
                                    guarded([this, r] { this->pay(r); }));
        }
        // A payslip exists once the month is closed.
        if (!status.isEmpty())
            attach_print_menu(actions->add_button(u"In phiếu lương"_s, u"outline"_s),
                              [this, r] { return payslip_job(r); });
        actions->place_in(table_, r, ACTIONS);
    }
    columns_->apply();
}

// Builds the payslip from the loaded sheet when it is asked for, not when the menu is attached. It
// returns nothing if the row no longer exists by then.
std::optional<PrintJob> StaffPayPanel::payslip_job(int row) const
{
    const StaffPayRow *pay = row_at(row);
    if (!pay)
        return std::nullopt;
    const Actor actor = auth_.current_actor();
    documents::StaffPayslipPrint print;
    print.name = pay->full_name;
    print.position = pay->position;
    // The payslip carries the first day of the sheet's month. A month key that can't be read falls
    // back to a default Period.
    print.month = Period::from_month_key(sheet_.month).value_or(Period{}).first;
    print.worked = worked_text(*pay);
    print.base = pay->amounts.base;
    print.allowance = pay->amounts.allowance;
    print.bonus = pay->amounts.bonus;
    print.deduction = pay->amounts.deduction;
    print.total = pay->total();
    print.note = pay->note;
    print.paid = pay->status == u"paid"_s;
    // Left at its default for an unpaid row.
    if (pay->paid_at)
        print.paid_at = *pay->paid_at;
    print.paid_by_name = actor.name;
    return PrintJob{documents::PayslipDocument::build(
                        documents::Letterhead::for_center(actor.center_id), print),
                    documents::PayslipDocument::file_name(print)};
}

void StaffPayPanel::open_close_month(int row)
{
    const StaffPayRow *record = row_at(row);
    if (!record)
        return;
    const Actor actor = auth_.current_actor();
    // Copied, because exec() runs its own event loop and a refresh during it would replace sheet_
    // and leave the pointer dangling.
    const StaffPayRow shown = *record;
    // The month comes from the loaded sheet and not from the month field, so it belongs to the
    // same load as the revision sent with it.
    const QString month = sheet_.month;
    // The callback captures by reference. That holds because exec() returns only after the dialog
    // has closed, while the locals are still alive.
    StaffCloseDialog dialog(
        shown,
        [&](const StaffPayInput &input) {
            return service_.close_month(shown.staff_id, month, input, shown.revision, actor);
        },
        this);
    dialog.exec();
    refresh();
}

void StaffPayPanel::pay(int row)
{
    const StaffPayRow *record = row_at(row);
    if (!record)
        return;
    const QString month = sheet_.month;
    // The question is asked only for a month still running; declining it leaves before the payment
    // dialog opens.
    if (!PayService().month_has_ended(month) &&
        !confirm(this, u"Tháng chưa kết thúc"_s,
                 u"Tháng %1 chưa kết thúc. Vẫn trả lương?"_s.arg(month_label(month))))
        return;
    const Actor actor = auth_.current_actor();
    const StaffPayRow shown = *record;
    // The total is given to the dialog for display. The service receives the staff id, month,
    // revision and method, not the amount.
    PayDialog dialog(
        u"Nhân viên"_s, shown.full_name, month, shown.total(),
        [&](const QString &method) {
            return service_.pay_month(shown.staff_id, month, shown.revision, method, actor);
        },
        this);
    dialog.exec();
    // Refreshed either way: a refusal may come from another installation having paid it.
    refresh();
}

// The service gets the month key and builds the file itself; the rows in sheet_ are not passed to
// it.
void StaffPayPanel::export_xlsx()
{
    const QString path =
        choose_xlsx_path(this, u"Xuất bảng lương nhân viên"_s,
                         export_file_name(u"LuongNhanVien"_s, month_->period(), u"xlsx"_s));
    // An empty path means that no file was chosen, so nothing is written or reported.
    if (path.isEmpty())
        return;
    show_result(this, service_.export_month(month_->month_key(), path, auth_.current_actor()));
}

} // namespace vantora

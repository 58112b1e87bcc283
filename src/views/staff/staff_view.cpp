/*
 * Lists the staff records and the accounts that have none, and opens, creates and removes records
 * from that list. refresh() fills one table from both parts of list_: records first, accounts
 * after them, so a row number below the count of records is a record and any other is an account
 * at row minus that count. open_row() and remove_row() rely on this split, and table and list_
 * must therefore change together. The second tab holds the pay panel, which is loaded only while
 * its tab is the current one.
 */
#include "views/staff/staff_view.h"

#include "models/base.h"
#include "services/auth_service.h"
#include "services/server_time.h"
#include "utils/constants.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "utils/money.h"
#include "utils/study_constants.h"
#include "views/staff/staff_pay_panel.h"
#include "views/staff/staff_record_dialog.h"
#include "widgets/action_cell.h"
#include "widgets/column_fit.h"
#include "widgets/data_table.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Same order as the header texts in the constructor, since the values serve as column indexes.
enum Column { NAME, CONTACT, CONTRACT, SALARY, PERIOD, STATUS, ACTIONS };

// An account without a full name is shown by its username.
QString account_name(const store::Document &user)
{
    const QString name = user.text(u"full_name"_s);
    return name.isEmpty() ? user.text(u"username"_s) : name;
}

// Gives an empty text when the value is no date; the period column uses that to leave out the end.
QString day_text(const store::Value &value)
{
    const auto day = value.as_date();
    return day ? day->to_qdate().toString(u"dd/MM/yyyy"_s) : QString();
}

// Puts each part on a line of its own and skips the empty ones, so {"Bảo vệ", ""} gives "Bảo vệ"
// without a blank line. With nothing left it gives a dash.
QString joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts)
        if (!part.isEmpty())
            kept << part;
    return kept.isEmpty() ? u"—"_s : kept.join(u'\n');
}

} // namespace

StaffView::StaffView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();
    auto *toolbar = new ToolbarCard(
        u"Nhân sự"_s, u"Hồ sơ và lương của lễ tân, tư vấn, bảo vệ và mọi người làm ở trung tâm."_s,
        this);
    QPushButton *create =
        toolbar->add_button(u"+  Thêm hồ sơ"_s, u"addStaffButton"_s, u"primary"_s, 150);
    connect(create, &QPushButton::clicked, this, guarded(this, &StaffView::open_create_dialog));
    layout->addWidget(toolbar);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(u"staffTabs"_s);
    auto *records = new QWidget(tabs_);
    auto *records_layout = new QVBoxLayout(records);
    records_layout->setContentsMargins(0, 12, 0, 0);
    table_ = make_data_table({u"Họ tên · Chức vụ"_s, u"Liên hệ"_s, u"Hợp đồng"_s, u"Lương"_s,
                              u"Thời gian làm"_s, u"Trạng thái"_s, u"Thao tác"_s},
                             NAME, u"staffTable"_s, records);
    table_->verticalHeader()->hide();
    table_->setWordWrap(true);
    // The row is known only when the signal arrives, so the guarded call is made inside the
    // handler and run at once.
    connect(table_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { guarded([this, row] { open_row(row); })(); });
    columns_ = new ColumnFit(table_, {CONTRACT, SALARY, PERIOD, STATUS}, {NAME, CONTACT});
    records_layout->addWidget(table_, 1);
    tabs_->addTab(records, u"Hồ sơ"_s);
    pay_ = new StaffPayPanel(auth_, tabs_);
    tabs_->addTab(pay_, u"Lương nhân viên"_s);
    // Connected after both tabs are added, because adding the first one already changes the
    // current tab. Index 1 is the pay tab by the order of the addTab() calls; another tab placed
    // before it would need a new number here and in refresh().
    connect(tabs_, &QTabWidget::currentChanged, this, guarded([this] {
                if (tabs_->currentIndex() == 1)
                    pay_->refresh();
            }));
    layout->addWidget(tabs_, 1);
}

QWidget *StaffView::actions_at(int row) const
{
    return table_->cellWidget(row, ACTIONS);
}

void StaffView::refresh()
{
    const auto list = service_.list(auth_.current_actor());
    // After a failed load the list is empty like the table, so no row can lead to a record loaded
    // earlier.
    list_ = list.ok ? *list.value : StaffList{};
    table_->setRowCount(0);
    if (!list.ok) {
        show_result(this, list);
        return;
    }
    // The border between the two kinds of rows. With 5 records and 2 accounts the table has 7
    // rows, and rows 5 and 6 are the accounts.
    const int records = int(list_.records.size());
    // Read once, so that all rows are judged by the same day.
    const QDate today = server_today();
    table_->setRowCount(records + int(list_.accounts_without_record.size()));
    for (int row = 0; row < records; ++row) {
        const store::Document &record = list_.records[std::size_t(row)];
        const models::StaffRecordData data = models::staff_record_data(record);
        table_->setItem(row, NAME, make_table_item(joined({data.full_name, data.position})));
        table_->setItem(row, CONTACT, make_table_item(joined({data.phone, data.email})));
        table_->setItem(row, CONTRACT,
                        make_table_item(option_label(models::STAFF_CONTRACTS, data.contract)));
        // The unit follows the contract: 40000 reads "40.000 đ/giờ" for an hourly one and "40.000
        // đ/tháng" for the others. No salary gives a dash.
        const QString salary =
            data.base_salary <= 0
                ? u"—"_s
                : money::format(data.base_salary) +
                      (data.contract == models::CONTRACT_HOURLY ? u"/giờ"_s : u"/tháng"_s);
        table_->setItem(row, SALARY, make_table_item(salary));
        // The second line, with the end of the work, appears only when the record has an end date.
        const QString end = day_text(record.get(u"end_on"_s));
        table_->setItem(row, PERIOD,
                        make_table_item(u"Từ %1"_s.arg(day_text(record.get(u"start_on"_s))) +
                                        (end.isEmpty() ? QString() : u"\nđến %1"_s.arg(end))));
        // The status is worked out from the record and today's date, so it can differ from one day
        // to the next without the record being saved.
        const QString status = models::shown_staff_status(record, today);
        table_->setItem(
            row, STATUS,
            make_table_item(option_label(models::STAFF_STATUSES, status),
                            status == models::STAFF_LEFT ? TEXT_SECONDARY : SUCCESS_COLOR));
    }
    // An account has no contract, salary or period yet, so those columns get a dash and the status
    // column a warning.
    for (int i = 0; i < int(list_.accounts_without_record.size()); ++i) {
        const store::Document &user = list_.accounts_without_record[std::size_t(i)];
        const int row = records + i;
        table_->setItem(
            row, NAME,
            make_table_item(joined({account_name(user), role_label(user.text(u"role"_s))})));
        table_->setItem(row, CONTACT, make_table_item(joined({user.text(u"email"_s)})));
        for (int column : {CONTRACT, SALARY, PERIOD})
            table_->setItem(row, column, make_table_item(u"—"_s));
        table_->setItem(row, STATUS, make_table_item(u"Chưa có hồ sơ"_s, WARNING_COLOR));
    }
    table_->resizeColumnToContents(ACTIONS);
    // An account row has nothing to remove, so it gets only the button that creates a record. Both
    // kinds of row open through open_row(), which tells them apart again.
    for (int row = 0; row < table_->rowCount(); ++row) {
        auto *actions = new ActionCell(4);
        if (row < records) {
            actions->add_button(u"Sửa"_s, u"outline"_s, guarded([this, row] { open_row(row); }));
            actions->add_button(u"Xóa"_s, u"danger"_s, guarded([this, row] { remove_row(row); }));
        } else {
            actions->add_button(u"Tạo hồ sơ"_s, u"primary"_s,
                                guarded([this, row] { open_row(row); }));
        }
        actions->place_in(table_, row, ACTIONS);
    }
    columns_->apply();
    // If the other tab is in front, the pay sheet is left alone; the currentChanged handler loads
    // it when its tab is opened.
    if (tabs_->currentIndex() == 1)
        pay_->refresh();
}

// Shared by new records, records filled from an account and stored ones. An empty record_id means
// create, anything else update.
void StaffView::_open(const models::StaffRecordData &data, const QString &record_id,
                      std::int64_t revision, const QString &account_name)
{
    const Actor actor = auth_.current_actor();
    // Chosen once, so that a save tried again after a lost reply finds its own record.
    const QString new_id = record_id.isEmpty() ? models::new_id().to_hex() : QString();
    // The callback may run several times, once for each attempt to save, and holds references to
    // this method's locals and arguments, which last until exec() returns.
    StaffRecordDialog dialog(
        data, !record_id.isEmpty(), account_name,
        [&](const models::StaffRecordData &typed) -> Result {
            // create_record() returns more than a plain Result, so only its success flag and
            // message are passed on. The revision is used for updates alone, which is why callers
            // creating a record can pass 0.
            if (record_id.isEmpty()) {
                const auto created = service_.create_record(typed, actor, new_id);
                return {created.ok, created.message};
            }
            return service_.update_record(record_id, typed, revision, actor);
        },
        this);
    // Accepted means that something was saved. A cancelled dialog changed nothing, so the list is
    // not loaded again.
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

void StaffView::open_create_dialog()
{
    models::StaffRecordData data;
    // Taken from the server's date, so the dialog does not fall back to this computer's clock.
    data.start_on = server_today();
    _open(data, {}, 0, {});
}

void StaffView::open_row(int row)
{
    const int records = int(list_.records.size());
    if (row < 0 || row >= table_->rowCount())
        return;
    // An account row: with 5 records, row 6 is the account at index 1. The empty id makes _open()
    // create a record from the account's data.
    if (row >= records) {
        const store::Document &user = list_.accounts_without_record[std::size_t(row - records)];
        _open(StaffService::record_from_account(user), {}, 0, account_name(user));
        return;
    }
    const QString id = id_text(list_.records[std::size_t(row)].get(u"_id"_s));
    // The record is read again instead of using the copy in list_, so the form starts from the
    // current values and the revision that belongs to them.
    const auto details = service_.get_record(id, auth_.current_actor());
    // The row may no longer match what is stored, so the list is reloaded after the message.
    if (!details.ok) {
        show_result(this, details);
        refresh();
        return;
    }
    const models::StaffRecordData data = models::staff_record_data(details.value->record);
    QString linked;
    for (const store::Document &user : list_.accounts_without_record)
        if (id_text(user.get(u"_id"_s)) == data.user_id)
            linked = account_name(user);
    // A linked account not found in that list is shown under the record's own name, so the dialog
    // still has its account row.
    if (!data.user_id.isEmpty() && linked.isEmpty())
        linked = data.full_name;
    _open(data, id, details.value->revision, linked);
}

void StaffView::remove_row(int row)
{
    // Account rows lie beyond the records and are ignored here, like any row out of range.
    if (row < 0 || std::size_t(row) >= list_.records.size())
        return;
    const store::Document &record = list_.records[std::size_t(row)];
    const QString name = record.text(u"full_name"_s);
    if (!confirm(
            this, u"Xóa hồ sơ nhân sự"_s,
            u"Xóa hồ sơ %1? Hồ sơ đã có phiếu lương sẽ được giữ lại và đánh dấu đã nghỉ."_s.arg(
                name)))
        return;
    // The list is reloaded whatever the result. As the question above tells the user, a record
    // with payslips stays and is marked as having left, so the row may change instead of
    // disappearing.
    show_result(this, service_.remove_record(id_text(record.get(u"_id"_s)), auth_.current_actor()));
    refresh();
}

} // namespace vantora

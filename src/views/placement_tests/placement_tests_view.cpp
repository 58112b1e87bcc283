/*
 * Shows the placement tests of one week, from Monday to Sunday, and the actions each test's state
 * allows. show_week() is the one place that loads: it moves monday_, reads rows_ from the service
 * and fills the table so that table row n stands for rows_[n]. The buttons carry only that row
 * number, and the methods behind them look the test up in rows_ again. The two dialogs write
 * through callbacks into service_, and the week is reloaded after a change.
 */
#include "views/placement_tests/placement_tests_view.h"

#include "documents/placement_result_document.h"
#include "models/base.h"
#include "services/admission_service.h"
#include "services/auth_service.h"
#include "services/student_service.h"
#include "utils/clock.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"
#include "views/placement_tests/schedule_test_dialog.h"
#include "views/placement_tests/test_result_dialog.h"
#include "widgets/action_cell.h"
#include "widgets/data_table.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"
#include "widgets/toolbar_card.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The same order is used by the headings in the constructor and by the list of texts in
// _fill_row(), which is indexed by these values.
enum Column { DAY, TIME, PERSON, SUBJECT, EXAMINER, STATUS, ACTIONS };

QString status_color(const QString &status)
{
    if (status == models::TEST_DONE)
        return SUCCESS_COLOR;
    if (status == models::TEST_SCHEDULED)
        return PRIMARY_COLOR;
    // Every other state, such as absent or cancelled, is muted.
    return TEXT_MUTED;
}

} // namespace

PlacementTestsView::PlacementTestsView(AuthService &auth, QWidget *parent)
    : Page(parent)
    , auth_(auth)
{
    QVBoxLayout *layout = make_page_layout();
    auto *toolbar = new ToolbarCard(u"Test đầu vào"_s,
                                    u"Lịch test, kết quả và lớp đề xuất cho học sinh mới."_s, this);
    QPushButton *schedule =
        toolbar->add_button(u"+  Xếp lịch test"_s, u"scheduleTestButton"_s, u"primary"_s, 160);
    connect(schedule, &QPushButton::clicked, this,
            guarded(this, &PlacementTestsView::open_schedule_dialog));
    layout->addWidget(toolbar);

    auto *week = new QHBoxLayout;
    // A step of 0 stands for the current week; other steps are counted from the week on screen, so
    // pressing next twice moves 14 days. The click handler captures the step by value because it
    // runs long after this lambda's call has ended.
    const auto nav = [&](const QString &text, const QString &name, int days) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        style_button(button, u"outline"_s);
        connect(button, &QPushButton::clicked, this, guarded([this, days] {
                    // Today is read at the click, not when the page is built, so the button stays
                    // right in a program left open past midnight.
                    show_week(days == 0 ? clock::today() : monday_.addDays(days));
                }));
        week->addWidget(button);
    };
    nav(u"‹ Tuần trước"_s, u"previousWeekButton"_s, -7);
    nav(u"Tuần này"_s, u"thisWeekButton"_s, 0);
    nav(u"Tuần sau ›"_s, u"nextWeekButton"_s, 7);
    week_label_ = new QLabel(this);
    week_label_->setObjectName(u"weekLabel"_s);
    week_label_->setStyleSheet(u"font-size: 15px; font-weight: 600; padding-left: 8px;"_s);
    week->addWidget(week_label_);
    week->addStretch();
    layout->addLayout(week);

    table_ = make_data_table({u"Ngày"_s, u"Giờ"_s, u"Người dự test"_s, u"Môn"_s,
                              u"Giáo viên chấm"_s, u"Trạng thái"_s, u"Thao tác"_s},
                             PERSON, u"testsTable"_s, this);
    table_->verticalHeader()->hide();
    layout->addWidget(table_, 1);
    empty_label_ = new QLabel(u"Tuần này chưa có lịch test nào."_s, this);
    empty_label_->setObjectName(u"testsEmptyLabel"_s);
    empty_label_->setAlignment(Qt::AlignCenter);
    empty_label_->setStyleSheet(u"color: %1; font-size: 14px; padding: 8px;"_s.arg(TEXT_SECONDARY));
    empty_label_->hide();
    // The label has the same stretch as the table because show_week() displays one or the other in
    // the same space.
    layout->addWidget(empty_label_, 1);
    // Only the starting week is set here; no tests are read until refresh() or show_week() runs.
    monday_ = clock::today().addDays(1 - clock::today().dayOfWeek());
}

// Reloads the week on screen, so coming back to the page does not jump to the current week.
void PlacementTestsView::refresh()
{
    show_week(monday_);
}

// Accepts any day and goes back to its Monday. Qt numbers the days 1 to 7 from Monday, so a
// Thursday moves by 1 - 4 = -3 days, a Sunday by 1 - 7 = -6, and a Monday stays where it is.
void PlacementTestsView::show_week(const QDate &any_day)
{
    monday_ = any_day.addDays(1 - any_day.dayOfWeek());
    week_label_->setText(u"Tuần %1 – %2"_s.arg(monday_.toString(u"dd/MM"_s),
                                               monday_.addDays(6).toString(u"dd/MM/yyyy"_s)));
    rows_ = service_.week(monday_, auth_.current_actor());
    // Dropping to zero rows first removes the old items and action cells, whose buttons carry row
    // numbers of the previous rows_.
    table_->setRowCount(0);
    table_->setRowCount(int(rows_.size()));
    for (int row = 0; row < table_->rowCount(); ++row)
        _fill_row(row);
    fit_columns_to_contents(table_, {DAY, TIME, SUBJECT, EXAMINER, STATUS});
    empty_label_->setVisible(rows_.empty());
    table_->setVisible(!rows_.empty());
}

void PlacementTestsView::_fill_row(int row)
{
    const PlacementTestRow &found = rows_[std::size_t(row)];
    const store::Document &test = found.test;
    const auto at = test.get(u"scheduled_at"_s).as_datetime();
    // A test without a usable time gives an invalid QDateTime, which leaves the day and time cells
    // empty.
    const QDateTime local = at ? at->to_qdatetime().toLocalTime() : QDateTime();
    const QString status = test.text(u"status"_s);
    QString status_text = option_label(models::PLACEMENT_TEST_STATUSES, status);
    // A finished test shows its level after the state, joined by a dot, but only when a level was
    // recorded.
    if (status == models::TEST_DONE && !test.text(u"level"_s).isEmpty())
        status_text += u" · %1"_s.arg(test.text(u"level"_s));
    // One text for each column before ACTIONS, in the order of the enum. A new column needs its
    // place in the enum, the headings and this list alike, or the loop below puts texts under the
    // wrong heading.
    const QStringList texts = {
        local.isValid() ? u"%1 %2"_s.arg(weekday_short_name(local.date().dayOfWeek()),
                                         local.date().toString(u"dd/MM"_s))
                        : QString(),
        local.time().toString(u"HH:mm"_s),
        found.is_lead ? found.person_name : u"%1 (học sinh)"_s.arg(found.person_name),
        test.text(u"subject"_s),
        found.examiner_name,
        status_text};
    for (int column = DAY; column < ACTIONS; ++column)
        table_->setItem(
            row, column,
            make_table_item(texts[column], column == STATUS ? status_color(status) : QString()));
    set_row_id(table_, row, id_text(test.get(u"_id"_s)));

    auto *cell = new ActionCell(4);
    // A scheduled test can get a result, be marked absent or be cancelled. A finished one can be
    // corrected or printed, an absent one can still get a result, and a cancelled one has no
    // buttons at all.
    if (status != models::TEST_CANCELLED)
        cell->add_button(status == models::TEST_DONE ? u"Sửa kết quả"_s : u"Nhập kết quả"_s,
                         u"outline"_s, [this, row] { open_result_dialog(row); });
    if (status == models::TEST_DONE)
        attach_print_menu(cell->add_button(u"In phiếu kết quả"_s, u"outline"_s),
                          [this, row] { return result_job(row); });
    if (status == models::TEST_SCHEDULED) {
        cell->add_button(u"Vắng"_s, u"outline"_s,
                         [this, row] { _set_status(row, models::TEST_ABSENT); });
        cell->add_button(u"Hủy"_s, u"danger"_s,
                         [this, row] { _set_status(row, models::TEST_CANCELLED); });
    }
    cell->place_in(table_, row, ACTIONS);
}

void PlacementTestsView::open_schedule_dialog()
{
    const Actor actor = auth_.current_actor();
    // Returns without a message when the user may not manage tests, so no dialog opens.
    if (!PlacementTestService::can_manage(actor))
        return;
    std::vector<std::pair<QString, QString>> examiners;
    for (const store::Document &teacher : service_.examiners(actor))
        examiners.emplace_back(id_text(teacher.get(u"_id"_s)), teacher.text(u"full_name"_s));
    // The dialog calls this for each search, with the flag telling leads from students. The actor
    // is captured by value, so all searches of one dialog run as the same user.
    const auto search = [actor](bool leads, const QString &text) {
        std::vector<ScheduleTestDialog::Person> people;
        if (leads) {
            LeadQuery query;
            query.search = text;
            for (const LeadRow &row : AdmissionService().list_leads(query, actor).rows) {
                const QString status = row.lead.text(u"status"_s);
                // Leads already enrolled or lost are left out after the query, so fewer people may
                // be offered than the service returned.
                if (status == models::LEAD_ENROLLED || status == models::LEAD_LOST)
                    continue;
                people.push_back({id_text(row.lead.get(u"_id"_s)),
                                  u"%1 – %2"_s.arg(row.lead.text(u"full_name"_s),
                                                   row.lead.text(u"parent_phone"_s)),
                                  true});
            }
        } else {
            // Active students only, and only the first page of matches, so a more exact search
            // text is the way to reach someone further down.
            const StudentPage page =
                StudentService().list_students({text, STUDENT_ACTIVE}, 1, actor);
            for (const store::Document &student : page.rows)
                people.push_back(
                    {id_text(student.get(u"_id"_s)),
                     u"%1 – %2"_s.arg(student.text(u"code"_s), student.text(u"full_name"_s)),
                     false});
        }
        return people;
    };
    // Chosen once, before the dialog opens. Pressing again after an error passes the same id, so
    // the repeat refers to the same test instead of naming a second one.
    const QString test_id = models::new_id().to_hex();
    // The suggested time is 09:00 on the weekday after today's, within the week on screen. On a
    // Monday (1) that is monday_ + 1, a Tuesday; on a Saturday (6) it is monday_ + 6, the Sunday.
    // On a Sunday (7) min() holds it at 6, so the suggestion does not slip into the following
    // week.
    ScheduleTestDialog dialog(
        std::nullopt, examiners,
        QDateTime(monday_.addDays(std::min(clock::today().dayOfWeek(), 6)), QTime(9, 0)), {},
        search,
        [this, actor, test_id](const models::PlacementTestData &data) -> Result {
            const auto scheduled = service_.schedule_test(data, actor, test_id);
            return {scheduled.ok, scheduled.message};
        },
        this);
    // The new test may lie in another week than the one on screen, so the page moves to the week
    // where it can be seen.
    if (dialog.exec() == QDialog::Accepted)
        show_week(dialog.get_data().scheduled_at.date());
}

void PlacementTestsView::open_result_dialog(int row)
{
    if (row < 0 || std::size_t(row) >= rows_.size())
        return;
    const Actor actor = auth_.current_actor();
    // A copy, not a reference: the dialog runs its own event loop, and a reload of rows_ during it
    // would leave a reference dangling.
    const PlacementTestRow found = rows_[std::size_t(row)];
    const QString test_id = id_text(found.test.get(u"_id"_s));
    TestResultDialog dialog(
        found, service_.levels(actor), service_.open_classes(actor),
        [this, actor, test_id](const models::PlacementResult &result) {
            return service_.record_result(test_id, result, actor);
        },
        this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}

// Gives no job when the row is out of range or the sheet cannot be read; only the second case
// shows a warning. The sheet is read from the service again by id, so the print does not depend on
// how old the table is.
std::optional<PrintJob> PlacementTestsView::result_job(int row)
{
    if (row < 0 || std::size_t(row) >= rows_.size())
        return std::nullopt;
    const Actor actor = auth_.current_actor();
    const auto sheet = service_.sheet(id_text(rows_[std::size_t(row)].test.get(u"_id"_s)), actor);
    if (!sheet.ok) {
        show_warning(this, u"Lỗi"_s, sheet.message);
        return std::nullopt;
    }
    const documents::PlacementResultPrint print = documents::placement_result_print(*sheet.value);
    return PrintJob{documents::PlacementResultDocument::build(
                        documents::Letterhead::for_center(actor.center_id), print),
                    documents::PlacementResultDocument::file_name(print)};
}

// Only cancelling asks first; marking a person absent takes effect at once.
void PlacementTestsView::_set_status(int row, const QString &status)
{
    if (row < 0 || std::size_t(row) >= rows_.size())
        return;
    const PlacementTestRow &found = rows_[std::size_t(row)];
    if (status == models::TEST_CANCELLED &&
        !confirm(this, u"Xác nhận"_s, u"Hủy lịch test của %1?"_s.arg(found.person_name)))
        return;
    show_result(this, service_.set_status(id_text(found.test.get(u"_id"_s)), status,
                                          auth_.current_actor()));
    // Reloads whether or not the change succeeded, so the table shows the stored state, including
    // a change made elsewhere that may have caused the refusal.
    refresh();
}

} // namespace vantora

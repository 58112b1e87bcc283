/*
 * Shows who is in one class and, unless read-only, enrolls students or ends an enrollment. The
 * constructor builds the widgets and calls reload(), which reads roster, capacity and trial guests
 * afresh and rebuilds the table. _enroll and _remove write through the same service and actor,
 * then set changed_ and call reload() again. The opener reads changed_ after closing to learn
 * whether its own figures are out of date. service_ is a reference, so the service must outlive
 * the dialog.
 */
#include "views/classes/roster_dialog.h"

#include "services/admission_service.h"
#include "services/class_service.h"
#include "services/server_time.h"
#include "utils/guarded.h"
#include "utils/id_text.h"
#include "views/classes/enroll_dialog.h"
#include "widgets/action_cell.h"
#include "widgets/data_table.h"
#include "widgets/dialog_body.h"
#include "widgets/dialog_footer.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The order must match the captions given to make_data_table in the constructor, as the cells are
// placed by these numbers.
enum Column { CODE, NAME, BORN, PARENT_PHONE, JOINED, ACTIONS };

const QString DAY_FORMAT = u"dd/MM/yyyy"_s;

// A value that holds no date gives an empty cell text.
QString day_text(const store::Value &value)
{
    const auto day = value.as_date();
    return day ? day->to_qdate().toString(DAY_FORMAT) : QString();
}

} // namespace

// The id, code and name come from the given document and stay fixed while the dialog is open; the
// capacity is read again by each reload().
RosterDialog::RosterDialog(ClassService &service, const store::Document &klass, const Actor &actor,
                           bool read_only, QWidget *parent)
    : QDialog(parent)
    , service_(service)
    , class_id_(id_text(klass.get(u"_id"_s)))
    , code_(klass.text(u"code"_s))
    , actor_(actor)
    , read_only_(read_only)
{
    setWindowTitle(u"Học sinh lớp %1"_s.arg(code_));
    setMinimumSize(760, 420);
    // Ten students and more at the window's minimum size.
    size_within_window(this, QSize(860, 760));
    style_dialog(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 16);
    body->setSpacing(12);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(u"%1 (%2)"_s.arg(klass.text(u"name"_s), code_), this);
    title->setStyleSheet(u"font-size: 16px; font-weight: 700;"_s);
    top->addWidget(title);
    summary_ = new QLabel(this);
    summary_->setObjectName(u"rosterSummary"_s);
    summary_->setStyleSheet(u"color: %1;"_s.arg(TEXT_SECONDARY));
    top->addWidget(summary_);
    top->addStretch();
    enroll_button_ = new QPushButton(u"+  Xếp lớp"_s, this);
    enroll_button_->setObjectName(u"enrollButton"_s);
    style_primary_button(enroll_button_, 140);
    enroll_button_->setVisible(!read_only_);
    connect(enroll_button_, &QPushButton::clicked, this, guarded(this, &RosterDialog::_enroll));
    top->addWidget(enroll_button_);
    body->addLayout(top);

    table_ = make_data_table({u"Mã HS"_s, u"Họ tên"_s, u"Ngày sinh"_s, u"SĐT phụ huynh"_s,
                              u"Ngày vào lớp"_s, u"Thao tác"_s},
                             NAME, u"rosterTable"_s, this);
    // Read-only hides both ways to change the roster: the enroll button above and this column, for
    // which reload() then creates no buttons.
    table_->setColumnHidden(ACTIONS, read_only_);
    body->addWidget(table_, 1);
    layout->addLayout(body, 1);

    auto *footer = new DialogFooter(u"Đóng"_s, {}, DialogFooter::Look::dialog, 140, this);
    footer->set_banded();
    // There is nothing to save here, since each action writes at once; only the closing button
    // remains.
    footer->confirm_button()->hide();
    footer->connect_cancel(this);
    layout->addWidget(footer);
    // Must come last, because it writes into summary_ and table_.
    reload();
}

// Students take the first rows and trial guests the rows after them. The seats left are worked out
// here too and handed to the next EnrollDialog, so this has to run after each write.
void RosterDialog::reload()
{
    const std::vector<EnrolledStudent> roster = service_.get_roster(class_id_, actor_);
    const auto klass = service_.get_class(class_id_, actor_);
    // A class that can no longer be read counts as capacity 0, which leaves no seats.
    const std::int64_t capacity = klass ? klass->get(u"capacity"_s).as_int64() : 0;
    // Never negative: capacity 12 with 15 students gives 0, not -3. Trial guests take no seat and
    // are not in the "Sĩ số" figure either.
    seats_left_ = std::max<std::int64_t>(0, capacity - std::int64_t(roster.size()));
    summary_->setText(u"Sĩ số %1/%2"_s.arg(roster.size()).arg(capacity));
    // Leads coming on trial are shown after the students, as guests of their day.
    const std::vector<TrialGuest> guests =
        AdmissionService().trial_guests(class_id_, server_today(), actor_);
    // Dropping to zero rows first clears old items and buttons. Otherwise a row that held a
    // student could keep the birth date and remove button when a guest moves into it.
    table_->setRowCount(0);
    table_->setRowCount(int(roster.size() + guests.size()));
    for (std::size_t i = 0; i < guests.size(); ++i) {
        // With 3 students and 2 guests, the guests stand in rows 3 and 4. They get neither a birth
        // date nor a button, having no enrollment here to end.
        const int row = int(roster.size() + i);
        table_->setItem(row, CODE, make_table_item(u"Học thử"_s, WARNING_COLOR));
        table_->setItem(row, NAME, make_table_item(guests[i].full_name, WARNING_COLOR));
        table_->setItem(row, PARENT_PHONE, make_table_item(guests[i].parent_phone));
        table_->setItem(row, JOINED,
                        make_table_item(guests[i].day.toString(DAY_FORMAT), WARNING_COLOR));
    }
    for (int row = 0; row < int(roster.size()); ++row) {
        const EnrolledStudent &entry = roster[std::size_t(row)];
        const store::Document &student = entry.student;
        table_->setItem(row, CODE, make_table_item(student.text(u"code"_s)));
        table_->setItem(row, NAME, make_table_item(student.text(u"full_name"_s)));
        table_->setItem(row, BORN, make_table_item(day_text(student.get(u"date_of_birth"_s))));
        table_->setItem(row, PARENT_PHONE, make_table_item(student.text(u"parent_phone"_s)));
        table_->setItem(row, JOINED, make_table_item(entry.joined_at.toString(DAY_FORMAT)));
        if (read_only_)
            continue;
        auto *cell = new ActionCell(4);
        // The student is captured by copy, because the roster it comes from ends with this method
        // while the button lives on.
        cell->add_button(u"Rời lớp"_s, u"danger"_s, [this, student] { _remove(student); });
        cell->place_in(table_, row, ACTIONS);
    }
    fit_columns_to_contents(table_, {CODE, BORN, PARENT_PHONE, JOINED});
}

// The search callback asks for students who can be enrolled in this class, and the enroll callback
// returns the service's result to the dialog. Cancelling leaves changed_ and the table untouched.
// Both callbacks use this, which is sound because exec() returns before the dialog goes out of
// scope.
void RosterDialog::_enroll()
{
    EnrollDialog dialog(
        code_, seats_left_,
        [this](const QString &search) {
            return service_.find_enrollable_students(class_id_, search, actor_);
        },
        [this](const QStringList &student_ids, const QDate &joined_at) {
            return service_.enroll_students(class_id_, student_ids, actor_, joined_at);
        },
        this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    changed_ = true;
    reload();
}

// Asks first, then removes. A refusal from the service leaves the table and changed_ as they were.
// The student must not be used after reload(), which replaces the row whose button holds it.
void RosterDialog::_remove(const store::Document &student)
{
    if (!confirm(this, u"Xác nhận"_s,
                 u"Cho học sinh '%1' rời lớp %2?\nLịch sử học và điểm danh vẫn được giữ."_s.arg(
                     student.text(u"full_name"_s), code_)))
        return;
    if (show_result(this,
                    service_.remove_student(class_id_, id_text(student.get(u"_id"_s)), actor_))) {
        changed_ = true;
        reload();
    }
}

} // namespace vantora

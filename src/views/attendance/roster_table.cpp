#include "views/attendance/roster_table.h"

#include "utils/study_constants.h"
#include "widgets/data_table.h"
#include "widgets/styles.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

enum Column { CODE, NAME, FIRST_STATE, NOTE = FIRST_STATE + 4, COLUMN_COUNT };

} // namespace

RosterTable::RosterTable(QWidget *parent)
    : QTableWidget(0, COLUMN_COUNT, parent)
{
    setObjectName(u"rosterTable"_s);
    QStringList headers{u"Mã HS"_s, u"Họ tên"_s};
    for (const StatusOption &state : ATTENDANCE_STATUSES)
        headers << state.label;
    headers << u"Ghi chú"_s;
    setHorizontalHeaderLabels(headers);
    horizontalHeader()->setSectionResizeMode(NAME, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(NOTE, QHeaderView::Stretch);
    for (int column = FIRST_STATE; column < NOTE; ++column)
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(40);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setFocusPolicy(Qt::NoFocus);
}

void RosterTable::set_roster(const QList<RosterEntry> &roster)
{
    for (const Row &row : rows_)
        delete row.states;
    rows_.clear();
    setRowCount(0);
    setRowCount(int(roster.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const RosterEntry &entry = roster[row];
        setItem(row, CODE, make_table_item(entry.code));
        setItem(row, NAME,
                entry.enrolled
                    ? make_table_item(entry.full_name)
                    : make_table_item(u"%1 (đã rời lớp)"_s.arg(entry.full_name), TEXT_SECONDARY));

        auto *states = new QButtonGroup(this);
        for (int i = 0; i < ATTENDANCE_STATUSES.size(); ++i) {
            auto *cell = new QWidget;
            cell->setObjectName(u"stateCell"_s);
            cell->setStyleSheet(u"#stateCell { background: transparent; }"_s);
            auto *layout = new QHBoxLayout(cell);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *radio = new QRadioButton(cell);
            radio->setObjectName(u"state_"_s + ATTENDANCE_STATUSES[i].value);
            radio->setToolTip(ATTENDANCE_STATUSES[i].label);
            layout->addWidget(radio, 0, Qt::AlignCenter);
            states->addButton(radio, int(i));
            radio->setChecked(ATTENDANCE_STATUSES[i].value == entry.status);
            setCellWidget(row, FIRST_STATE + int(i), cell);
        }
        connect(states, &QButtonGroup::idClicked, this, &RosterTable::marks_changed);

        auto *note = new QLineEdit(entry.note);
        note->setObjectName(u"noteEdit"_s);
        note->setPlaceholderText(u"Ghi chú"_s);
        note->setStyleSheet(u"QLineEdit { padding: 2px 6px; }"_s);
        setCellWidget(row, NOTE, note);
        rows_.append({entry.student_id, states, note});
    }
    Q_EMIT marks_changed();
}

QList<models::AttendanceMark> RosterTable::marks() const
{
    QList<models::AttendanceMark> marks;
    for (int row = 0; row < rows_.size(); ++row)
        if (const QString status = status_at(row); !status.isEmpty())
            marks.append({rows_[row].student_id, status, rows_[row].note->text().trimmed()});
    return marks;
}

int RosterTable::unmarked_count() const
{
    int unmarked = 0;
    for (int row = 0; row < rows_.size(); ++row)
        unmarked += status_at(row).isEmpty() ? 1 : 0;
    return unmarked;
}

void RosterTable::mark_all(const QString &status)
{
    for (int row = 0; row < rows_.size(); ++row)
        set_status(row, status);
    Q_EMIT marks_changed();
}

QString RosterTable::status_at(int row) const
{
    const int id = rows_.value(row).states ? rows_[row].states->checkedId() : -1;
    return id >= 0 && id < ATTENDANCE_STATUSES.size() ? ATTENDANCE_STATUSES[id].value : QString();
}

void RosterTable::set_status(int row, const QString &status)
{
    for (int i = 0; i < ATTENDANCE_STATUSES.size(); ++i)
        if (ATTENDANCE_STATUSES[i].value == status)
            if (QAbstractButton *button = rows_[row].states->button(int(i)))
                button->setChecked(true);
}

} // namespace vantora

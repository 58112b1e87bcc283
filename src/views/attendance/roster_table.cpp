#include "views/attendance/roster_table.h"

#include "utils/clean_text.h"
#include "utils/study_constants.h"
#include "widgets/data_table.h"
#include "widgets/styles.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

enum Column { CODE, NAME, FIRST_STATE, NOTE = FIRST_STATE + 4, COLUMN_COUNT };

const QColor UNMARKED_BACKGROUND(0xFE, 0xF3, 0xC7);
constexpr int ROW_HEIGHT = 32;
// Rows shown whole at the window's minimum size.
constexpr int MIN_VISIBLE_ROWS = 10;

// The letter of each state, beside its digit 1–4: the first letters that tell them apart.
struct StateKey
{
    QString status;
    Qt::Key letter;
};
const StateKey STATE_KEYS[] = {
    {ATTENDANCE_PRESENT, Qt::Key_C}, // Có mặt
    {ATTENDANCE_LATE, Qt::Key_M},    // Đi muộn
    {ATTENDANCE_EXCUSED, Qt::Key_P}, // Vắng có phép
    {ATTENDANCE_ABSENT, Qt::Key_K},  // Vắng không phép
};

QString letter_of(const QString &status)
{
    for (const StateKey &key : STATE_KEYS)
        if (key.status == status)
            return QKeySequence(key.letter).toString();
    return {};
}

// The index in ATTENDANCE_STATUSES a key marks, or -1.
int state_for_key(int key)
{
    for (int i = 0; i < ATTENDANCE_STATUSES.size(); ++i)
        if (key == Qt::Key_1 + i ||
            letter_of(ATTENDANCE_STATUSES[i].value) == QKeySequence(key).toString())
            return i;
    return -1;
}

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
    for (int i = 0; i < ATTENDANCE_STATUSES.size(); ++i)
        horizontalHeaderItem(FIRST_STATE + i)
            ->setToolTip(
                u"Phím %1 hoặc %2"_s.arg(i + 1).arg(letter_of(ATTENDANCE_STATUSES[i].value)));
    horizontalHeader()->setSectionResizeMode(NAME, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(NOTE, QHeaderView::Stretch);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setFocusPolicy(Qt::StrongFocus);
    setTabKeyNavigation(false);
    // The current student stands out, more so while the table has the keyboard.
    // Less padding than the other tables, so that ten rows and their note fields fit. The
    // cells' own rules stand here once: a style sheet of their own for each of a roster's
    // widgets cost more than the rest of the page.
    setStyleSheet(
        u"QHeaderView::section { padding: 6px 8px; }"
        "QWidget#stateCell { background: transparent; }"
        "QLineEdit#noteEdit { padding: 2px 6px; }"
        "QTableWidget#rosterTable::item { padding: 2px 8px; }"
        "QTableWidget#rosterTable::item:selected { background: %1; color: %2; "
        "border-top: 1px solid %3; border-bottom: 1px solid %3; }"
        "QTableWidget#rosterTable:focus::item:selected { border-top: 2px solid %3; "
        "border-bottom: 2px solid %3; }"_s.arg(PRIMARY_LIGHT, TEXT_PRIMARY, PRIMARY_COLOR));
    // The state columns as wide as their headings, measured when shown: fitted to their
    // contents, they were measured again over every row at each cell a load set.
    for (int column = FIRST_STATE; column < NOTE; ++column)
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
}

void RosterTable::showEvent(QShowEvent *event)
{
    QTableWidget::showEvent(event);
    for (int column = FIRST_STATE; column < NOTE; ++column)
        resizeColumnToContents(column);
}

QSize RosterTable::minimumSizeHint() const
{
    return {QTableWidget::minimumSizeHint().width(), horizontalHeader()->sizeHint().height() +
                                                         MIN_VISIBLE_ROWS * ROW_HEIGHT +
                                                         2 * frameWidth()};
}

QString RosterTable::key_hint()
{
    QStringList parts{u"Phím tắt: ↑/↓ chọn học sinh"_s};
    for (int i = 0; i < ATTENDANCE_STATUSES.size(); ++i)
        parts << u"%1 hoặc %2: %3"_s.arg(i + 1).arg(letter_of(ATTENDANCE_STATUSES[i].value),
                                                    ATTENDANCE_STATUSES[i].label);
    return parts.join(u" · "_s);
}

void RosterTable::set_roster(const QList<RosterEntry> &roster)
{
    highlighting_ = false;
    // The rows already built are filled anew and only a longer roster builds more: the cell
    // widgets are most of the page's work.
    while (rows_.size() > roster.size()) {
        delete rows_.takeLast().states;
        removeRow(int(rows_.size()));
    }
    setRowCount(int(roster.size()));
    while (rows_.size() < roster.size())
        _build_row(int(rows_.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const RosterEntry &entry = roster[row];
        setItem(row, CODE, make_table_item(entry.code));
        setItem(row, NAME,
                entry.enrolled
                    ? make_table_item(entry.full_name)
                    : make_table_item(u"%1 (đã rời lớp)"_s.arg(entry.full_name), TEXT_SECONDARY));
        // Items under the cell widgets too, so that the current and the unmarked rows are
        // coloured from end to end.
        for (int column = FIRST_STATE; column < COLUMN_COUNT; ++column)
            setItem(row, column, make_table_item({}));
        Row &shown = rows_[row];
        shown.student_id = entry.student_id;
        // An exclusive group keeps one button checked; none may be, for a student not marked.
        shown.states->setExclusive(false);
        for (int i = 0; i < ATTENDANCE_STATUSES.size(); ++i)
            shown.states->button(int(i))->setChecked(ATTENDANCE_STATUSES[i].value == entry.status);
        shown.states->setExclusive(true);
        shown.note->setText(entry.note);
    }
    if (rowCount() > 0)
        setCurrentCell(0, NAME);
    Q_EMIT marks_changed();
}

void RosterTable::_build_row(int row)
{
    auto *states = new QButtonGroup(this);
    for (int i = 0; i < ATTENDANCE_STATUSES.size(); ++i) {
        auto *cell = new QWidget;
        cell->setObjectName(u"stateCell"_s);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *radio = new QRadioButton(cell);
        radio->setObjectName(u"state_"_s + ATTENDANCE_STATUSES[i].value);
        radio->setToolTip(u"%1 (phím %2 hoặc %3)"_s.arg(ATTENDANCE_STATUSES[i].label)
                              .arg(i + 1)
                              .arg(letter_of(ATTENDANCE_STATUSES[i].value)));
        // The keyboard stays with the table, on the row just clicked.
        radio->setFocusPolicy(Qt::NoFocus);
        radio->setEnabled(!read_only_);
        layout->addWidget(radio, 0, Qt::AlignCenter);
        states->addButton(radio, int(i));
        setCellWidget(row, FIRST_STATE + int(i), cell);
    }
    connect(states, &QButtonGroup::idClicked, this, [this, row] {
        setCurrentCell(row, NAME);
        _paint_highlights();
        Q_EMIT marks_changed();
    });

    auto *note = new QLineEdit;
    note->setObjectName(u"noteEdit"_s);
    note->setPlaceholderText(u"Ghi chú"_s);
    note->setReadOnly(read_only_);
    // Enter hands the keyboard back to the list.
    connect(note, &QLineEdit::returnPressed, this, [this, row] {
        setCurrentCell(row, NAME);
        setFocus();
    });
    setCellWidget(row, NOTE, note);
    rows_.append({{}, states, note});
}

QList<models::AttendanceMark> RosterTable::marks() const
{
    QList<models::AttendanceMark> marks;
    for (int row = 0; row < rows_.size(); ++row)
        if (const QString status = status_at(row); !status.isEmpty())
            marks.append({rows_[row].student_id, status, clean_text(rows_[row].note->text())});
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
    if (read_only_)
        return;
    for (int row = 0; row < rows_.size(); ++row)
        set_status(row, status);
    _paint_highlights();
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

void RosterTable::highlight_unmarked()
{
    highlighting_ = true;
    _paint_highlights();
    for (int row = 0; row < rows_.size(); ++row)
        if (status_at(row).isEmpty()) {
            setCurrentCell(row, NAME);
            scrollToItem(item(row, NAME));
            setFocus();
            break;
        }
}

bool RosterTable::is_highlighted(int row) const
{
    return item(row, CODE) && item(row, CODE)->background().color() == UNMARKED_BACKGROUND;
}

void RosterTable::set_read_only(bool read_only)
{
    read_only_ = read_only;
    for (const Row &row : rows_) {
        for (QAbstractButton *button : row.states->buttons())
            button->setEnabled(!read_only);
        row.note->setReadOnly(read_only);
    }
}

void RosterTable::keyPressEvent(QKeyEvent *event)
{
    const int state = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)
                          ? -1
                          : state_for_key(event->key());
    if (state < 0) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    _mark_current(state);
}

void RosterTable::_mark_current(int state)
{
    const int row = currentRow();
    if (read_only_ || row < 0 || row >= rows_.size())
        return;
    set_status(row, ATTENDANCE_STATUSES[state].value);
    _paint_highlights();
    Q_EMIT marks_changed();
    if (row + 1 < rows_.size())
        setCurrentCell(row + 1, NAME);
}

void RosterTable::_paint_highlights()
{
    for (int row = 0; row < rows_.size(); ++row) {
        const bool unmarked = highlighting_ && status_at(row).isEmpty();
        for (int column = 0; column < COLUMN_COUNT; ++column)
            if (QTableWidgetItem *cell = item(row, column))
                cell->setBackground(unmarked ? QBrush(UNMARKED_BACKGROUND) : QBrush());
    }
}

} // namespace vantora

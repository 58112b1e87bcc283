/*
 * Edits the weekly slots of a class as rows of day, start, end and room. rows_ holds the widgets
 * of each row in the order shown, and the widgets are the only store: class_slots() reads the
 * values out of them and set_class_slots() replaces the rows. Each new row goes through
 * _append_row, whether it comes from the add button or a stored schedule. The label empty_ is kept
 * visible exactly while rows_ is empty.
 */
#include "views/classes/schedule_editor.h"

#include "utils/guarded.h"
#include "utils/study_constants.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString TIME_FORMAT = u"HH:mm"_s;
constexpr int WEEKDAY_WIDTH = 110;
constexpr int TIME_WIDTH = 86;
constexpr int REMOVE_WIDTH = 64;

// class_slots() writes the time back in the same format, so "18:00" goes in and comes out
// unchanged.
QTimeEdit *make_time_edit(const QString &text, QWidget *parent)
{
    auto *edit = new QTimeEdit(QTime::fromString(text, TIME_FORMAT), parent);
    edit->setDisplayFormat(TIME_FORMAT);
    edit->setFixedWidth(TIME_WIDTH);
    return edit;
}

// Stores the day number 1 to 7 as item data, at index day - 1. _append_row relies on that offset
// to select a day and class_slots() on the data to read it.
void add_weekdays(QComboBox *box)
{
    for (int day = 1; day <= 7; ++day)
        box->addItem(weekday_name(day), day);
}

// The day box as wide as its longest day ("Chủ nhật") needs in the program's style.
int weekday_width(QWidget *parent)
{
    QComboBox probe(parent);
    add_weekdays(&probe);
    // The style must be applied before the size is asked for; otherwise the hint could be for
    // another font or padding.
    probe.ensurePolished();
    // WEEKDAY_WIDTH is the least width: a hint of 96 still gives 110, a hint of 124 gives 124.
    return std::max(WEEKDAY_WIDTH, probe.sizeHint().width());
}

// The captions above the columns, as wide as the fields below them.
QWidget *make_header(QWidget *parent, int weekday_width)
{
    auto *header = new QWidget(parent);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const auto caption = [header](const QString &text, int width) {
        auto *label = new QLabel(text, header);
        label->setStyleSheet(u"color: %1; font-weight: 600;"_s.arg(TEXT_SECONDARY));
        // A width of 0 means no fixed width, which lets the room caption stretch like the room
        // field.
        if (width > 0)
            label->setFixedWidth(width);
        return label;
    };
    layout->addWidget(caption(u"Thứ"_s, weekday_width));
    layout->addWidget(caption(u"Bắt đầu"_s, TIME_WIDTH));
    layout->addWidget(caption(u"Kết thúc"_s, TIME_WIDTH));
    layout->addWidget(caption(u"Phòng"_s, 0), 1);
    // Holds the place of the rows' remove button, which has no caption, so that the room caption
    // does not run over it.
    layout->addSpacing(REMOVE_WIDTH);
    return header;
}

} // namespace

// The day width is measured once, before the header is built, and used again for each row so that
// the columns line up.
ScheduleEditor::ScheduleEditor(QWidget *parent)
    : QWidget(parent)
    , weekday_width_(weekday_width(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(make_header(this, weekday_width_));
    rows_layout_ = new QVBoxLayout;
    rows_layout_->setSpacing(8);
    layout->addLayout(rows_layout_);
    empty_ = new QLabel(u"Chưa có buổi học nào trong tuần."_s, this);
    empty_->setStyleSheet(u"color: %1;"_s.arg(TEXT_MUTED));
    layout->addWidget(empty_);

    auto *add = new QPushButton(u"+ Thêm buổi học"_s, this);
    add->setObjectName(u"addSlotButton"_s);
    style_button(add, u"outline"_s);
    connect(add, &QPushButton::clicked, this, guarded(this, &ScheduleEditor::add_slot));
    layout->addWidget(add, 0, Qt::AlignLeft);
}

void ScheduleEditor::_append_row(const models::ClassSlot &slot)
{
    auto *widget = new QWidget(this);
    widget->setObjectName(u"slotRow"_s);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *weekday = new QComboBox(widget);
    weekday->setFixedWidth(weekday_width_);
    add_weekdays(weekday);
    // A day outside 1 to 7 is pulled to the nearest end: 3 selects index 2, 0 selects index 0 and
    // 9 selects index 6.
    weekday->setCurrentIndex(std::clamp(slot.weekday, 1, 7) - 1);
    layout->addWidget(weekday);
    QTimeEdit *start = make_time_edit(slot.start, widget);
    layout->addWidget(start);
    QTimeEdit *end = make_time_edit(slot.end, widget);
    layout->addWidget(end);
    auto *room = new QLineEdit(slot.room, widget);
    // An empty room is a valid entry, and the placeholder tells that the class's own room is
    // meant. class_slots() returns it as an empty text.
    room->setPlaceholderText(u"Phòng của lớp"_s);
    layout->addWidget(room, 1);
    auto *remove = new QPushButton(u"Xóa"_s, widget);
    remove->setFixedWidth(REMOVE_WIDTH);
    style_button(remove, u"danger"_s);
    // The row is known by its widget and not by its index, since indexes shift when an earlier row
    // is removed.
    connect(remove, &QPushButton::clicked, this, guarded([this, widget] { _remove_row(widget); }));
    layout->addWidget(remove);

    rows_layout_->addWidget(widget);
    rows_.append({widget, weekday, start, end, room, remove});
    empty_->hide();
}

// Taking the row out of rows_ first means class_slots() stops reporting it at once. It is hidden
// as well, because deleteLater() leaves the widget in place until control returns to the event
// loop.
void ScheduleEditor::_remove_row(QWidget *row)
{
    rows_.removeIf([row](const Row &r) { return r.widget == row; });
    // The row's own button is still delivering its click.
    row->hide();
    row->deleteLater();
    empty_->setVisible(rows_.isEmpty());
}

// The first row starts as day 1, 18:00 to 19:30, without a room. Later ones copy times and room
// from the last row and move to the next day: 3 becomes 4, and 7 wraps round through 7 % 7 + 1 to
// 1.
void ScheduleEditor::add_slot()
{
    models::ClassSlot slot{1, u"18:00"_s, u"19:30"_s, {}};
    if (const QList<models::ClassSlot> current = class_slots(); !current.isEmpty()) {
        slot = current.last();
        slot.weekday = slot.weekday % 7 + 1;
    }
    _append_row(slot);
}

// An index out of range reads from a default Row instead of failing, as value() checks the bounds.
QWidget *ScheduleEditor::remove_button(int row) const
{
    return rows_.value(row).remove;
}

// Returns the slots in row order, neither sorted nor checked: an end before its start, or two
// overlapping slots, come back as entered.
QList<models::ClassSlot> ScheduleEditor::class_slots() const
{
    QList<models::ClassSlot> slots;
    for (const Row &row : rows_)
        slots.append({row.weekday->currentData().toInt(), row.start->time().toString(TIME_FORMAT),
                      row.end->time().toString(TIME_FORMAT), row.room->text().trimmed()});
    return slots;
}

// Replaces whatever was entered. The rows are deleted at once, not later as in _remove_row, so
// this must not be called from a signal of one of the rows.
void ScheduleEditor::set_class_slots(const QList<models::ClassSlot> &slots)
{
    for (const Row &row : std::as_const(rows_))
        delete row.widget;
    // Each Row still points to the widgets just deleted, so the list is emptied before anything
    // reads it.
    rows_.clear();
    for (const models::ClassSlot &slot : slots)
        _append_row(slot);
    // Needed for an empty schedule, where _append_row never runs and the label would stay hidden
    // from before.
    empty_->setVisible(rows_.isEmpty());
}

} // namespace vantora

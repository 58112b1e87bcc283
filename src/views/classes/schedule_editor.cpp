#include "views/classes/schedule_editor.h"

#include "utils/study_constants.h"
#include "widgets/action_cell.h"
#include "widgets/data_table.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

enum Column { WEEKDAY, START, END, ROOM, REMOVE };

const QString TIME_FORMAT = u"HH:mm"_s;

QTimeEdit *make_time_edit(const QString &text)
{
    auto *edit = new QTimeEdit(QTime::fromString(text, TIME_FORMAT));
    edit->setDisplayFormat(TIME_FORMAT);
    return edit;
}

} // namespace

ScheduleEditor::ScheduleEditor(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    table_ = make_data_table({u"Thứ"_s, u"Bắt đầu"_s, u"Kết thúc"_s, u"Phòng"_s, QString()}, ROOM,
                             u"scheduleTable"_s, this);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setAlternatingRowColors(false);
    table_->verticalHeader()->hide();
    table_->setMinimumHeight(170);
    layout->addWidget(table_);

    auto *add = new QPushButton(u"+ Thêm buổi học"_s, this);
    add->setObjectName(u"addSlotButton"_s);
    style_button(add, u"outline"_s);
    connect(add, &QPushButton::clicked, this, &ScheduleEditor::add_slot);
    layout->addWidget(add, 0, Qt::AlignLeft);
}

void ScheduleEditor::_append_row(const models::ClassSlot &slot)
{
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto *weekday = new QComboBox;
    for (int day = 1; day <= 7; ++day)
        weekday->addItem(weekday_name(day), day);
    weekday->setCurrentIndex(std::clamp(slot.weekday, 1, 7) - 1);
    table_->setCellWidget(row, WEEKDAY, weekday);
    table_->setCellWidget(row, START, make_time_edit(slot.start));
    table_->setCellWidget(row, END, make_time_edit(slot.end));
    auto *room = new QLineEdit(slot.room);
    room->setPlaceholderText(u"Theo phòng của lớp"_s);
    table_->setCellWidget(row, ROOM, room);

    auto *cell = new ActionCell(4);
    QWidget *row_key = weekday;
    cell->add_button(u"Xóa"_s, u"danger"_s, [this, row_key] {
        // Rows move up as others go: find this one by its first cell.
        for (int r = 0; r < table_->rowCount(); ++r)
            if (table_->cellWidget(r, WEEKDAY) == row_key) {
                table_->removeRow(r);
                return;
            }
    });
    cell->place_in(table_, row, REMOVE);
}

void ScheduleEditor::add_slot()
{
    models::ClassSlot slot{1, u"18:00"_s, u"19:30"_s, {}};
    if (const QList<models::ClassSlot> current = class_slots(); !current.isEmpty()) {
        slot = current.last();
        slot.weekday = slot.weekday % 7 + 1;
    }
    _append_row(slot);
}

int ScheduleEditor::slot_count() const
{
    return table_->rowCount();
}

QList<models::ClassSlot> ScheduleEditor::class_slots() const
{
    QList<models::ClassSlot> slots;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const auto *weekday = qobject_cast<QComboBox *>(table_->cellWidget(row, WEEKDAY));
        const auto *start = qobject_cast<QTimeEdit *>(table_->cellWidget(row, START));
        const auto *end = qobject_cast<QTimeEdit *>(table_->cellWidget(row, END));
        const auto *room = qobject_cast<QLineEdit *>(table_->cellWidget(row, ROOM));
        slots.append({weekday->currentData().toInt(), start->time().toString(TIME_FORMAT),
                      end->time().toString(TIME_FORMAT), room->text().trimmed()});
    }
    return slots;
}

void ScheduleEditor::set_class_slots(const QList<models::ClassSlot> &slots)
{
    table_->setRowCount(0);
    for (const models::ClassSlot &slot : slots)
        _append_row(slot);
}

} // namespace vantora

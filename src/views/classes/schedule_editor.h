#pragma once

#include "models/class.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QTimeEdit;
class QVBoxLayout;

namespace vantora {

// The weekly slots of a class as rows of weekday, start, end and room, added with
// "+ Thêm buổi học" and removed with each row's "Xóa". The service judges the times.
class ScheduleEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ScheduleEditor(QWidget *parent = nullptr);

    QList<models::ClassSlot> class_slots() const;
    void set_class_slots(const QList<models::ClassSlot> &slots);
    // A new row: the weekday after the last row's, at the same times, or Monday 18:00–19:30.
    void add_slot();
    int slot_count() const { return int(rows_.size()); }
    // The row's "Xóa" button, from the top.
    QWidget *remove_button(int row) const;

private:
    struct Row
    {
        QWidget *widget;
        QComboBox *weekday;
        QTimeEdit *start;
        QTimeEdit *end;
        QLineEdit *room;
        QWidget *remove;
    };
    void _append_row(const models::ClassSlot &slot);
    void _remove_row(QWidget *row);

    int weekday_width_;
    QVBoxLayout *rows_layout_;
    QWidget *empty_;
    QList<Row> rows_;
};

} // namespace vantora

#pragma once

#include "models/lesson.h"
#include "services/attendance_service.h"

#include <QList>
#include <QTableWidget>

class QButtonGroup;
class QLineEdit;

namespace vantora {

// The students of one lesson, a choice of the four states and a note on each row. Worked by
// keyboard too: Up/Down move between students, 1–4 or a state's letter mark the current one and
// go on to the next.
class RosterTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit RosterTable(QWidget *parent = nullptr);

    void set_roster(const QList<RosterEntry> &roster);
    // The marked rows; rows without a state are left out.
    QList<models::AttendanceMark> marks() const;
    int unmarked_count() const;
    void mark_all(const QString &status);
    // The state chosen on a row ("" when none).
    QString status_at(int row) const;
    void set_status(int row, const QString &status);
    // Shows the rows still without a state (after a refused save) until they are marked, and
    // makes the first of them current.
    void highlight_unmarked();
    bool is_highlighted(int row) const;
    // States and notes shown but not changed.
    void set_read_only(bool read_only);
    bool is_read_only() const { return read_only_; }

    // Tall enough for ten students.
    QSize minimumSizeHint() const override;

    // "Phím tắt: ↑/↓ chọn học sinh · 1 hoặc C: Có mặt · …".
    static QString key_hint();

Q_SIGNALS:
    void marks_changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The state buttons and the note of a new row.
    void _build_row(int row);
    void _mark_current(int state);
    void _paint_highlights();

    struct Row
    {
        QString student_id;
        QButtonGroup *states;
        QLineEdit *note;
    };
    QList<Row> rows_;
    bool highlighting_ = false;
    bool read_only_ = false;
};

} // namespace vantora

#pragma once

#include "models/lesson.h"
#include "services/attendance_service.h"

#include <QList>
#include <QTableWidget>

class QButtonGroup;
class QLineEdit;

namespace vantora {

// The students of one lesson, a choice of the four states and a note on each row.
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

Q_SIGNALS:
    void marks_changed();

private:
    struct Row
    {
        QString student_id;
        QButtonGroup *states;
        QLineEdit *note;
    };
    QList<Row> rows_;
};

} // namespace vantora

#pragma once

#include "store/document.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantora::models {

// One weekly lesson of a class: weekday 1 = Monday … 7 = Sunday, times "HH:mm".
struct ClassSlot
{
    int weekday = 1;
    QString start;
    QString end;
    QString room;

    friend bool operator==(const ClassSlot &, const ClassSlot &) = default;
};

struct ClassData
{
    QString code;
    QString name;
    QString subject;
    QString teacher_id; // empty: no teacher
    QString room;
    int capacity = 20;
    std::int64_t tuition_fee = 0; // whole đồng per month
    std::optional<QDate> start_date;
    std::optional<QDate> end_date;
    QString status = QStringLiteral("upcoming");
    QString note;
    QList<ClassSlot> schedule;
};

// The editable keys from code to schedule, in the stored order (sort_code after code: the
// code's key for its natural order, "L9D" before "L10E"): texts cleaned, the code in
// upper case, the teacher as an identifier or null.
store::Document class_fields(const ClassData &data);
store::Document build_class_doc(const QString &center_id, const ClassData &data);
ClassData class_data(const store::Document &stored_class);
QList<ClassSlot> class_slots(const store::Value &schedule);
// Whether the stored class runs on the day: between its start and end dates, where it has them.
bool runs_on(const store::Document &stored_class, const QDate &day);
// "Thứ 2 18:00–19:30", as a clash names the slot.
QString slot_text(const ClassSlot &slot);

} // namespace vantora::models

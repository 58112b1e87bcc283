#pragma once

#include "repositories/class_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"

#include <QList>
#include <QString>

namespace vantora {

// One weekly lesson of a class as the week grid shows it.
struct ScheduleSlot
{
    int weekday = 1; // 1 = Monday … 7 = Sunday
    QString start;   // "HH:mm"
    QString end;
    QString class_id;
    QString class_code;
    QString class_name;
    QString teacher_id; // empty: no teacher
    QString teacher_name;
    QString room; // the slot's room, else the class's
};

// The week of a center (or of a teacher's own classes): the slots of every class that is not
// finished, by weekday and start time.
class ScheduleService
{
public:
    // Two queries: the classes and their teachers' names.
    QList<ScheduleSlot> week(const Actor &actor) const;

private:
    ClassRepository classes_;
    UserRepository users_;
};

} // namespace vantora

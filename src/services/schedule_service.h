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
    QDate date;      // that weekday in the week asked for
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
// finished and runs on that day (between its start and end dates, where it has them), by
// weekday and start time.
class ScheduleService
{
public:
    // The week that starts on `monday` (this week when none is given). Two queries: the classes
    // and their teachers' names.
    QList<ScheduleSlot> week(const Actor &actor, const QDate &monday = {}) const;

private:
    ClassRepository classes_;
    UserRepository users_;
};

} // namespace vantora

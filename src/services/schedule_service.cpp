/*
 * Builds one week of lessons for an actor from the weekly slots stored on classes. Classes are
 * read first, and each slot that runs on its day becomes a dated entry. The teacher ids gathered
 * on the way then go into a single read of names, which are filled in before the entries are
 * sorted.
 */
#include "services/schedule_service.h"

#include "models/class.h"
#include "services/server_time.h"
#include "utils/clean_text.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

QList<ScheduleSlot> ScheduleService::week(const Actor &actor, const QDate &monday) const
{
    const QDate today = server_today();
    // dayOfWeek() is 1 on Monday, so a Wednesday (3) moves back two days. A valid `monday` is used
    // as given, not moved to the start of its week.
    const QDate first = monday.isValid() ? monday : today.addDays(1 - today.dayOfWeek());
    if (!actor.has_permission(u"schedule"_s) || actor.center_id.isEmpty())
        return {};
    const std::vector<store::Document> classes =
        actor.role == UserRole::TEACHER ? classes_.find_by_teacher(actor.center_id, actor.id)
                                        : classes_.find_by_center(actor.center_id);

    QList<ScheduleSlot> slots;
    QStringList teacher_ids;
    for (const store::Document &klass : classes) {
        if (klass.text(u"status"_s) == CLASS_FINISHED)
            continue;
        const QString teacher_id = id_text(klass.get(u"teacher_id"_s));
        if (!teacher_id.isEmpty() && !teacher_ids.contains(teacher_id))
            teacher_ids << teacher_id;
        for (const models::ClassSlot &slot : models::class_slots(klass.get(u"schedule"_s))) {
            // Weekday 1 falls on `first` itself and 7 six days later.
            const QDate day = first.addDays(slot.weekday - 1);
            if (!models::runs_on(klass, day))
                continue;
            const QString room = clean_text(slot.room);
            slots.append({slot.weekday,
                          day,
                          slot.start,
                          slot.end,
                          id_text(klass.get(u"_id"_s)),
                          klass.text(u"code"_s),
                          klass.text(u"name"_s),
                          teacher_id,
                          {},
                          room.isEmpty() ? klass.text(u"room"_s) : room});
        }
    }

    QHash<QString, QString> teacher_names;
    for (const store::Document &teacher : users_.find_by_ids(teacher_ids))
        teacher_names.insert(id_text(teacher.get(u"_id"_s)), teacher.text(u"full_name"_s));
    // An id without a name found, or an empty one, leaves the name empty.
    for (ScheduleSlot &slot : slots)
        slot.teacher_name = teacher_names.value(slot.teacher_id);
    // Start times compare as text, which suits zero-padded "HH:mm": "08:00" sorts before "13:30".
    // Equal slots keep the order of the classes.
    std::stable_sort(slots.begin(), slots.end(), [](const ScheduleSlot &a, const ScheduleSlot &b) {
        return std::tie(a.weekday, a.start) < std::tie(b.weekday, b.start);
    });
    return slots;
}

} // namespace vantora

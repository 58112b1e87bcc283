/*
 * Lists a center's teachers by joining three reads in memory: the accounts, their unfinished
 * classes and the lessons counted for the current month. The ids are taken from the accounts after
 * sorting and then drive the other two reads and the final join. That join works by position, so
 * ids and teachers must keep the same order and length.
 */
#include "services/teacher_service.h"

#include "models/class.h"
#include "services/server_time.h"
#include "utils/constants.h"
#include "utils/id_text.h"
#include "utils/text_order.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

std::vector<TeacherRow> TeacherService::list_teachers(const Actor &actor) const
{
    // A refused actor gets an empty list, the same answer as a center without teachers.
    if (actor.center_id.isEmpty() || actor.role == UserRole::TEACHER ||
        !actor.has_permission(u"teachers"_s))
        return {};
    std::vector<store::Document> teachers =
        users_.find_by_role(role_value(UserRole::TEACHER), actor.center_id);
    std::sort(teachers.begin(), teachers.end(), [](const auto &a, const auto &b) {
        return person_name_less(a.text(u"full_name"_s), b.text(u"full_name"_s));
    });
    QStringList ids;
    for (const store::Document &teacher : teachers)
        ids << id_text(teacher.get(u"_id"_s));

    QHash<QString, TeacherRow> taught;
    for (const store::Document &klass :
         classes_.find_unfinished_by_teachers(actor.center_id, ids)) {
        TeacherRow &row = taught[id_text(klass.get(u"teacher_id"_s))];
        row.class_codes << klass.text(u"code"_s);
        row.weekly_lessons += int(models::class_slots(klass.get(u"schedule"_s)).size());
    }
    const QDate today = server_today();
    const QDate first(today.year(), today.month(), 1);
    // From the first of the month, one month on and one day back is its last day: 1 to 29 February
    // in 2024.
    const std::map<QString, std::int64_t> lessons =
        lessons_.count_by_teachers(ids, first, first.addMonths(1).addDays(-1));

    std::vector<TeacherRow> rows;
    rows.reserve(teachers.size());
    for (std::size_t i = 0; i < teachers.size(); ++i) {
        // A teacher without unfinished classes gets a default row here and so stays in the list.
        TeacherRow row = taught.value(ids[qsizetype(i)]);
        std::sort(row.class_codes.begin(), row.class_codes.end(), text_less);
        row.teacher = std::move(teachers[i]);
        const auto count = lessons.find(ids[qsizetype(i)]);
        row.lessons_this_month = count == lessons.end() ? 0 : count->second;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace vantora

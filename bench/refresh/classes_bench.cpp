/*
 * Times the classes and teachers pages at three levels: the complete page refresh, the service
 * call behind it, and a baseline that queries once or more per row. The service and the baseline
 * are also reduced to text rows and compared, so a fast result that shows different data is noted
 * in the report. A separate seeding step spreads a center's classes over its teachers and gives
 * them schedules, which supplies the teacher names and weekly lessons that those rows contain.
 */
#include "classes_bench.h"

#include "models/base.h"
#include "models/class.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"
#include "services/class_service.h"
#include "services/teacher_service.h"
#include "utils/clock.h"
#include "utils/constants.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"
#include "views/classes/classes_view.h"
#include "views/teachers/teachers_view.h"

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {

// Building, sizing and showing the page happen before the measurement, so only the refreshes are
// timed.
template <class View> Measurement measure_refresh(AuthService &auth, int runs)
{
    View page(auth);
    page.resize(1400, 900);
    page.show();
    return Sampler::measure(runs, [&] { page.refresh(); });
}

// "code teacher head-count" for each row, in the page's order.
QStringList class_rows(const ClassPage &page)
{
    QStringList rows;
    for (const ClassRow &row : page.rows)
        rows << u"%1 %2 %3"_s.arg(row.klass.text(u"code"_s), row.teacher_name).arg(row.enrolled);
    return rows;
}

// The first page of classes read the straightforward way: one teacher read and one count of
// active enrollments per class.
QStringList per_row_classes(const Actor &actor)
{
    const UserRepository users;
    const EnrollmentRepository enrollments;
    QStringList rows;
    // Uses the service's page size and starts at offset 0, so that both sides list the same
    // classes. The comparison also depends on their order.
    for (const store::Document &klass :
         ClassRepository()
             .find_page_filtered({actor.center_id, {}, {}, false, {}}, 0, ClassService::PAGE_SIZE)
             .rows) {
        const auto teacher = users.find_by_id(id_text(klass.get(u"teacher_id"_s)));
        const std::int64_t enrolled = enrollments.count(
            {{u"class_id"_s, klass.get(u"_id"_s)}, {u"status"_s, ENROLLMENT_ACTIVE}});
        // A class whose teacher is not found gets an empty name instead of failing.
        rows << u"%1 %2 %3"_s
                    .arg(klass.text(u"code"_s), teacher ? teacher->text(u"full_name"_s) : QString())
                    .arg(enrolled);
    }
    return rows;
}

// The fields and their order must match the rows built in per_row_teachers, because the two lists
// are compared as plain text.
QStringList teacher_rows(const std::vector<TeacherRow> &teachers)
{
    QStringList rows;
    for (const TeacherRow &row : teachers)
        rows << u"%1 %2 %3 %4"_s.arg(row.teacher.text(u"username"_s), row.class_codes.join(u","_s))
                    .arg(row.weekly_lessons)
                    .arg(row.lessons_this_month);
    return rows;
}

// The teachers with one read of their classes and one count of this month's lessons each, in the
// page's order (given names first, class codes in natural order).
QStringList per_row_teachers(const Actor &actor)
{
    const ClassRepository classes;
    const LessonRepository lessons;
    const QDate today = clock::today();
    // The month runs from its first day to the day before the next month's first, both included:
    // in March that is the 1st to the 31st.
    const QDate first(today.year(), today.month(), 1);
    std::vector<store::Document> teachers =
        UserRepository().find_by_role(role_value(UserRole::TEACHER), actor.center_id);
    std::sort(teachers.begin(), teachers.end(), [](const auto &a, const auto &b) {
        return person_name_less(a.text(u"full_name"_s), b.text(u"full_name"_s));
    });
    QStringList rows;
    for (const store::Document &teacher : teachers) {
        const QString id = id_text(teacher.get(u"_id"_s));
        QStringList codes;
        int weekly = 0;
        for (const store::Document &klass : classes.find_by_teacher(actor.center_id, id)) {
            // Finished classes add neither a code nor weekly lessons. Two other classes with two
            // slots each would give a weekly count of 4.
            if (klass.text(u"status"_s) == CLASS_FINISHED)
                continue;
            codes << klass.text(u"code"_s);
            weekly += int(models::class_slots(klass.get(u"schedule"_s)).size());
        }
        // The codes are sorted before joining, since the joined text would differ if the same
        // classes came in another order.
        std::sort(codes.begin(), codes.end(), text_less);
        const std::int64_t taught = lessons.count(
            {{u"teacher_id"_s, teacher.get(u"_id"_s)},
             {u"date"_s,
              store::Document{{u"$gte"_s, store::Date(first)},
                              {u"$lte"_s, store::Date(first.addMonths(1).addDays(-1))}}}});
        rows << u"%1 %2 %3 %4"_s.arg(teacher.text(u"username"_s), codes.join(u","_s))
                    .arg(weekly)
                    .arg(taught);
    }
    return rows;
}

} // namespace

// The order of the calls is the order in which results are handed to `add`. The comparisons run
// after all the timings, so their extra reads are not part of any measurement.
void ClassesBench::measure(AuthService &auth, int runs, const Add &add, Report &report)
{
    const Actor actor = auth.current_actor();
    const ClassService classes;
    const TeacherService teachers;
    add(Report::CLASSES, Report::Kind::page, measure_refresh<ClassesView>(auth, runs));
    add(Report::TEACHERS, Report::Kind::page, measure_refresh<TeachersView>(auth, runs));
    add(Report::CLASSES_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { classes.list_classes({}, actor); }));
    add(Report::TEACHERS_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { teachers.list_teachers(actor); }));
    add(Report::CLASSES_PER_ROW, Report::Kind::baseline,
        Sampler::measure(runs, [&] { per_row_classes(actor); }));
    add(Report::TEACHERS_PER_ROW, Report::Kind::baseline,
        Sampler::measure(runs, [&] { per_row_teachers(actor); }));
    if (class_rows(classes.list_classes({}, actor)) != per_row_classes(actor))
        report.add_note(u"The classes page and its per-row baseline show different teachers or "
                        u"head counts."_s);
    if (teacher_rows(teachers.list_teachers(actor)) != per_row_teachers(actor))
        report.add_note(u"The teachers page and its per-row baseline show different classes or "
                        u"lessons."_s);
}

// Works on data that is already seeded: the center's teachers and classes must exist before the
// call. With an invalid center id or no teachers it changes nothing, which also keeps the modulo
// below from dividing by zero.
void ClassesBench::assign_teachers(const QString &center_id)
{
    const auto center = models::to_object_id(center_id);
    QStringList teachers;
    for (const store::Document &teacher :
         UserRepository().find_by_role(role_value(UserRole::TEACHER), center_id))
        teachers << id_text(teacher.get(u"_id"_s));
    if (!center || teachers.isEmpty())
        return;
    const ClassRepository classes;
    QList<store::Array> by_teacher(teachers.size());
    int n = 0;
    for (const store::Document &klass : classes.find_by_center(center_id))
        by_teacher[n++ % teachers.size()].push_back(klass.get(u"_id"_s));
    // One write per teacher; each teacher's classes meet at the same hours, which the seeding
    // may do although the class dialog would refuse it.
    for (qsizetype t = 0; t < teachers.size(); ++t) {
        store::Array slots;
        // Two lessons a week, three days apart: teachers 0, 1 and 2 get weekdays 1 and 4, 2 and 5,
        // 3 and 6, and teacher 3 starts over with 1 and 4. The room number comes from the
        // teacher's index, so teachers who share hours still have different rooms.
        for (int weekday : {1 + int(t % 3), 4 + int(t % 3)})
            slots.push_back(store::Document{{u"weekday"_s, weekday},
                                            {u"start"_s, u"18:00"_s},
                                            {u"end"_s, u"19:30"_s},
                                            {u"room"_s, u"P%1"_s.arg(101 + t)}});
        // A teacher left without classes has an empty $in list, which matches no document.
        classes.collection().update_many(
            {{u"_id"_s, store::Document{{u"$in"_s, by_teacher[t]}}}},
            {{u"$set"_s, store::Document{{u"teacher_id"_s, *models::to_object_id(teachers[t])},
                                         {u"schedule"_s, slots}}}});
    }
}

} // namespace vantora::bench

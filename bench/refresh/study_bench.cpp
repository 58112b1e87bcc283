/*
 * Measures the attendance and schedule pages, the services behind them, hand-written per-row
 * equivalents and the saving of a lesson. One class of 25 is chosen at the start and used for the
 * service, baseline and save timings. After the read timings, product and baseline results are
 * flattened into sorted text lists and compared, and differences become report notes. The save
 * comes last because it stores a lesson for today, which the earlier reads would otherwise pick
 * up. The insert-growth measurement stands apart and works on its own scratch collection.
 */
#include "study_bench.h"

#include "study_seed/study_seed.h"

#include "config/database.h"
#include "models/base.h"
#include "models/class.h"
#include "models/lesson.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "repositories/user_repository.h"
#include "services/attendance_service.h"
#include "services/auth_service.h"
#include "services/schedule_service.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"
#include "views/attendance/attendance_view.h"
#include "views/schedule/schedule_view.h"

#include <QSet>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {

// The sizes must ascend: measure_insert_growth() only ever adds filler between steps and does not
// empty the collection until the end.
const int INSERT_GROWTH_SIZES[] = {0, 1000, 2500, 5000};

// Builds and shows the view once, outside the timing, so that the runs measure a refresh of an
// existing page and not its construction. View needs a constructor taking the AuthService and a
// refresh() method.
template <class View> Measurement measure_refresh(AuthService &auth, int runs)
{
    View page(auth);
    page.resize(1400, 900);
    page.show();
    return Sampler::measure(runs, [&] { page.refresh(); });
}

// The attendance page's lists read the straightforward way: the classes, the chosen class's
// enrollments, one read per student for the name, then the lessons.
QStringList per_row_roster(const Actor &actor, const QString &chosen, const QDate &day)
{
    // The result is dropped on purpose: the read is here for its cost, as part of what the page
    // has to load. The same goes for the two lesson reads below.
    ClassRepository().find_by_center(actor.center_id); // the class list
    const store::Value class_id = models::to_object_id(chosen);
    const StudentRepository students;
    QStringList names;
    // One further query per enrollment: a class of 25 costs 25 student reads on top of this one.
    // An enrollment whose student is not found adds no name.
    for (const store::Document &enrollment :
         EnrollmentRepository().find_all({{u"class_id"_s, class_id}}, 0, 0))
        if (const auto student = students.find_by_id(id_text(enrollment.get(u"student_id"_s))))
            names << student->text(u"full_name"_s);
    const LessonRepository lessons;
    lessons.find_all({{u"class_id"_s, class_id}, {u"date"_s, store::Date(day)}}, 0, 0);
    lessons.find_all({{u"class_id"_s, class_id}}, 0, AttendanceService::RECENT_LESSONS,
                     {{u"date"_s, -1}, {u"start"_s, -1}});
    // product_roster() sorts too, so the two lists are compared by content and not by the order in
    // which the database returned them. Duplicate names still count, since lists and not sets are
    // compared.
    names.sort();
    return names;
}

// The schedule's teacher names read one teacher per class.
QStringList per_row_schedule(const Actor &actor)
{
    const UserRepository users;
    QStringList slots;
    for (const store::Document &klass : ClassRepository().find_by_center(actor.center_id)) {
        // The teacher is read again for every class, even when several classes share one; that
        // repetition is the cost being measured. A missing teacher gives an empty name, but the
        // slots are still listed.
        const auto teacher = users.find_by_id(id_text(klass.get(u"teacher_id"_s)));
        for (const models::ClassSlot &slot : models::class_slots(klass.get(u"schedule"_s)))
            slots << u"%1 %2 %3"_s.arg(klass.text(u"code"_s), slot.start,
                                       teacher ? teacher->text(u"full_name"_s) : QString());
    }
    slots.sort();
    return slots;
}

// Reduces the page to the names per_row_roster() returns. A page without a sheet gives an empty
// list.
QStringList product_roster(const AttendancePage &page)
{
    QStringList names;
    if (page.sheet)
        for (const RosterEntry &entry : page.sheet->roster)
            names << entry.full_name;
    names.sort();
    return names;
}

// The text pattern must stay the same as in per_row_schedule(): class code, start and teacher
// name, separated by spaces. A change on one side alone would report every slot as different.
QStringList product_schedule(const QList<ScheduleSlot> &week)
{
    QStringList slots;
    for (const ScheduleSlot &slot : week)
        slots << u"%1 %2 %3"_s.arg(slot.class_code, slot.start, slot.teacher_name);
    slots.sort();
    return slots;
}

} // namespace

void StudyBench::measure(AuthService &auth, int runs, const Add &add, Report &report)
{
    const Actor actor = auth.current_actor();
    const QDate today = clock::today();
    const AttendanceService attendance;
    const ScheduleService schedule;
    // The first seeded class, for the service, the baseline and the save alike.
    QString class_id;
    // The isEmpty() test keeps the first match; later classes with the prefix are passed over.
    for (const store::Document &klass : attendance.classes_for(actor))
        if (class_id.isEmpty() && klass.text(u"code"_s).startsWith(tools::STUDY_CLASS_PREFIX))
            class_id = id_text(klass.get(u"_id"_s));
    const AttendancePage first = attendance.load_page(actor, class_id, today);
    // The 25 is also in the names of the attendance and save measurements, so any other roster
    // size stops the benchmark before it reports figures under a wrong label.
    if (!first.sheet || first.sheet->roster.size() != 25)
        throw std::runtime_error("the study data set has no class of 25 to mark");

    add(ATTENDANCE, Report::Kind::page, measure_refresh<AttendanceView>(auth, runs));
    add(SCHEDULE, Report::Kind::page, measure_refresh<ScheduleView>(auth, runs));
    add(ATTENDANCE_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { attendance.load_page(actor, class_id, today); }));
    add(SCHEDULE_SERVICE, Report::Kind::service,
        Sampler::measure(runs, [&] { schedule.week(actor); }));
    add(ATTENDANCE_PER_ROW, Report::Kind::baseline,
        Sampler::measure(runs, [&] { per_row_roster(actor, class_id, today); }));
    add(SCHEDULE_PER_ROW, Report::Kind::baseline,
        Sampler::measure(runs, [&] { per_row_schedule(actor); }));
    // Both sides are read once more here, outside the timed runs, so building and comparing the
    // lists costs the measurements nothing.
    if (product_roster(attendance.load_page(actor, class_id, today)) !=
        per_row_roster(actor, class_id, today))
        report.add_note(u"The attendance page and its per-row baseline list different students."_s);
    if (product_schedule(schedule.week(actor)) != per_row_schedule(actor))
        report.add_note(u"The schedule and its per-row baseline show different slots."_s);

    // The warm-up stores today's lesson; every timed run corrects it, as a page that shows it
    // stored (untimed: that page's reading is the attendance page's).
    AttendanceInput input{class_id, today, u"23:00"_s, u"23:30"_s, {}, {}, {}};
    // Marks the whole roster present, which gives the save its 25 marks.
    for (const RosterEntry &entry : first.sheet->roster)
        input.marks.append({entry.student_id, ATTENDANCE_PRESENT, {}});
    AttendanceService saver;
    // Runs before every save, outside the clock. A save can change the lesson's updated_at, so the
    // value is read afresh each time; one read before the loop would leave later runs carrying an
    // outdated revision. If no lesson is stored yet, seen is empty.
    const auto read_revision = [&] {
        const auto stored = LessonRepository().find_lesson(class_id, today, input.start);
        input.seen = stored ? stored->get(u"updated_at"_s).as_datetime() : std::nullopt;
    };
    add(SAVE, Report::Kind::action,
        Sampler::measure(
            runs,
            [&] {
                // A refused save throws, because timing a refusal would give a figure for work
                // that was not done.
                const auto saved = saver.save_attendance(actor, input);
                if (!saved.ok)
                    throw std::runtime_error("the bench lesson was refused: " +
                                             saved.message.toStdString());
            },
            read_revision));
}

void StudyBench::measure_insert_growth(int runs, const Add &add)
{
    const store::Collection lessons = get_database().collection(u"insert_growth_lessons"_s);
    // The indexes exist before the first insert, so every timed insert also pays for keeping them
    // up to date.
    lessons.create_index({{u"class_id"_s, 1}, {u"date"_s, 1}, {u"start"_s, 1}},
                         {{u"unique"_s, true}});
    lessons.create_index({{u"center_id"_s, 1}, {u"date"_s, 1}});
    lessons.create_index({{u"attendance.student_id"_s, 1}});
    const QString center = store::ObjectId::generate().to_hex();
    // Date and start are the same in every lesson, so the unique index accepts them only because
    // each one gets a newly generated class id. The 25 marks also carry new student ids, so each
    // lesson adds 25 new keys to the student index.
    const auto lesson = [&] {
        QList<models::AttendanceMark> marks;
        for (int s = 0; s < 25; ++s)
            marks.append({store::ObjectId::generate().to_hex(), ATTENDANCE_PRESENT, {}});
        return models::build_lesson_doc(center,
                                        {store::ObjectId::generate().to_hex(),
                                         QDate(2025, 1, 6),
                                         u"18:00"_s,
                                         u"19:30"_s,
                                         {},
                                         {},
                                         marks},
                                        {});
    };
    // Counts filler only. The timed inserts stay in the collection as well: with 5 runs and the
    // warm-up, the first step leaves 6 lessons, so the step for 1000 starts at 1006.
    std::int64_t stored = 0;
    for (const int size : INSERT_GROWTH_SIZES) {
        // Filled in batches that each stay well inside the socket time-out.
        while (stored < size) {
            std::vector<store::Document> filler;
            // The loop stops at 100 documents or at the target size, whichever comes first. Going
            // from 1000 to 2500 takes 15 batches.
            for (; filler.size() < 100 && stored < size; ++stored)
                filler.push_back(lesson());
            lessons.insert_many(filler);
        }
        add(u"Test server: one lesson insert among %1 lessons"_s.arg(size), Report::Kind::service,
            Sampler::measure(runs, [&] { lessons.insert_one(lesson()); }));
    }
    // Empties the collection so that another call starts from zero again.
    lessons.delete_many({});
}

// Matches entries by the same name constants that measure() passes to add. The page and its
// service share one baseline, so each baseline is used twice.
void StudyBench::pair_baselines(Report &report)
{
    report.pair_baseline(ATTENDANCE, ATTENDANCE_PER_ROW);
    report.pair_baseline(ATTENDANCE_SERVICE, ATTENDANCE_PER_ROW);
    report.pair_baseline(SCHEDULE, SCHEDULE_PER_ROW);
    report.pair_baseline(SCHEDULE_SERVICE, SCHEDULE_PER_ROW);
}

} // namespace vantora::bench

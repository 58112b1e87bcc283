/*
 * Gives one existing center students, classes, enrollments and a past of marked lessons. seed()
 * first collects the teachers, then writes the students and keeps their ids, and then builds each
 * class with its members and its lessons in one pass. Ids are made here because the enrollments
 * and lessons refer to classes and students that may still be buffered. The center must already
 * have teachers, or seed() throws before it writes.
 */
#include "study_seeder.h"

#include "bulk_writer.h"

#include "config/database.h"
#include "models/base.h"
#include "models/class.h"
#include "models/enrollment.h"
#include "models/lesson.h"
#include "models/student.h"
#include "repositories/user_repository.h"
#include "study_seed/study_seed.h"
#include "utils/constants.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora::bench {

namespace {

const QStringList SUBJECTS = {u"Toán"_s, u"Ngữ văn"_s, u"Tiếng Anh"_s, u"Vật lý"_s, u"Hóa học"_s};
// Evening slots of 90 minutes and weekend mornings.
const QStringList STARTS = {u"17:30"_s, u"18:00"_s, u"19:30"_s, u"08:00"_s, u"14:00"_s};
// Paired with STARTS by index, so both lists need the same length. SUBJECTS has five entries as
// well, so a subject keeps the same time slot in every class.
const QStringList ENDS = {u"19:00"_s, u"19:30"_s, u"21:00"_s, u"09:30"_s, u"15:30"_s};

// The document with a client-made _id in front, as insert_one would store it.
store::Document with_id(const store::ObjectId &id, const store::Document &document)
{
    store::Document stored{{u"_id"_s, id}};
    for (std::size_t i = 0; i < document.size(); ++i)
        stored.set(document.key_at(i), document.value_at(i));
    return stored;
}

// The test server's cost of an insert command grows with the documents already stored, far more
// than with the documents it carries: few, large commands. A lesson with its marks takes about
// 2.5 kB, so that a batch of them stays well inside a command's size and the socket time-out.
constexpr std::size_t LESSON_BATCH = 5000;
// Beside the students page's own students (HS00001…) and classes (L001…) of the same center.
constexpr int FIRST_STUDENT_NUMBER = 50001;

} // namespace

SeededStudy StudySeeder::seed(const QString &center_id, const QDate &today) const
{
    // Holds at most size_.teachers ids; a limit of 0 leaves the list empty and ends in the
    // exception below.
    QStringList teachers;
    for (const store::Document &teacher :
         UserRepository().find_all({{u"center_id"_s, models::to_object_id(center_id)},
                                    {u"role"_s, role_value(UserRole::TEACHER)}},
                                   0, 0))
        if (teachers.size() < size_.teachers)
            teachers << id_text(teacher.get(u"_id"_s));
    if (teachers.isEmpty())
        throw std::runtime_error("the center has no teachers to give classes to");

    SeededStudy seeded{center_id};
    store::Database &db = get_database();
    QList<store::ObjectId> students;
    {
        BulkWriter writer(db.collection(u"students"_s));
        for (int n = FIRST_STUDENT_NUMBER; n < FIRST_STUDENT_NUMBER + size_.students; ++n) {
            models::StudentData data;
            data.full_name = tools::seeded_student_name(n);
            // The student number padded to eight digits, so each student has a different phone:
            // 50001 gives 0900050001.
            data.parent_phone = u"09%1"_s.arg(n, 8, 10, QChar(u'0'));
            students.append(store::ObjectId::generate());
            writer.add(with_id(students.last(),
                               models::build_student_doc(center_id, models::student_code(n), data,
                                                         today.addYears(-1))));
        }
        writer.flush();
        seeded.students = size_.students;
    }

    BulkWriter classes(db.collection(u"classes"_s));
    BulkWriter enrollments(db.collection(u"enrollments"_s));
    BulkWriter lessons(db.collection(u"lessons"_s), LESSON_BATCH);
    for (int c = 0; c < size_.classes; ++c) {
        models::ClassData data;
        data.code = u"%1%2"_s.arg(CLASS_PREFIX).arg(c + 1, 3, 10, QChar(u'0'));
        data.subject = SUBJECTS[c % SUBJECTS.size()];
        data.name = u"%1 nhóm %2"_s.arg(data.subject).arg(c + 1);
        const QString teacher = teachers[c % teachers.size()];
        data.teacher_id = teacher;
        data.room = u"P%1"_s.arg(101 + c % 20);
        data.capacity = size_.class_size;
        data.status = CLASS_ACTIVE;
        data.start_date = today.addYears(-1);
        const int time = c % STARTS.size();
        // Days count from Monday = 1, as in QDate::dayOfWeek(). Class c = 7 has time 2 and first
        // day 2, so it meets on Tuesday and Thursday at 19:30; c = 3 has time 3 and meets on
        // Saturday and Sunday at 08:00.
        const int first_day = time >= 3 ? 6 : 1 + c % 3; // weekend mornings, else Mon–Wed
        for (int weekday : {first_day, first_day + (time >= 3 ? 1 : 2)})
            data.schedule.append({weekday, STARTS[time], ENDS[time], data.room});
        const store::ObjectId class_id = store::ObjectId::generate();
        classes.add(with_id(class_id, models::build_class_doc(center_id, data)));

        QList<store::ObjectId> members;
        for (int s = 0; s < size_.class_size; ++s) {
            // Classes take consecutive blocks and wrap around at the end of the list. By default
            // 200 classes of 25 use the 5000 students once each. The list must not be empty here,
            // and a class larger than the list would enroll a student twice.
            const store::ObjectId student = students[(c * size_.class_size + s) % students.size()];
            members.append(student);
            enrollments.add(models::build_enrollment_doc(center_id, class_id.to_hex(),
                                                         student.to_hex(), today.addYears(-1)));
            ++seeded.enrollments;
        }
        // The range covers whole weeks and stops at yesterday, so each class gets two lessons for
        // each week: 104 in 52 weeks, or 20,800 for 200 classes.
        for (QDate day = today.addDays(-7 * size_.lesson_weeks); day < today;
             day = day.addDays(1)) {
            bool meets = false;
            for (const models::ClassSlot &slot : data.schedule)
                meets = meets || slot.weekday == day.dayOfWeek();
            if (!meets)
                continue;
            models::LessonData lesson{
                class_id.to_hex(), day, STARTS[time], ENDS[time], teacher, {}, {}};
            // The mark depends on the member's place in the class and on the day, and members
            // keeps the order of enrollment.
            for (int s = 0; s < members.size(); ++s)
                lesson.attendance.append(
                    {members[s].to_hex(), tools::seeded_mark(s, day.toJulianDay()), {}});
            lessons.add(models::build_lesson_doc(center_id, lesson, teacher));
            ++seeded.lessons;
        }
    }
    classes.flush();
    enrollments.flush();
    lessons.flush();
    // Taken from the requested size, while enrollments and lessons were counted as they were
    // added.
    seeded.classes = size_.classes;
    return seeded;
}

} // namespace vantora::bench

/*
 * Builds made-up classes, students, enrollments and past lessons for a center and inserts them
 * through the buffers of a StudyWriter. Names, phones and marks are computed from running numbers
 * and days, so the same input gives the same values, while ids are generated afresh. add_class()
 * returns the ids it made, and add_past_lessons() needs them, together with the same plan, to mark
 * the students. A caller ends with flush(), as the three seed functions do; what is still buffered
 * is otherwise not written.
 */
#include "study_seed/study_seed.h"

#include "models/base.h"
#include "models/class.h"
#include "models/enrollment.h"
#include "models/lesson.h"
#include "models/student.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "repositories/user_repository.h"
#include "utils/constants.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vantora::tools {

namespace {

const QStringList FAMILY = {u"Nguyễn"_s, u"Trần"_s, u"Lê"_s, u"Phạm"_s, u"Hoàng"_s,
                            u"Huỳnh"_s,  u"Phan"_s, u"Vũ"_s, u"Võ"_s,   u"Đặng"_s};
const QStringList MIDDLE = {u"Văn"_s, u"Thị"_s, u"Minh"_s, u"Ngọc"_s, u"Gia"_s, u"Thu"_s};
const QStringList GIVEN = {u"An"_s,    u"Bình"_s, u"Chi"_s,   u"Dũng"_s, u"Hà"_s,
                           u"Khánh"_s, u"Linh"_s, u"Mai"_s,   u"Nam"_s,  u"Phúc"_s,
                           u"Quân"_s,  u"Thảo"_s, u"Trang"_s, u"Tú"_s,   u"Vy"_s};

const QStringList SUBJECTS = {u"Toán"_s, u"Ngữ văn"_s, u"Tiếng Anh"_s, u"Vật lý"_s, u"Hóa học"_s};
// Evening slots of 90 minutes and weekend mornings.
const QStringList STARTS = {u"17:30"_s, u"18:00"_s, u"19:30"_s, u"08:00"_s, u"14:00"_s};
// Pairs with STARTS by index, so both lists keep the same length and order. seed_study_center()
// puts index 3 and above on the weekend.
const QStringList ENDS = {u"19:00"_s, u"19:30"_s, u"21:00"_s, u"09:30"_s, u"15:30"_s};
// Beside the benchmark's students page's own students (HS00001…) of the same center.
constexpr int FIRST_STUDY_STUDENT = 50001;

// A lesson with its 25 marks takes about 2.5 kB: a batch stays well inside a command's size
// and the socket time-out.
constexpr std::size_t LESSON_BATCH = 5000;

// The document with a client-made _id in front, as insert_one would store it.
store::Document with_id(const store::ObjectId &id, const store::Document &document)
{
    store::Document stored{{u"_id"_s, id}};
    for (std::size_t i = 0; i < document.size(); ++i)
        stored.set(document.key_at(i), document.value_at(i));
    return stored;
}

} // namespace

// Steps through the three lists at different paces so that neighbours differ; 7 shares no factor
// with the 15 given names, so all of them come up. The sequence repeats after 90 numbers, and n
// must not be negative. For 50001 the indexes are 1, 5 and 12: "Trần Thu Trang".
QString seeded_student_name(int n)
{
    return u"%1 %2 %3"_s.arg(FAMILY[n % FAMILY.size()], MIDDLE[(n / 3) % MIDDLE.size()],
                             GIVEN[(n * 7) % GIVEN.size()]);
}

// Each step in `student` moves the roll by 2 modulo 29, so a class of up to 29 has at most one
// absent, one excused and one late student a day. On day 2460000 student 0 rolls 28 (present),
// student 1 rolls 1 (excused) and student 15 rolls 0 (absent).
QString seeded_mark(int student, qint64 day)
{
    const auto roll = (student * 31 + day * 17) % 29;
    return roll == 0   ? ATTENDANCE_ABSENT
           : roll == 1 ? ATTENDANCE_EXCUSED
           : roll == 2 ? ATTENDANCE_LATE
                       : ATTENDANCE_PRESENT;
}

// The repositories are temporaries, used just to get their collections. Lessons take the smaller
// batch; the other three keep the default.
StudyWriter::StudyWriter(QString center_id, QDate opened, QDate joined)
    : center_id_(std::move(center_id))
    , opened_(opened)
    , joined_(joined)
    , students_(StudentRepository().collection())
    , classes_(ClassRepository().collection())
    , enrollments_(EnrollmentRepository().collection())
    , lessons_(LessonRepository().collection(), LESSON_BATCH)
{}

SeededClass StudyWriter::add_class(const ClassPlan &plan)
{
    models::ClassData data;
    data.code = plan.code;
    data.name = plan.name;
    data.subject = plan.subject;
    data.teacher_id = plan.teacher_id;
    data.room = plan.room;
    // Without a capacity in the plan, 8 students give 20 places and 25 students give 25.
    data.capacity = plan.capacity > 0 ? plan.capacity : std::max(20, plan.students);
    data.status = CLASS_ACTIVE;
    data.start_date = opened_;
    for (int weekday : plan.weekdays)
        data.schedule.append({weekday, plan.start, plan.end, plan.room});
    // The id is made here because enrollments and lessons refer to the class while its document
    // may still be in the buffer.
    const store::ObjectId class_id = store::ObjectId::generate();
    classes_.add(with_id(class_id, models::build_class_doc(center_id_, data)));
    SeededClass seeded{class_id.to_hex(), plan.code, {}};
    for (int i = 0; i < plan.students; ++i) {
        const int number = plan.first_student_number + i;
        models::StudentData student;
        student.full_name = seeded_student_name(number);
        // The remainder is taken before the addition, so the sum always has eight digits: 50001
        // gives 35957919 + 10000000, hence "0945957919". The product is an int, which holds for
        // numbers up to 271181.
        student.parent_phone =
            u"09%1"_s.arg(10000000 + number * 7919 % 90000000, 8, 10, QChar(u'0'));
        const store::ObjectId student_id = store::ObjectId::generate();
        students_.add(
            with_id(student_id, models::build_student_doc(center_id_, models::student_code(number),
                                                          student, opened_)));
        // Gets no id of its own here, since nothing in the seeder refers to an enrollment.
        enrollments_.add(
            models::build_enrollment_doc(center_id_, seeded.id, student_id.to_hex(), joined_));
        // The position in this list is the student index that add_past_lessons() passes to
        // seeded_mark().
        seeded.student_ids << student_id.to_hex();
    }
    return seeded;
}

int StudyWriter::add_past_lessons(const SeededClass &klass, const ClassPlan &plan, int weeks,
                                  const QDate &today)
{
    int lessons = 0;
    // Runs from 7 * weeks days ago up to yesterday, so each weekday occurs exactly `weeks` times:
    // two slot days over 52 weeks make 104 lessons. Zero weeks make none.
    for (QDate day = today.addDays(-7 * weeks); day < today; day = day.addDays(1)) {
        // Plan weekdays follow Qt's numbering, 1 for Monday to 7 for Sunday.
        if (!plan.weekdays.contains(day.dayOfWeek()))
            continue;
        models::LessonData lesson{klass.id, day, plan.start, plan.end, plan.teacher_id, {}, {}};
        for (int i = 0; i < klass.student_ids.size(); ++i)
            lesson.attendance.append({klass.student_ids[i], seeded_mark(i, day.toJulianDay()), {}});
        lessons_.add(models::build_lesson_doc(center_id_, lesson, plan.teacher_id));
        ++lessons;
    }
    return lessons;
}

// The order applies to what is still buffered; a buffer that fills earlier is written from add().
void StudyWriter::flush()
{
    // Classes before their students and enrollments, as a user would have made them.
    classes_.flush();
    students_.flush();
    enrollments_.flush();
    lessons_.flush();
}

SeededClass seed_class(const QString &center_id, const ClassPlan &plan, const QDate &today)
{
    // addMonths() falls back to the last day of a shorter month: 31 March gives 31 January and 28
    // or 29 February.
    StudyWriter writer(center_id, today.addMonths(-2), today.addMonths(-1));
    SeededClass seeded = writer.add_class(plan);
    writer.flush();
    return seeded;
}

void seed_past_lessons(const QString &center_id, const SeededClass &klass, const ClassPlan &plan,
                       int weeks, const QDate &today)
{
    // The dates stay empty because add_past_lessons() reads neither; add_class() would need both.
    StudyWriter writer(center_id, {}, {});
    writer.add_past_lessons(klass, plan, weeks, today);
    writer.flush();
}

SeededStudy seed_study_center(const QString &center_id, const StudySize &size, const QDate &today)
{
    QStringList teachers;
    for (const store::Document &teacher :
         UserRepository().find_all({{u"center_id"_s, models::to_object_id(center_id)},
                                    {u"role"_s, role_value(UserRole::TEACHER)}},
                                   0, size.teachers))
        teachers << id_text(teacher.get(u"_id"_s));
    // Checked before anything is buffered; the teacher index below is also taken modulo this
    // list's size.
    if (teachers.isEmpty())
        throw std::runtime_error("the center has no teachers to give classes to");

    SeededStudy seeded{center_id};
    // Serves as opening and joining date alike. The default 52 weeks are 364 days, so no lesson
    // falls before it.
    const QDate opened = today.addYears(-1);
    StudyWriter writer(center_id, opened, opened);
    for (int c = 0; c < size.classes; ++c) {
        ClassPlan plan;
        plan.code = u"%1%2"_s.arg(STUDY_CLASS_PREFIX).arg(c + 1, 3, 10, QChar(u'0'));
        plan.subject = SUBJECTS[c % SUBJECTS.size()];
        plan.name = u"%1 nhóm %2"_s.arg(plan.subject).arg(c + 1);
        plan.teacher_id = teachers[c % teachers.size()];
        plan.room = u"P%1"_s.arg(101 + c % 20);
        // There are five subjects and five slots, so a subject keeps its time: class index 3 is
        // Vật lý at 08:00.
        const int time = c % STARTS.size();
        const int first_day = time >= 3 ? 6 : 1 + c % 3; // weekend mornings, else Mon–Wed
        // Weekend slots give Saturday and Sunday; the others give two days with one between, as
        // Monday and Wednesday for index 0 or Wednesday and Friday for index 2.
        plan.weekdays = {first_day, first_day + (time >= 3 ? 1 : 2)};
        plan.start = STARTS[time];
        plan.end = ENDS[time];
        plan.students = size.class_size;
        // Gives the classes adjoining number ranges without overlap: with 25 students the second
        // class starts at 50026, and the last of 200 ends at 55000.
        plan.first_student_number = FIRST_STUDY_STUDENT + c * size.class_size;
        plan.capacity = size.class_size;
        const SeededClass klass = writer.add_class(plan);
        seeded.lessons += writer.add_past_lessons(klass, plan, size.lesson_weeks, today);
    }
    writer.flush();
    seeded.classes = size.classes;
    // Needs no counting, as each student is new and has one enrollment: 200 * 25 = 5000.
    seeded.students = seeded.enrollments = size.classes * size.class_size;
    return seeded;
}

} // namespace vantora::tools

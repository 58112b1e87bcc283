#include "study_seed/study_seed.h"

#include "models/class.h"
#include "models/enrollment.h"
#include "models/lesson.h"
#include "models/student.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "utils/study_constants.h"

using namespace Qt::StringLiterals;

namespace vantora::tools {

namespace {

const QStringList FAMILY = {u"Nguyễn"_s, u"Trần"_s, u"Lê"_s, u"Phạm"_s, u"Hoàng"_s,
                            u"Huỳnh"_s,  u"Phan"_s, u"Vũ"_s, u"Võ"_s,   u"Đặng"_s};
const QStringList MIDDLE = {u"Văn"_s, u"Thị"_s, u"Minh"_s, u"Ngọc"_s, u"Gia"_s, u"Thu"_s};
const QStringList GIVEN = {u"An"_s,    u"Bình"_s, u"Chi"_s,   u"Dũng"_s, u"Hà"_s,
                           u"Khánh"_s, u"Linh"_s, u"Mai"_s,   u"Nam"_s,  u"Phúc"_s,
                           u"Quân"_s,  u"Thảo"_s, u"Trang"_s, u"Tú"_s,   u"Vy"_s};

} // namespace

QString seeded_student_name(int n)
{
    return u"%1 %2 %3"_s.arg(FAMILY[n % FAMILY.size()], MIDDLE[(n / 3) % MIDDLE.size()],
                             GIVEN[(n * 7) % GIVEN.size()]);
}

QString seeded_mark(int student, qint64 day)
{
    const auto roll = (student * 31 + day * 17) % 29;
    return roll == 0   ? ATTENDANCE_ABSENT
           : roll == 1 ? ATTENDANCE_EXCUSED
           : roll == 2 ? ATTENDANCE_LATE
                       : ATTENDANCE_PRESENT;
}

SeededClass seed_class(const QString &center_id, const QString &code, const QString &name,
                       const QString &subject, const QString &teacher_id, const QString &room,
                       const QList<int> &weekdays, const QString &start, const QString &end,
                       int students, int first_student_number, const QDate &today)
{
    models::ClassData data;
    data.code = code;
    data.name = name;
    data.subject = subject;
    data.teacher_id = teacher_id;
    data.room = room;
    data.capacity = std::max(20, students);
    data.status = CLASS_ACTIVE;
    data.start_date = today.addMonths(-2);
    for (int weekday : weekdays)
        data.schedule.append({weekday, start, end, room});
    SeededClass seeded{
        ClassRepository().insert(models::build_class_doc(center_id, data)), code, {}};
    for (int i = 0; i < students; ++i) {
        const int number = first_student_number + i;
        models::StudentData student;
        student.full_name = seeded_student_name(number);
        student.parent_phone =
            u"09%1"_s.arg(10000000 + number * 7919 % 90000000, 8, 10, QChar(u'0'));
        const QString id = StudentRepository().insert(models::build_student_doc(
            center_id, models::student_code(number), student, today.addMonths(-2)));
        EnrollmentRepository().insert(
            models::build_enrollment_doc(center_id, seeded.id, id, today.addMonths(-1)));
        seeded.student_ids << id;
    }
    return seeded;
}

void seed_past_lessons(const SeededClass &klass, const QString &center_id,
                       const QString &teacher_id, const QList<int> &weekdays, const QString &start,
                       const QString &end, int weeks, const QDate &today)
{
    for (QDate day = today.addDays(-7 * weeks); day < today; day = day.addDays(1)) {
        if (!weekdays.contains(day.dayOfWeek()))
            continue;
        models::LessonData lesson{klass.id, day, start, end, teacher_id, {}, {}};
        for (int i = 0; i < klass.student_ids.size(); ++i)
            lesson.attendance.append({klass.student_ids[i], seeded_mark(i, day.toJulianDay()), {}});
        LessonRepository().insert(models::build_lesson_doc(center_id, lesson, teacher_id));
    }
}

} // namespace vantora::tools

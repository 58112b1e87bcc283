/*
 * Stores study records by having the model builders make documents and the repositories insert
 * them. The returned ids link the records: an enrollment takes the ids of a class and a student,
 * so those are inserted first. insert_tuition_class() follows that order to make a whole set,
 * using insert_enrollment() for the last step.
 */
#include "support/study_records.h"

#include "models/enrollment.h"
#include "models/student.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/student_repository.h"
#include "utils/study_constants.h"

using namespace Qt::StringLiterals;

namespace vantora::testing {

QString insert_student(const QString &center_id, int number, const QString &full_name)
{
    models::StudentData data;
    data.full_name = full_name;
    return StudentRepository().insert(models::build_student_doc(
        center_id, models::student_code(number), data, QDate(2024, 1, 2)));
}

QString insert_class(const QString &center_id, const QString &code, const QString &teacher_id,
                     const QList<models::ClassSlot> &schedule, const QString &room)
{
    models::ClassData data;
    data.code = code;
    data.name = u"Lớp "_s + code;
    data.subject = u"Toán"_s;
    data.teacher_id = teacher_id;
    data.room = room;
    data.status = CLASS_ACTIVE;
    data.schedule = schedule;
    return ClassRepository().insert(models::build_class_doc(center_id, data));
}

QString insert_enrollment(const QString &center_id, const QString &class_id,
                          const QString &student_id, const QDate &joined,
                          const std::optional<QDate> &left)
{
    store::Document enrollment =
        models::build_enrollment_doc(center_id, class_id, student_id, joined);
    // The builder is given only the joining date, so an ended enrollment gets its end date and
    // status here, together, before the single insert.
    if (left) {
        enrollment.set(u"left_at"_s, store::Date(*left));
        enrollment.set(u"status"_s, ENROLLMENT_LEFT);
    }
    return EnrollmentRepository().insert(enrollment);
}

QString insert_tuition_class(const QString &center_id, const QDate &joined)
{
    // Teacher, room and schedule stay at their defaults. The codes are fixed, so a second call for
    // the same center repeats TA1 and both student numbers.
    models::ClassData data;
    data.code = u"TA1"_s;
    data.name = u"Tiếng Anh 1"_s;
    data.tuition_fee = 1'500'000;
    data.status = CLASS_ACTIVE;
    const QString klass = ClassRepository().insert(models::build_class_doc(center_id, data));
    for (const auto &[number, name] :
         {std::pair{1, u"Nguyễn Văn An"_s}, std::pair{2, u"Trần Bình"_s}}) {
        // The number feeds both the student code and the parent's name: 2 gives HS00002 and "Phụ
        // huynh 2".
        models::StudentData student;
        student.full_name = name;
        student.parent_name = u"Phụ huynh %1"_s.arg(number);
        student.parent_phone = u"0901234567"_s;
        const QString id = StudentRepository().insert(models::build_student_doc(
            center_id, models::student_code(number), student, joined));
        insert_enrollment(center_id, klass, id, joined);
    }
    return klass;
}

} // namespace vantora::testing

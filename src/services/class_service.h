#pragma once

#include "models/class.h"
#include "repositories/center_repository.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "repositories/tuition_bill_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "store/document.h"
#include "utils/result.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

// What the classes page asks for; the page is counted from 1.
struct ClassQuery
{
    QString search;
    QString status; // empty: every status
    int page = 1;
};

// A class as the list shows it: the stored class with its teacher's name and head count.
struct ClassRow
{
    store::Document klass;
    QString teacher_name;
    std::int64_t enrolled = 0;
};

struct ClassPage
{
    std::vector<ClassRow> rows;
    std::int64_t total = 0;
};

// A student enrolled in a class now, and since when.
struct EnrolledStudent
{
    store::Document student;
    QDate joined_at;
};

// Classes, their weekly slots, teachers and enrollments. Center administrators and staff
// holding "classes" change their own center's classes; a teacher sees the classes they teach
// and changes nothing. Another center's class is not found.
class ClassService
{
public:
    static constexpr int PAGE_SIZE = 100;
    static constexpr int MIN_CAPACITY = 1;
    static constexpr int MAX_CAPACITY = 200;

    // The value is the new class's id.
    ResultWith<QString> create_class(const models::ClassData &data, const Actor &actor);
    Result update_class(const QString &class_id, const models::ClassData &data, const Actor &actor);
    // Refused once the class has attendance; its enrollments go with it.
    Result delete_class(const QString &class_id, const Actor &actor);

    // Sorted by code; three round trips whatever the number of classes.
    ClassPage list_classes(const ClassQuery &query, const Actor &actor) const;
    std::optional<store::Document> get_class(const QString &class_id, const Actor &actor) const;
    // The active TEACHER accounts of the actor's center, by name: the choice of the class dialog.
    std::vector<store::Document> get_teachers(const Actor &actor) const;

    // The class's students now, by name.
    std::vector<EnrolledStudent> get_roster(const QString &class_id, const Actor &actor) const;
    // The center's active students who are not in the class now, by name, at most 100.
    std::vector<store::Document> find_enrollable_students(const QString &class_id,
                                                          const QString &search,
                                                          const Actor &actor) const;
    // Students already in the class are skipped; the whole batch fits or nothing is written,
    // also when other installations enroll at the same moment. joined_at ("Ngày vào lớp") may be
    // earlier than today, not later; invalid: today. A student who left before starts a new
    // period.
    Result enroll_students(const QString &class_id, const QStringList &student_ids,
                           const Actor &actor, const QDate &joined_at = {});
    // Ends the enrollment (kept as history).
    Result remove_student(const QString &class_id, const QString &student_id, const Actor &actor);

private:
    enum class Access { none, own, manage };
    static Access _access(const Actor &actor);
    // The class when the actor may see it.
    std::optional<store::Document> _visible_class(const QString &class_id,
                                                  const Actor &actor) const;
    // The class when the actor may change it, else the refusal.
    ResultWith<store::Document> _changeable_class(const QString &class_id,
                                                  const Actor &actor) const;
    // The first refusal of the values, then of the teacher, the code and the schedule.
    std::optional<QString> _check(const models::ClassData &data, const Actor &actor,
                                  const QString &class_id,
                                  const std::optional<store::Document> &stored) const;
    std::optional<QString> _check_teacher(const QString &teacher_id, const Actor &actor,
                                          const std::optional<store::Document> &stored) const;
    // The center's schedule revision, read before the conflicts are checked, when the class
    // takes up slots; none otherwise.
    std::optional<std::int64_t> _schedule_revision(const models::ClassData &data,
                                                   const QString &center_id) const;
    std::optional<QString> _check_conflicts(const models::ClassData &data, const QString &center_id,
                                            const QString &class_id) const;

    CenterRepository centers_;
    ClassRepository classes_;
    EnrollmentRepository enrollments_;
    StudentRepository students_;
    UserRepository users_;
    LessonRepository lessons_;
    TuitionBillRepository bills_;
    AuditService audit_;
};

} // namespace vantora

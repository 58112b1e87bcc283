#pragma once

#include "models/student.h"
#include "repositories/class_repository.h"
#include "repositories/counter_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "repositories/tuition_bill_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "store/document.h"
#include "utils/result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vantora {

// What the students list shows: the search text and the status ("" for all).
struct StudentFilter
{
    QString search;
    QString status;
};

// One page of the list. Each row is the stored student plus `_classes`, the codes of the
// classes it is active in ("A1, B2").
struct StudentPage
{
    std::vector<store::Document> rows;
    std::int64_t total = 0;
    int page = 1; // from 1, within 1..page_count
    int page_count = 1;
};

// A student with what the dialog shows beside its fields.
struct StudentDetails
{
    store::Document student;
    std::vector<store::Document> classes; // active enrollments' classes, by code
    std::int64_t attended = 0;            // lessons marked present or late
    std::int64_t marked = 0;              // lessons the student is marked in
};

// Students of a center. Center administrators and staff granted `students` change their own
// center's students; teachers read the students of the classes they teach; nobody else sees
// any. A student of another center is "not found".
class StudentService
{
public:
    static constexpr int PAGE_SIZE = 100;
    static constexpr int IMPORT_ERRORS_SHOWN = 20;
    // Students in one file at most; a larger file is refused before its rows are checked.
    static constexpr int IMPORT_MAX_ROWS = 20000;
    // Students per insert, so that each write stays short and the progress moves.
    static constexpr int IMPORT_BATCH = 500;
    static const QString NOT_FOUND;
    // The list's columns without the actions, as the page and the workbook show them.
    static const QStringList LIST_COLUMNS;
    static QStringList list_row(const store::Document &student);

    // The first refusal for these values, nothing when they may be stored.
    static std::optional<QString> validate(const models::StudentData &data);

    // Whether the actor may change students (and so sees the page's buttons).
    static bool can_manage(const Actor &actor);
    static bool can_view(const Actor &actor);

    // The value is the new student's id: `student_id` when the caller chose it beforehand.
    ResultWith<QString> create_student(const models::StudentData &data, const Actor &actor,
                                       const QString &student_id = {});
    Result update_student(const QString &student_id, const models::StudentData &data,
                          const Actor &actor);
    Result change_status(const QString &student_id, const QString &status, const Actor &actor);
    Result delete_student(const QString &student_id, const Actor &actor);

    // At most three round trips whatever the number of students.
    StudentPage list_students(const StudentFilter &filter, int page, const Actor &actor) const;
    ResultWith<StudentDetails> get_student(const QString &student_id, const Actor &actor) const;

    // Progress from 0 to 100; while writing, also the students written so far of the total.
    struct ImportProgress
    {
        int percent = 0;
        int written = 0;
        int total = 0; // 0 while the file is read and checked
    };
    using Progress = std::function<void(const ImportProgress &)>;
    // The value is the number of students written. All are written or none: a database failure
    // during the write removes what was written, or, when even that fails, says what may be left.
    ResultWith<int> import_csv(const QString &path, const Actor &actor,
                               const Progress &progress = {});
    // Every student of the filter, in the list's order and columns, for those who manage
    // students. The value is their number.
    ResultWith<int> export_xlsx(const StudentFilter &filter, const QString &path,
                                const Actor &actor) const;
    // Saves the import's sample file there.
    Result save_csv_sample(const QString &path) const;

private:
    struct Listing;
    // The students the actor may see among the filter's, with their class codes prepared.
    std::optional<Listing> _listing(const StudentFilter &filter, const Actor &actor) const;
    void _attach_classes(std::vector<store::Document> &students, const Listing &listing) const;
    // The stored student when the actor may see it.
    std::optional<store::Document> _find_visible(const QString &student_id,
                                                 const Actor &actor) const;
    std::optional<store::Document> _find_own_center(const QString &student_id,
                                                    const Actor &actor) const;
    Result _save(const store::Document &student, const models::StudentData &data,
                 const Actor &actor);
    // Inserts with the next code of the center's sequence: id and code.
    std::pair<QString, QString> _insert_with_next_code(const QString &center_id,
                                                       const models::StudentData &data,
                                                       const std::optional<store::ObjectId> &id);
    // All or none, with a block of consecutive codes from the center's sequence; written is told
    // the number stored after each batch.
    QStringList _insert_all(const QString &center_id,
                            const std::vector<models::StudentData> &students,
                            const std::function<void(int written)> &written);
    // The first of `count` consecutive code numbers that no other installation is given.
    int _take_codes(const QString &center_id, int count);
    // After a code was refused as taken: the sequence moves past every stored code.
    void _catch_up_codes(const QString &center_id);

    StudentRepository students_;
    CounterRepository counters_;
    ClassRepository classes_;
    EnrollmentRepository enrollments_;
    LessonRepository lessons_;
    TuitionBillRepository bills_;
    AuditService audit_;
};

} // namespace vantora

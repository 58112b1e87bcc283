#pragma once

#include "models/lesson.h"
#include "repositories/assignment_repository.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/learning_review_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/receipt_repository.h"
#include "repositories/student_repository.h"
#include "repositories/submission_repository.h"
#include "repositories/tuition_bill_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "store/document.h"
#include "utils/marks.h"
#include "utils/period.h"
#include "utils/result.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

// A student's standing on one item of the grade book; `counts` is false for an item given
// while the student was not in the class (and never marked).
struct GradeCell
{
    bool counts = false;
    QString status; // empty: not marked yet
    std::optional<double> score = {};
};

struct GradeRow
{
    QString student_id;
    QString code;
    QString full_name;
    std::vector<GradeCell> cells; // one per item of the book, in its order
    std::optional<double> average;
    models::AttendanceCounts attendance;
    marks::DoneRate homework;
    QString comment;
    std::int64_t comment_revision = 0; // 0: no comment stored
};

struct GradeBook
{
    store::Document class_doc;
    Period period;
    std::vector<store::Document> items; // given within the period, oldest first
    std::vector<GradeRow> rows;         // by given name
};

struct LearningPage
{
    std::vector<store::Document> classes;
    std::optional<GradeBook> book;
};

// A changed comment of the grade book.
struct CommentInput
{
    QString student_id;
    QString comment;
    std::int64_t seen = 0; // the revision shown (0: none stored)
};

// One student's report card ("Phiếu liên lạc") of a month, ready to print.
struct ReportCardRecord
{
    struct Item
    {
        QString title;
        QDate assigned_on;
        QString mark; // "8,5/10", or the status when there is no score
    };
    QString student_name;
    QString student_code;
    QString class_code;
    QString class_name;
    QString teacher_name;
    QString month; // "YYYY-MM"
    models::AttendanceCounts attendance;
    QList<Item> items;
    QString average;  // "8,3" or "—"
    QString homework; // "83%" or "—"
    QString comment;
    QString tuition; // empty: not shown
};

// "80%", or "—" without marked lessons.
QString attendance_percent(const models::AttendanceCounts &counts);
// What a cell of the grade book shows: the mark, or the status when there is none ("" for an
// item that is not the student's, "·" for one not marked yet).
QString grade_cell_text(const GradeCell &cell);

// The grade book, the teachers' comments and the report cards. Center administrators and staff
// with the key see every class of their center; a teacher the classes taught.
class LearningService
{
public:
    static constexpr int MAX_COMMENT = 1000;

    std::vector<store::Document> classes_for(const Actor &actor) const;
    // The class list and the grade book of the chosen class (the first when none is chosen or
    // the chosen one is not offered) over the period: three round trips.
    LearningPage load_page(const Actor &actor, const QString &class_id, const Period &period) const;
    ResultWith<GradeBook> grade_book(const Actor &actor, const QString &class_id,
                                     const Period &period) const;
    // The grade book as a workbook: one row per student, a column per item, then the average,
    // the attendance and homework rates and the comment.
    Result export_grade_book(const Actor &actor, const QString &class_id, const Period &period,
                             const QString &path) const;
    // Writes the changed comments of the month, each only if still as shown; the value is the
    // number written.
    ResultWith<int> save_comments(const Actor &actor, const QString &class_id, const QString &month,
                                  const QList<CommentInput> &comments);
    // The month's report cards of the given students of the class (none given: all of them), by
    // given name; the tuition line only for holders of `tuition`. Four round trips, five when
    // the class has bills that month.
    ResultWith<std::vector<ReportCardRecord>>
    report_cards(const Actor &actor, const QString &class_id, const QString &month,
                 const QStringList &student_ids = {}) const;

private:
    std::optional<store::Document> _class_for(const Actor &actor, const QString &class_id,
                                              QString *refusal) const;
    // Two round trips after the class is known.
    GradeBook _book(const store::Document &klass, const Period &period) const;

    ClassRepository classes_;
    EnrollmentRepository enrollments_;
    AssignmentRepository assignments_;
    SubmissionRepository submissions_;
    LessonRepository lessons_;
    LearningReviewRepository reviews_;
    StudentRepository students_;
    UserRepository users_;
    TuitionBillRepository bills_;
    ReceiptRepository receipts_;
    AuditService audit_;
};

} // namespace vantora

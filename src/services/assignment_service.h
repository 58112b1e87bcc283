#pragma once

#include "models/assignment.h"
#include "repositories/assignment_repository.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/file_repository.h"
#include "repositories/student_repository.h"
#include "repositories/submission_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "services/file_service.h"
#include "store/document.h"
#include "utils/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

// One item on the class's list with how far its marking went.
struct AssignmentRow
{
    store::Document item;
    int students = 0; // enrolled on the day it was given, or marked
    int done = 0;     // done or late
    // The mean of the scores given, on the item's own scale; none before the first.
    std::optional<double> average = {};
};

struct AssignmentPage
{
    std::vector<store::Document> classes; // the classes the actor may give work to, by code
    std::optional<store::Document> class_doc;
    std::vector<AssignmentRow> rows; // newest given first
};

// One student of the marking table; revision 0 and an empty status: not marked yet.
struct MarkingRow
{
    QString student_id;
    QString code;
    QString full_name;
    QString status = {};
    std::optional<double> score = {};
    QString comment = {};
    std::int64_t revision = 0;
    // False for a student marked earlier who was not enrolled on the day it was given.
    bool enrolled = true;
};

struct MarkingSheet
{
    store::Document item;
    store::Document class_doc;
    QList<MarkingRow> rows; // by given name
    // Why the marks can only be looked at (empty when they can be saved).
    QString read_only_reason;
};

// A changed row of the marking table: an empty status takes the mark back to "not marked".
struct MarkInput
{
    QString student_id;
    QString status;
    std::optional<double> score = {};
    QString comment = {};
    std::int64_t seen = 0; // the revision the table showed (0: not marked)
};

// Class work is given, marked, closed and deleted here. Center administrators and staff with
// the key do it for any class of their center; a teacher for the classes taught, deleting only
// the unmarked items given by themselves.
class AssignmentService
{
public:
    static constexpr int MAX_COMMENT = 1000;
    static constexpr double MAX_WEIGHT = 10;

    std::vector<store::Document> classes_for(const Actor &actor) const;
    // The class list and the chosen class's items (the first class when none or another is
    // chosen): two round trips.
    AssignmentPage load_page(const Actor &actor, const QString &class_id) const;
    // Checks everything, then copies the attachments into the data folder (a file record each)
    // and stores the item; the value is its id.
    ResultWith<QString> create_assignment(const Actor &actor, const models::AssignmentData &data,
                                          const QStringList &attachment_paths = {});
    // Changes the item as the dialog showed it (`shown`), unless it was changed since; a max
    // score below a mark already given, or none once marks exist, is refused.
    Result update_assignment(const Actor &actor, const store::Document &shown,
                             const models::AssignmentData &data);
    // "closed" or "open" again.
    Result set_closed(const Actor &actor, const QString &assignment_id, bool closed);
    Result delete_assignment(const Actor &actor, const QString &assignment_id);
    // The file records of the item's attachments.
    ResultWith<std::vector<store::Document>> attachments_of(const Actor &actor,
                                                            const QString &assignment_id) const;
    // Opens one of the item's files with the desktop's program.
    Result open_attachment(const Actor &actor, const QString &assignment_id,
                           const QString &file_id);
    // Three round trips whatever the class's size.
    ResultWith<MarkingSheet> get_marking(const Actor &actor, const QString &assignment_id) const;
    // Writes only the rows given, each only if it is still as the table showed it; the value is
    // the number of students written.
    ResultWith<int> save_marks(const Actor &actor, const QString &assignment_id,
                               const QList<MarkInput> &marks);

private:
    std::optional<store::Document> _class_for(const Actor &actor, const QString &class_id,
                                              QString *refusal) const;
    std::optional<store::Document> _item_for(const Actor &actor, const QString &assignment_id,
                                             store::Document *class_doc, QString *refusal) const;
    // The students of the item: enrolled on the day it was given, from one read of the class's
    // enrollments.
    QStringList _enrolled_on(const QString &class_id, const QDate &day) const;

    AssignmentRepository assignments_;
    SubmissionRepository submissions_;
    ClassRepository classes_;
    EnrollmentRepository enrollments_;
    StudentRepository students_;
    FileService files_;
    FileRepository file_records_;
    AuditService audit_;
};

} // namespace vantora

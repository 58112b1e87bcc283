#pragma once

#include "models/honor.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/file_repository.h"
#include "repositories/honor_figures.h"
#include "repositories/honor_repository.h"
#include "repositories/student_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "services/file_service.h"
#include "utils/result.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace vantora {

// One card of the month's board.
struct HonorCard
{
    QString honor_id;
    QString student_id;
    QString student_name;
    QString class_code; // empty: none
    QString category;
    QString title;
    QString description;
    QString photo_file_id;
    QString photo_path; // the photo's copy in this computer's data folder; empty: none
};

// A proposal of "Gợi ý": category "attendance", "study" or "progress", the title and
// description the dialog starts from.
struct HonorSuggestion
{
    QString category;
    QString student_id;
    QString student_name;
    QString student_code;
    QString class_id; // empty: the student's lessons were in several classes
    QString class_code;
    QString title;
    QString description;
    bool already_honored = false; // the month's board has the student in that category
};

// What the honor dialog offers: the center's open classes, its active students, and who is in
// each class now.
struct HonorChoices
{
    struct Option
    {
        QString id;
        QString label;
    };
    QList<Option> classes;
    QList<Option> students;
    QHash<QString, QStringList> students_of_class;
};

// Honors ("Vinh danh"): center administrators and staff granted `honors`. Another center's
// student or class is "not found".
class HonorService
{
public:
    static bool can_manage(const Actor &actor);

    static constexpr std::int64_t MIN_LESSONS = 8; // for attending every lesson
    static constexpr int MIN_MARKS = 3;            // for an average to compete

    // `honor_id` may be chosen beforehand (a retry then finds its own write); the value is the id.
    // A photo path is copied into the data folder's images and recorded first.
    ResultWith<QString> create_honor(const models::HonorData &data, const Actor &actor,
                                     const QString &honor_id = {}, const QString &photo_path = {});
    Result delete_honor(const QString &honor_id, const Actor &actor);
    // The month's cards in the order given, in two round trips whatever their number.
    ResultWith<std::vector<HonorCard>> board(const QString &month, const Actor &actor) const;
    // "Gợi ý" of the month: students who attended every lesson (at least MIN_LESSONS); each
    // class's best average (at least MIN_MARKS marks); the largest rise of a class average over
    // the month before (at least MIN_MARKS marks in both). The figures in one aggregation, the
    // names in a second round trip.
    ResultWith<std::vector<HonorSuggestion>> suggestions(const QString &month,
                                                         const Actor &actor) const;
    // One round trip for the classes and students, one for who is in each class.
    ResultWith<HonorChoices> choices(const Actor &actor) const;

private:
    HonorRepository honors_;
    StudentRepository students_;
    ClassRepository classes_;
    EnrollmentRepository enrollments_;
    FileRepository files_;
    HonorFigures figures_;
    FileService file_service_;
    AuditService audit_;
};

} // namespace vantora

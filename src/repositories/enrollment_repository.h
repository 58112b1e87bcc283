#pragma once

#include "repositories/base_repository.h"

#include <QDate>

namespace vantora {

class EnrollmentRepository : public BaseRepository
{
public:
    EnrollmentRepository()
        : BaseRepository(QStringLiteral("enrollments"))
    {}

    // The active enrollments of all the given students in one query.
    std::vector<store::Document> find_active_by_students(const QStringList &student_ids) const;
    // The active enrollments of all the given classes in one query.
    std::vector<store::Document> find_active_by_classes(const QStringList &class_ids) const;
    // Every enrollment of the class, active or ended, each with its student document under
    // "student" (a list of one, empty when the student is gone): one aggregation.
    std::vector<store::Document> find_by_class_with_students(const QString &class_id) const;
    // Active enrollments per class id, for all the given classes in one aggregation.
    std::map<QString, std::int64_t> count_active_by_classes(const QStringList &class_ids) const;
    // Ends every active enrollment of the student on that day; the number ended.
    std::int64_t end_active_for_student(const QString &student_id, const QDate &day) const;
    std::int64_t delete_by_student(const QString &student_id) const;

    // The enrollments, active or ended, of these students in the class: one query.
    std::vector<store::Document> find_by_class_and_students(const QString &class_id,
                                                            const QStringList &student_ids) const;
    std::int64_t count_active(const QString &class_id) const;
    // One batch joining the class on that day: new enrollments for the first students (one bulk
    // insert), and the ended enrollments of the others opened again, as the unique index keeps
    // one enrollment per student and class.
    void enroll(const QString &center_id, const QString &class_id, const QStringList &new_ids,
                const QStringList &returning_ids, const QDate &day) const;
    // Ends the student's active enrollment in the class on that day; whether there was one.
    bool end_enrollment(const QString &class_id, const QString &student_id, const QDate &day) const;
    std::int64_t delete_by_class(const QString &class_id) const;
};

} // namespace vantora

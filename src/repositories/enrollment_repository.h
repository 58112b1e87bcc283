#pragma once

#include "repositories/base_repository.h"

#include <QDate>

namespace vantora {

class EnrollmentRepository : public BaseRepository
{
public:
    EnrollmentRepository() : BaseRepository(QStringLiteral("enrollments")) {}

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
};

} // namespace vantora

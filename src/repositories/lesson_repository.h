#pragma once

#include "repositories/base_repository.h"

#include <QDate>

namespace vantora {

class LessonRepository : public BaseRepository
{
public:
    LessonRepository() : BaseRepository(QStringLiteral("lessons")) {}

    bool any_for_class(const QString &class_id) const;
    // Whether the student is marked in any lesson.
    bool any_for_student(const QString &student_id) const;
    // The student's marks by status ("present" -> 18, ...) over all lessons: one aggregation.
    std::map<QString, std::int64_t> attendance_counts(const QString &student_id) const;
    // Lessons per teacher id from first to last (both included), for all the given teachers in
    // one aggregation.
    std::map<QString, std::int64_t> count_by_teachers(const QStringList &teacher_ids,
                                                      const QDate &first,
                                                      const QDate &last) const;
};

} // namespace vantora

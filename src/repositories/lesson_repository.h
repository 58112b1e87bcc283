#pragma once

#include "repositories/base_repository.h"

#include <QDate>

#include <optional>

namespace vantora {

class LessonRepository : public BaseRepository
{
public:
    LessonRepository()
        : BaseRepository(QStringLiteral("lessons"))
    {}

    // The lesson of a class at a day and start time (the unique key), if stored.
    std::optional<store::Document> find_lesson(const QString &class_id, const QDate &day,
                                               const QString &start) const;
    // The class's newest lessons up to the day (included), newest first: one indexed find.
    std::vector<store::Document> find_recent(const QString &class_id, const QDate &day,
                                             std::int64_t limit) const;
    // Replaces the stored lesson whole (its _id stays; the replacement may carry it); true when
    // it was found.
    bool replace(const QString &lesson_id, const store::Document &lesson) const;

    bool any_for_class(const QString &class_id) const;
    // Whether the student is marked in any lesson.
    bool any_for_student(const QString &student_id) const;
    // The student's marks by status ("present" -> 18, ...) over all lessons: one aggregation.
    std::map<QString, std::int64_t> attendance_counts(const QString &student_id) const;
    // Lessons per teacher id from first to last (both included), for all the given teachers in
    // one aggregation.
    std::map<QString, std::int64_t> count_by_teachers(const QStringList &teacher_ids,
                                                      const QDate &first, const QDate &last) const;
};

} // namespace vantora

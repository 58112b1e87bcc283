#pragma once

#include "repositories/base_repository.h"

#include "utils/period.h"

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
    // Replaces the stored lesson whole (its _id stays; the replacement may carry it) unless it
    // changed since it was read (its updated_at moved); true when it was replaced.
    bool replace_unchanged(const store::Document &stored, const store::Document &lesson) const;

    // The class's lessons within the period, their marks only: one query.
    std::vector<store::Document> find_marks_in(const QString &class_id, const Period &period) const;
    bool any_for_class(const QString &class_id) const;
    // Whether the student is marked in any lesson.
    bool any_for_student(const QString &student_id) const;
    // The student's marks by status ("present" -> 18, ...) over all lessons: one aggregation.
    std::map<QString, std::int64_t> attendance_counts(const QString &student_id) const;
    // Lessons per teacher id from first to last (both included), for all the given teachers in
    // one aggregation.
    std::map<QString, std::int64_t> count_by_teachers(const QStringList &teacher_ids,
                                                      const QDate &first, const QDate &last) const;

    // Lessons taught by one teacher in one class.
    struct Taught
    {
        QString teacher_id;
        QString class_id;
        std::int64_t lessons = 0;
    };
    // The center's lessons of the period taught by each of the teachers, per class: one
    // aggregation. (One facet per teacher grouping by class: servers without expression
    // operators do not group by a pair of fields.)
    // The class and day of each lesson stored in the center over the period: one query.
    struct Held
    {
        QString class_id;
        QDate date;
    };
    std::vector<Held> held_in(const QString &center_id, const Period &period) const;
    std::vector<Taught> taught_in(const QString &center_id, const Period &period,
                                  const QStringList &teacher_ids) const;
    // The same for each of the periods, in their order: one aggregation.
    std::vector<std::vector<Taught>> taught_in_each(const QString &center_id,
                                                    const std::vector<Period> &periods,
                                                    const QStringList &teacher_ids) const;
};

} // namespace vantora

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
    // A class's enrollments that may reach a day (as find_by_class_during) and lessons of it.
    struct ClassDay
    {
        std::vector<store::Document> enrollments;
        std::vector<store::Document> lessons;
    };
    // With the newest lessons up to the day, at most `limit`: one aggregation.
    ClassDay find_day_with_recent_lessons(const QString &class_id, const QDate &day,
                                          std::int64_t limit) const;
    // With the lesson stored for that day and start time, if any: one aggregation.
    ClassDay find_day_with_lesson(const QString &class_id, const QDate &day,
                                  const QString &start) const;
    // Active enrollments per class id, for all the given classes in one aggregation.
    std::map<QString, std::int64_t> count_active_by_classes(const QStringList &class_ids) const;
    // Ends every active enrollment of the student on that day; the number ended.
    std::int64_t end_active_for_student(const QString &student_id, const QDate &day) const;
    std::int64_t delete_by_student(const QString &student_id) const;

    // The enrollments, active or ended, of these students in the class: one query.
    std::vector<store::Document> find_by_class_and_students(const QString &class_id,
                                                            const QStringList &student_ids) const;
    std::int64_t count_active(const QString &class_id) const;
    // What one batch joining a class wrote, so that it can be undone.
    struct Batch
    {
        std::vector<store::ObjectId> inserted;
        std::vector<store::Document> reopened; // as they were read
        store::DateTime stamp;
    };
    // One batch joining the class on that day: new enrollments for the first students (one bulk
    // insert), and the given left enrollments opened again (the unique index keeps one
    // enrollment per student and class), each only if it is still as read. False when one had
    // changed; what was written is in `batch` either way, also when a write throws.
    bool enroll(const QString &center_id, const QString &class_id, const QStringList &new_ids,
                const std::vector<store::Document> &returning, const QDate &day,
                Batch &batch) const;
    // Takes the batch back: its new enrollments are deleted and the reopened ones restored,
    // unless changed since.
    void undo(const Batch &batch) const;
    // The class's enrollments with a period that may reach from first to last; narrowed on the
    // server, decided by models::enrolled_during.
    std::vector<store::Document> find_by_class_during(const QString &class_id, const QDate &first,
                                                      const QDate &last) const;
    // Ends the student's active enrollment in the class on that day; whether there was one.
    bool end_enrollment(const QString &class_id, const QString &student_id, const QDate &day) const;
    std::int64_t delete_by_class(const QString &class_id) const;

private:
    static store::Document during_filter(const store::ObjectId &class_id, const QDate &last);
    ClassDay _find_day(const store::ObjectId &class_id, const QDate &day,
                       const store::Array &lessons) const;
};

} // namespace vantora

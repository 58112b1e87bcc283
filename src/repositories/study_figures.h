#pragma once

#include "utils/period.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace vantora {

// Students of a center in a period: enrolled at its end, joined and left within it.
struct StudentFigures
{
    std::int64_t active = 0;
    std::int64_t joined = 0;
    std::int64_t left = 0;
};

// Marks of stored lessons: present and late count as attended.
struct AttendanceFigures
{
    std::int64_t attended = 0;
    std::int64_t marked = 0;
    std::int64_t lessons = 0;

    // Whole percent, rounded half up; 0 when nothing was marked.
    int rate_percent() const;
    AttendanceFigures &operator+=(const AttendanceFigures &other);
};

// The students, attendance and lessons of a center over periods, counted on the server: each
// call is one aggregation whatever the number of students, lessons or periods.
class StudyFigures
{
public:
    std::vector<StudentFigures> students_in_each(const QString &center_id,
                                                 const std::vector<Period> &periods) const;
    // Per class, its students at the period's end and those who joined or left it within the
    // period; and the same counting each student once, whatever the number of their classes.
    struct ClassStudents
    {
        std::map<QString, StudentFigures> by_class;
        StudentFigures distinct;
    };
    ClassStudents students_by_class(const QString &center_id, const Period &period) const;
    // Class id -> students enrolled in it on the day.
    std::map<QString, std::int64_t> students_per_class(const QString &center_id,
                                                       const QDate &day) const;
    // Class id -> the marks of its lessons in the period.
    std::map<QString, AttendanceFigures> attendance_by_class(const QString &center_id,
                                                             const Period &period) const;
    std::vector<AttendanceFigures> attendance_in_each(const QString &center_id,
                                                      const std::vector<Period> &periods) const;
    // For each period: teacher id -> lessons taught (the teacher stored on each lesson).
    std::vector<std::map<QString, std::int64_t>>
    lessons_by_teacher_in_each(const QString &center_id, const std::vector<Period> &periods) const;
};

} // namespace vantora

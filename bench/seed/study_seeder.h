#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace vantora::bench {

struct StudySize
{
    int students = 5000;
    int classes = 200;
    int class_size = 25;
    // The classes go in turn to the center's first teachers (all of them when it has fewer).
    int teachers = 40;
    // Every class meets twice a week: a year of lessons for the month's pay and the reports.
    int lesson_weeks = 52;
};

struct SeededStudy
{
    QString center_id;
    int students = 0;
    int classes = 0;
    int enrollments = 0;
    int lessons = 0;
};

// Codes of the seeded classes: CLASS_PREFIX and three digits.
inline const QString CLASS_PREFIX = QStringLiteral("LOP");

// Fills one center of the current database with its students, classes (teachers taken in turn
// from the center's first teachers, two weekly slots each, rooms shared), full classes and a past
// of lessons with every student marked, up to yesterday.
class StudySeeder
{
public:
    explicit StudySeeder(StudySize size)
        : size_(size)
    {}

    SeededStudy seed(const QString &center_id, const QDate &today) const;

private:
    StudySize size_;
};

} // namespace vantora::bench

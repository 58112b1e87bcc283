#pragma once

#include "study_seed/bulk_writer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantora::tools {

// The one study seeder of the tools and the benchmarks: classes with weekly slots, their new
// students and enrollments, and past lessons with every student marked, stored in a center of
// the configured database in a few bulk inserts, so that the study pages have something to
// show (a handful of classes for the screenshot drivers and the end-to-end run, 200 for the
// benchmarks).

// The full name of the n-th seeded student.
QString seeded_student_name(int n);
// The mark of a seeded class's i-th student on a day (a Julian day number): mostly present.
QString seeded_mark(int student, qint64 day);

// One class: its slots (the same time on each weekday), teacher (may be empty) and room, and
// `students` new students numbered from first_student_number.
struct ClassPlan
{
    QString code;
    QString name;
    QString subject;
    QString teacher_id;
    QString room;
    QList<int> weekdays;
    QString start;
    QString end;
    int students = 0;
    int first_student_number = 1;
    int capacity = 0; // 0: the students, and at least 20
};

struct SeededClass
{
    QString id;
    QString code;
    QStringList student_ids;
};

// Buffers what it is given and writes each collection in large inserts on flush() (and as
// its buffers fill); the ids it returns are made on this side, before anything is written.
class StudyWriter
{
public:
    // Classes start and students are created on `opened`; students join their class on
    // `joined`.
    StudyWriter(QString center_id, QDate opened, QDate joined);

    SeededClass add_class(const ClassPlan &plan);
    // Lessons of the class on its slot days of the last `weeks` weeks before today.
    int add_past_lessons(const SeededClass &klass, const ClassPlan &plan, int weeks,
                         const QDate &today);
    void flush();

private:
    QString center_id_;
    QDate opened_;
    QDate joined_;
    BulkWriter students_;
    BulkWriter classes_;
    BulkWriter enrollments_;
    BulkWriter lessons_;
};

// One class written at once: opened two months before today, its students joining a month
// before today.
SeededClass seed_class(const QString &center_id, const ClassPlan &plan, const QDate &today);
// The class's lessons of the last `weeks` weeks before today, written at once.
void seed_past_lessons(const QString &center_id, const SeededClass &klass, const ClassPlan &plan,
                       int weeks, const QDate &today);

// The benchmarks' study center: each class has its own new students (5,000 in all).
struct StudySize
{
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

// Codes of the study center's classes: STUDY_CLASS_PREFIX and three digits.
inline const QString STUDY_CLASS_PREFIX = QStringLiteral("LOP");

// Fills a center that has teachers with the study classes, opened a year before today (two
// weekly slots each, teachers in turn, rooms shared), full, and their lessons up to yesterday
// with every student marked. Throws std::runtime_error when the center has no teacher.
SeededStudy seed_study_center(const QString &center_id, const StudySize &size, const QDate &today);

} // namespace vantora::tools

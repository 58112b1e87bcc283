#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace vantora::tools {

// The one study seeder of the tools and the benchmarks: the names and marks every seeded
// student gets, and classes with weekly slots, their students and enrollments, and some past
// lessons, stored in a center of the configured database so that the study pages have
// something to show (the benchmark's StudySeeder writes the same in bulk).

// The full name of the n-th seeded student.
QString seeded_student_name(int n);
// The mark of a seeded class's i-th student on a day (a Julian day number): mostly present.
QString seeded_mark(int student, qint64 day);

struct SeededClass
{
    QString id;
    QString code;
    QStringList student_ids;
};

// A class taught by the teacher (may be empty) with `students` new students enrolled a month
// before `today`; slots on the given weekdays at the given time.
SeededClass seed_class(const QString &center_id, const QString &code, const QString &name,
                       const QString &subject, const QString &teacher_id, const QString &room,
                       const QList<int> &weekdays, const QString &start, const QString &end,
                       int students, int first_student_number, const QDate &today);
// Lessons of the class on its slot days of the last `weeks` weeks before today, most present.
void seed_past_lessons(const SeededClass &klass, const QString &center_id,
                       const QString &teacher_id, const QList<int> &weekdays, const QString &start,
                       const QString &end, int weeks, const QDate &today);

} // namespace vantora::tools

#pragma once

#include "store/document.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vantora::models {

// One student's mark in a lesson: status "present", "late", "excused" or "absent".
struct AttendanceMark
{
    QString student_id;
    QString status;
    QString note;
};

struct LessonData
{
    QString class_id;
    QDate date;
    QString start; // "HH:mm"
    QString end;
    QString teacher_id; // empty: none
    QString note;
    QList<AttendanceMark> attendance;
};

// A whole lesson document: created_at and updated_at from one reading of the clock, marked_at
// the same instant, marked_by the user who saved it.
store::Document build_lesson_doc(const QString &center_id, const LessonData &data,
                                 const QString &marked_by);
QList<AttendanceMark> attendance_marks(const store::Value &attendance);

// How many marks of each state. A late student came to the lesson: "Có mặt" counts present and
// late alike, here, in the attendance rate and in the reports.
struct AttendanceCounts
{
    int present = 0;
    int late = 0;
    int excused = 0;
    int absent = 0;

    int attended() const { return present + late; }
    int away() const { return excused + absent; }
    int total() const { return attended() + away(); }
};

AttendanceCounts count_marks(const QList<AttendanceMark> &marks);

} // namespace vantora::models

/*
 * Stores a held lesson together with its attendance list, and reads and counts that list.
 * build_lesson_doc embeds the marks in the lesson document, attendance_marks turns the stored
 * array back into structs, and count_marks tallies them by status. Status texts pass through
 * unchanged in both directions, because the tally compares them exactly with the shared constants.
 */
#include "models/lesson.h"

#include "models/base.h"
#include "utils/clean_text.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

store::Document build_lesson_doc(const QString &center_id, const LessonData &data,
                                 const QString &marked_by)
{
    store::Document doc = base_fields(center_id);
    store::Array attendance;
    for (const AttendanceMark &mark : data.attendance)
        attendance.push_back(store::Document{
            {u"student_id"_s, to_object_id(mark.student_id)},
            {u"status"_s, mark.status},
            {u"note"_s, clean_text(mark.note)},
        });
    doc.set(u"class_id"_s, to_object_id(data.class_id));
    doc.set(u"date"_s, store::Date(data.date));
    doc.set(u"start"_s, clean_text(data.start));
    doc.set(u"end"_s, clean_text(data.end));
    doc.set(u"teacher_id"_s, to_object_id(data.teacher_id));
    doc.set(u"note"_s, clean_text(data.note));
    doc.set(u"attendance"_s, attendance);
    doc.set(u"marked_by"_s, to_object_id(marked_by));
    // Copying created_at, instead of reading the clock again, makes the two instants identical;
    // base_fields must therefore have run first.
    doc.set(u"marked_at"_s, doc.get(u"created_at"_s));
    return doc;
}

// Keeps the stored order and turns each student identifier back into text, ready for count_marks.
QList<AttendanceMark> attendance_marks(const store::Value &attendance)
{
    QList<AttendanceMark> marks;
    for (const store::Value &item : attendance.as_array()) {
        const store::Document &mark = item.as_document();
        marks.append(
            {id_text(mark.get(u"student_id"_s)), mark.text(u"status"_s), mark.text(u"note"_s)});
    }
    return marks;
}

// A mark with any other status is counted nowhere, so total() can be lower than the number of
// marks: present, late, absent and an empty status give attended() 2, away() 1 and total() 3 for
// four marks.
AttendanceCounts count_marks(const QList<AttendanceMark> &marks)
{
    AttendanceCounts counts;
    for (const AttendanceMark &mark : marks) {
        if (mark.status == ATTENDANCE_PRESENT)
            ++counts.present;
        else if (mark.status == ATTENDANCE_LATE)
            ++counts.late;
        else if (mark.status == ATTENDANCE_EXCUSED)
            ++counts.excused;
        else if (mark.status == ATTENDANCE_ABSENT)
            ++counts.absent;
    }
    return counts;
}

} // namespace vantora::models

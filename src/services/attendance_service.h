#pragma once

#include "models/lesson.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "store/document.h"
#include "utils/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vantora {

// One student on the attendance sheet, with the stored mark (empty status: not marked yet).
struct RosterEntry
{
    QString student_id;
    QString code;
    QString full_name;
    QString status;
    QString note;
    // False for a student marked in the stored lesson who was no longer enrolled that day.
    bool enrolled = true;
};

// One lesson time of the day: a weekly slot of the class or a lesson stored that day.
struct AttendanceSession
{
    QString start;
    QString end;
    bool stored = false; // a lesson exists and its marks are loaded
    // The stored lesson's updated_at as read: a save from this page is refused once it moved.
    std::optional<store::DateTime> revision;
    QString note;
    QList<RosterEntry> roster;
};

// A stored lesson as the recent-lessons list shows it.
struct LessonSummary
{
    QDate date;
    QString start;
    QString end;
    models::AttendanceCounts counts;
    QString note;
};

// Everything the attendance page shows for one class and day.
struct AttendanceSheet
{
    store::Document class_doc;
    QDate day;
    // By start time; empty when the class has no slot that weekday and nothing was stored:
    // the lesson time is then entered.
    QList<AttendanceSession> sessions;
    QList<RosterEntry> roster;   // the day's roster without marks, for an entered time
    QList<LessonSummary> recent; // the newest lessons up to the day, newest first
    // The session the page opens on: the one nearest the current time of day.
    int chosen_session = 0;
    // Why the actor may only look at this day (empty when the marks can be saved).
    QString read_only_reason;
};

struct AttendancePage
{
    std::vector<store::Document> classes; // the classes the actor may mark, by code
    std::optional<AttendanceSheet> sheet;
};

// What the attendance page saves: one lesson's marks.
struct AttendanceInput
{
    QString class_id;
    QDate day;
    QString start;
    QString end;
    QString note;
    QList<models::AttendanceMark> marks;
    // The revision of the lesson the page showed (AttendanceSession::revision); none when it
    // showed no stored lesson.
    std::optional<store::DateTime> seen;
};

// Present or late lessons among the marked ones.
struct AttendanceRate
{
    std::int64_t attended = 0;
    std::int64_t total = 0;
};

// "Chuyên cần: 18/20 buổi (90%)".
QString attendance_rate_text(const AttendanceRate &rate);
// The counts line of a roster of `roster_size` students, some of them not marked yet:
// "Có mặt: 20/25 (đi muộn 2) · Vắng có phép: 1 · Vắng không phép: 2 · Chưa điểm danh: 2".
QString attendance_counts_text(const models::AttendanceCounts &counts, int roster_size);
// What a save of a day without students is refused with, and what the page shows instead of an
// empty roster.
QString no_students_text(const QDate &day);

// Attendance is taken and corrected here. Center administrators and staff with the key may mark
// any class of their center on any past day; a teacher only the classes taught, at most
// MAX_TEACHER_DAYS back.
class AttendanceService
{
public:
    static constexpr int MAX_TEACHER_DAYS = 7;
    static constexpr std::int64_t RECENT_LESSONS = 10;

    // The classes the actor may mark, sorted by code, finished ones only when asked: one query.
    std::vector<store::Document> classes_for(const Actor &actor,
                                             bool include_finished = false) const;
    // The class list and the sheet of the chosen class (when none is chosen or the chosen one
    // is not offered, the class that meets nearest to the current time that day, else the
    // first): three queries.
    AttendancePage load_page(const Actor &actor, const QString &class_id, const QDate &day,
                             bool include_finished = false) const;
    // The sheet of one class; none when the class is not the actor's to see.
    std::optional<AttendanceSheet> get_sheet(const Actor &actor, const QString &class_id,
                                             const QDate &day) const;
    // Stores the lesson, or corrects the one stored for that class, day and start time, unless
    // it was stored or corrected since the page read it; marks only for the day's roster and
    // the students already marked in it. The value is the lesson's id.
    ResultWith<QString> save_attendance(const Actor &actor, const AttendanceInput &input);

    AttendanceRate attendance_rate(const QString &student_id) const;
    // Lessons per teacher id in the month of `month`, for all the given teachers at once.
    std::map<QString, std::int64_t> lessons_taught(const QStringList &teacher_ids,
                                                   const QDate &month) const;

private:
    // Why the actor cannot save marks of that day (empty when they can).
    static QString _day_refusal(const Actor &actor, const QDate &day);
    // The stored class when the actor may mark it; the refusal message otherwise.
    std::optional<store::Document> _markable_class(const Actor &actor, const QString &class_id,
                                                   QString *refusal = nullptr) const;
    AttendanceSheet _build_sheet(const Actor &actor, const store::Document &class_doc,
                                 const QDate &day) const;

    ClassRepository classes_;
    EnrollmentRepository enrollments_;
    LessonRepository lessons_;
    StudentRepository students_;
    AuditService audit_;
};

} // namespace vantora

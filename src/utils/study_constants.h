#pragma once

#include <QList>
#include <QString>

namespace vantora {

// A stored status (or choice) value with the label screens show for it.
struct StatusOption
{
    QString value;
    QString label;
};

// In display order.
extern const QList<StatusOption> STUDENT_STATUSES;    // active, paused, left
extern const QList<StatusOption> CLASS_STATUSES;      // upcoming, active, finished
extern const QList<StatusOption> ATTENDANCE_STATUSES; // present, late, excused, absent
extern const QList<StatusOption> GENDERS;             // male, female
extern const QList<StatusOption> ASSIGNMENT_KINDS;    // homework, test
extern const QList<StatusOption> SUBMISSION_STATUSES; // done, late, missing, excused

inline const QString STUDENT_ACTIVE = QStringLiteral("active");
inline const QString STUDENT_PAUSED = QStringLiteral("paused");
inline const QString STUDENT_LEFT = QStringLiteral("left");
inline const QString CLASS_UPCOMING = QStringLiteral("upcoming");
inline const QString CLASS_ACTIVE = QStringLiteral("active");
inline const QString CLASS_FINISHED = QStringLiteral("finished");
inline const QString ENROLLMENT_ACTIVE = QStringLiteral("active");
inline const QString ENROLLMENT_LEFT = QStringLiteral("left");
inline const QString ATTENDANCE_PRESENT = QStringLiteral("present");
inline const QString ATTENDANCE_LATE = QStringLiteral("late");
inline const QString ATTENDANCE_EXCUSED = QStringLiteral("excused");
inline const QString ATTENDANCE_ABSENT = QStringLiteral("absent");
inline const QString ASSIGNMENT_HOMEWORK = QStringLiteral("homework");
inline const QString ASSIGNMENT_TEST = QStringLiteral("test");
inline const QString ASSIGNMENT_OPEN = QStringLiteral("open");
inline const QString ASSIGNMENT_CLOSED = QStringLiteral("closed");
inline const QString SUBMISSION_DONE = QStringLiteral("done");
inline const QString SUBMISSION_LATE = QStringLiteral("late");
inline const QString SUBMISSION_MISSING = QStringLiteral("missing");
inline const QString SUBMISSION_EXCUSED = QStringLiteral("excused");

// The label of a stored value; the value itself when the table does not know it.
QString option_label(const QList<StatusOption> &options, const QString &value);
bool is_option(const QList<StatusOption> &options, const QString &value);

// 1 = Monday … 7 = Sunday: "Thứ 2" … "Thứ 7", "Chủ nhật"; short forms "T2" … "T7", "CN".
QString weekday_name(int weekday);
QString weekday_short_name(int weekday);

} // namespace vantora

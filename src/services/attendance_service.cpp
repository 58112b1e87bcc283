/*
 * Builds the attendance view of a class for one day and saves the marks as a lesson document
 * identified by class, date and start time. Loading a page and fetching a single sheet both end in
 * the same sheet builder, which merges the timetable, the lessons already stored and the students
 * enrolled that day into sessions. Each stored session carries its lesson's update time as a
 * revision; the caller hands it back on saving, and a mismatch refuses the save so that marks made
 * elsewhere are not overwritten. Saving repeats the access and day checks on its own and does not
 * rely on what the sheet showed. The remaining code turns counts into display texts and totals
 * lessons per student or teacher.
 */
#include "services/attendance_service.h"

#include "models/base.h"
#include "models/class.h"
#include "models/enrollment.h"
#include "services/server_time.h"
#include "store/database_error.h"
#include "utils/clean_text.h"
#include "utils/clock.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"

#include <QHash>
#include <QSet>
#include <QTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Serves both as the permission key and as the module name in audit entries.
const QString ATTENDANCE_MODULE = u"attendance"_s;
const QString CLASS_NOT_FOUND = u"Không tìm thấy lớp học."_s;
const QString TIME_FORMAT = u"HH:mm"_s;
const QString DAY_FORMAT = u"dd/MM/yyyy"_s;
const QString FUTURE_DAY = u"Không thể điểm danh cho ngày trong tương lai."_s;
// Shared by the three places where a save can find the lesson changed: the revision check, the
// replacement and the insert.
const QString STALE_PAGE =
    u"Buổi học đã được điểm danh ở máy khác. Vui lòng tải lại trước khi sửa."_s;

// Out-of-range values fail too: "24:00" gives an invalid QTime.
bool is_time(const QString &text)
{
    return QTime::fromString(text, TIME_FORMAT).isValid();
}

// A null student still gives a row with its id and empty code and name, so a mark is not lost from
// view when the student record was not found. The entry starts as enrolled and without a status;
// _build_sheet adjusts both.
RosterEntry roster_entry(const QString &student_id, const store::Document *student)
{
    return {student_id,
            student ? student->text(u"code"_s) : QString(),
            student ? student->text(u"full_name"_s) : QString(),
            {},
            {},
            true};
}

// How far a lesson from start to end ("HH:mm") is from the time, in seconds (0 during it); none
// for a time that cannot be read.
std::optional<int> distance_to_lesson(const QString &start_text, const QString &end_text,
                                      const QTime &time)
{
    const QTime start = QTime::fromString(start_text, TIME_FORMAT);
    const QTime end = QTime::fromString(end_text, TIME_FORMAT);
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    // For a lesson from 08:00 to 09:30, 07:30 gives 1800 and 10:00 gives 1800. At 08:45 the time
    // since the end is -2700, which max() raises to 0.
    return time < start ? time.secsTo(start) : std::max(0, end.secsTo(time));
}

// Timetable hours carry no time zone, so they are compared with this machine's local time. The
// rules on which days may be marked use server_today() instead.
QTime local_time_now()
{
    return clock::now_utc().toLocalTime().time();
}

// How far the class's nearest slot that weekday is from the time, in seconds (0 inside one);
// none when it does not meet that day.
std::optional<int> distance_to_slot(const store::Document &klass, const QDate &day,
                                    const QTime &time)
{
    // A missing start or end date leaves that side open; both dates themselves still belong to the
    // class's run.
    const auto first = klass.get(u"start_date"_s).as_date();
    const auto last = klass.get(u"end_date"_s).as_date();
    if ((first && day < first->to_qdate()) || (last && day > last->to_qdate()))
        return std::nullopt;
    std::optional<int> nearest;
    for (const models::ClassSlot &slot : models::class_slots(klass.get(u"schedule"_s))) {
        // Slot weekdays are compared with Qt's numbering, 1 for Monday to 7 for Sunday.
        if (slot.weekday != day.dayOfWeek())
            continue;
        const auto distance = distance_to_lesson(slot.start, slot.end, time);
        // A slot with unreadable times has no distance and is passed over, so it cannot win as if
        // it were 0 seconds away.
        if (distance && (!nearest || *distance < *nearest))
            nearest = distance;
    }
    return nearest;
}

// The session nearest the time; the first one on a tie.
int nearest_session(const QList<AttendanceSession> &sessions, const QTime &time)
{
    // Index 0 is also the answer for an empty list or when no session has readable times, so a
    // caller must check that there are sessions before using it.
    int chosen = 0;
    std::optional<int> best;
    for (int i = 0; i < sessions.size(); ++i) {
        const auto distance = distance_to_lesson(sessions[i].start, sessions[i].end, time);
        if (distance && (!best || *distance < *best)) {
            best = distance;
            chosen = i;
        }
    }
    return chosen;
}

// No lesson gives no revision, which lets one comparison in save_attendance cover both "unchanged
// since shown" and "still not stored".
std::optional<store::DateTime> lesson_revision(const std::optional<store::Document> &lesson)
{
    if (!lesson)
        return std::nullopt;
    return lesson->get(u"updated_at"_s).as_datetime();
}

// The code breaks ties between equal names, which keeps namesakes in the same order on each load.
void sort_by_name(QList<RosterEntry> &roster)
{
    std::sort(roster.begin(), roster.end(), [](const RosterEntry &a, const RosterEntry &b) {
        const QString a_key = person_sort_key(a.full_name);
        const QString b_key = person_sort_key(b.full_name);
        return a_key != b_key ? a_key < b_key : a.code < b.code;
    });
}

LessonSummary lesson_summary(const store::Document &lesson)
{
    LessonSummary summary;
    // A lesson without a readable date keeps the summary's default date.
    if (const auto day = lesson.get(u"date"_s).as_date())
        summary.date = day->to_qdate();
    summary.start = lesson.text(u"start"_s);
    summary.end = lesson.text(u"end"_s);
    summary.note = lesson.text(u"note"_s);
    summary.counts = models::count_marks(models::attendance_marks(lesson.get(u"attendance"_s)));
    return summary;
}

} // namespace

QString attendance_rate_text(const AttendanceRate &rate)
{
    // Returning here also keeps the division below from having a zero divisor.
    if (rate.total == 0)
        return u"Chuyên cần: chưa có buổi học nào được điểm danh."_s;
    // Rounded to the nearest whole percent: 17 of 20 gives 85, and 2 of 3 gives 67.
    const auto percent =
        qRound(100.0 * static_cast<double>(rate.attended) / static_cast<double>(rate.total));
    return u"Chuyên cần: %1/%2 buổi (%3%)"_s.arg(rate.attended).arg(rate.total).arg(percent);
}

QString attendance_counts_text(const models::AttendanceCounts &counts, int roster_size)
{
    QString text = u"Có mặt: %1/%2 (đi muộn %3) · Vắng có phép: %4 · Vắng không phép: %5"_s
                       .arg(counts.attended())
                       .arg(roster_size)
                       .arg(counts.late)
                       .arg(counts.excused)
                       .arg(counts.absent);
    // With 20 on the roster and 18 marks, 2 are reported as unmarked. When marks equal or
    // outnumber the roster, the part is left out, so no negative number appears.
    if (const int unmarked = roster_size - counts.total(); unmarked > 0)
        text += u" · Chưa điểm danh: %1"_s.arg(unmarked);
    return text;
}

QString no_students_text(const QDate &day)
{
    return u"Lớp không có học sinh nào ngày %1."_s.arg(day.toString(DAY_FORMAT));
}

// An actor without the permission or without a center gets an empty list before any query.
// Teachers get only the classes assigned to them, other roles the whole center's.
std::vector<store::Document> AttendanceService::classes_for(const Actor &actor,
                                                            bool include_finished) const
{
    if (!actor.has_permission(ATTENDANCE_MODULE) || actor.center_id.isEmpty())
        return {};
    if (actor.role == UserRole::TEACHER)
        return classes_.find_by_teacher(actor.center_id, actor.id, include_finished);
    return classes_.find_by_center(actor.center_id, include_finished);
}

// The sheet stays unset when the actor has no classes or the day is invalid; the class list is
// filled in either case.
AttendancePage AttendanceService::load_page(const Actor &actor, const QString &class_id,
                                            const QDate &day, bool include_finished) const
{
    AttendancePage page;
    page.classes = classes_for(actor, include_finished);
    if (page.classes.empty() || !day.isValid())
        return page;
    // The id is looked up only among the classes this actor may mark, so an id from outside that
    // list is treated like no choice at all.
    auto chosen =
        std::find_if(page.classes.begin(), page.classes.end(), [&](const store::Document &klass) {
            return id_text(klass.get(u"_id"_s)) == class_id;
        });
    // Without a choice, the class meeting nearest to this time of that day.
    if (chosen == page.classes.end()) {
        const QTime now = local_time_now();
        std::optional<int> best;
        for (auto klass = page.classes.begin(); klass != page.classes.end(); ++klass) {
            const auto distance = distance_to_slot(*klass, day, now);
            // The strict comparison keeps the earlier class in the list when two are equally near.
            if (distance && (!best || *distance < *best)) {
                best = distance;
                chosen = klass;
            }
        }
    }
    // If no class meets that day, the first in the list is shown.
    page.sheet =
        _build_sheet(actor, chosen == page.classes.end() ? page.classes.front() : *chosen, day);
    return page;
}

// The reason for a refusal is dropped here; the caller only learns that there is no sheet. A day
// that cannot be marked still gives a sheet, with its read-only reason set.
std::optional<AttendanceSheet>
AttendanceService::get_sheet(const Actor &actor, const QString &class_id, const QDate &day) const
{
    const auto klass = _markable_class(actor, class_id);
    if (!klass || !day.isValid())
        return std::nullopt;
    return _build_sheet(actor, *klass, day);
}

// Checks run from the input alone to those that need the database, and nothing is written until
// all of them pass. The value on success is the lesson's id, whether it was created or corrected.
ResultWith<QString> AttendanceService::save_attendance(const Actor &actor,
                                                       const AttendanceInput &input)
{
    using R = ResultWith<QString>;
    if (clean_text(input.class_id).isEmpty())
        return R::failure(u"Chưa chọn lớp học."_s);
    if (!input.day.isValid())
        return R::failure(u"Ngày điểm danh không hợp lệ."_s);
    if (input.day > server_today())
        return R::failure(FUTURE_DAY);
    // Cleaned before use because the start is part of the lesson's key: stray spaces would make
    // the look-up miss the stored lesson.
    const QString start = clean_text(input.start);
    const QString end = clean_text(input.end);
    if (!is_time(start) || !is_time(end))
        return R::failure(u"Giờ học không hợp lệ."_s);
    // Equal times are refused as well, so a lesson has a length above zero.
    if (QTime::fromString(end, TIME_FORMAT) <= QTime::fromString(start, TIME_FORMAT))
        return R::failure(u"Giờ kết thúc phải sau giờ bắt đầu."_s);

    QString refusal;
    const auto klass = _markable_class(actor, clean_text(input.class_id), &refusal);
    if (!klass)
        return R::failure(refusal);
    if (const QString day_refusal = _day_refusal(actor, input.day); !day_refusal.isEmpty())
        return R::failure(day_refusal);

    models::LessonData data;
    data.class_id = id_text(klass->get(u"_id"_s));
    data.date = input.day;
    data.start = start;
    data.end = end;
    data.note = input.note;

    // The lesson is found by its start, so a correction can change the end time, while another
    // start addresses a different lesson.
    const EnrollmentRepository::ClassDay found =
        enrollments_.find_day_with_lesson(data.class_id, input.day, start);
    const std::optional<store::Document> stored =
        found.lessons.empty() ? std::nullopt : std::optional(found.lessons.front());
    // The page must have shown the lesson as it is stored now, or nothing at all if none is.
    if (lesson_revision(stored) != input.seen)
        return R::failure(STALE_PAGE);
    // A correction keeps the teacher who taught the lesson, whoever teaches the class now.
    data.teacher_id = id_text((stored ? *stored : *klass).get(u"teacher_id"_s));

    // Students who may be marked are those enrolled that day plus those already marked in the
    // stored lesson. Without the second group, a correction would fail once an enrollment had been
    // changed afterwards.
    QSet<QString> markable;
    for (const store::Document &enrollment : found.enrollments)
        if (models::enrolled_on(enrollment, input.day))
            markable.insert(id_text(enrollment.get(u"student_id"_s)));
    if (stored)
        for (const models::AttendanceMark &mark :
             models::attendance_marks(stored->get(u"attendance"_s)))
            markable.insert(mark.student_id);
    QStringList marked;
    // If a student appears twice, the first valid mark counts. A single student outside the
    // allowed set fails the whole save rather than being skipped.
    for (const models::AttendanceMark &mark : input.marks) {
        // A row without a state is not a mark; one mark per student.
        if (mark.student_id.isEmpty() || !is_option(ATTENDANCE_STATUSES, mark.status) ||
            marked.contains(mark.student_id))
            continue;
        if (!markable.contains(mark.student_id))
            return R::failure(u"Có học sinh không thuộc danh sách lớp ngày %1."_s.arg(
                input.day.toString(DAY_FORMAT)));
        marked << mark.student_id;
        data.attendance.append(mark);
    }
    // A lesson without marks would count as taught, for the teacher's pay too.
    if (data.attendance.isEmpty())
        return R::failure(markable.isEmpty() ? no_students_text(input.day)
                                             : u"Chưa điểm danh học sinh nào."_s);

    const store::Document lesson = models::build_lesson_doc(actor.center_id, data, actor.id);
    QString lesson_id;
    if (stored) {
        // A correction keeps the lesson's identity and creation time. The _id goes first in the
        // replacement so that every server keeps it first.
        store::Document corrected{{u"_id"_s, stored->get(u"_id"_s)}};
        // The replacement is built from the new values alone, so the old marks are not merged in:
        // a student left out of the input loses the earlier mark.
        for (std::size_t i = 0; i < lesson.size(); ++i)
            corrected.set(lesson.key_at(i), lesson.value_at(i));
        // Must follow the loop, which would otherwise overwrite it with any creation time set for
        // the new document.
        corrected.set(u"created_at"_s, stored->get(u"created_at"_s));
        // Passing the document read above covers the gap between the revision check and this
        // write: a change in between makes the replacement fail instead of being overwritten.
        if (!lessons_.replace_unchanged(*stored, corrected))
            return R::failure(STALE_PAGE);
        lesson_id = id_text(stored->get(u"_id"_s));
    } else {
        // With no stored lesson there is nothing to compare, so a duplicate key on class, date and
        // start is what reveals a simultaneous save. Other database errors are passed on.
        try {
            lesson_id = lessons_.insert(lesson);
        } catch (const store::DatabaseError &error) {
            // Another installation stored the same lesson since the look-up.
            if (!is_duplicate_key_on(error, QStringList{u"class_id"_s, u"date"_s, u"start"_s}))
                throw;
            return R::failure(STALE_PAGE);
        }
    }

    const QString code = klass->text(u"code"_s);
    const QString day_text = input.day.toString(DAY_FORMAT);
    // Logged only after the write succeeded, so refused saves leave no entry.
    audit_.log(actor.id, actor.name, u"Điểm danh lớp %1 ngày %2"_s.arg(code, day_text),
               ATTENDANCE_MODULE, {{u"lesson_id"_s, lesson_id}, {u"class_id"_s, data.class_id}},
               actor.center_id);
    return R::success(u"Đã lưu điểm danh lớp %1 ngày %2."_s.arg(code, day_text), lesson_id);
}

// Late counts as attended; any other status raises only the total. With 15 present, 2 late and 3
// absent, the rate is 17 of 20.
AttendanceRate AttendanceService::attendance_rate(const QString &student_id) const
{
    AttendanceRate rate;
    for (const auto &[status, count] : lessons_.attendance_counts(student_id)) {
        rate.total += count;
        if (status == ATTENDANCE_PRESENT || status == ATTENDANCE_LATE)
            rate.attended += count;
    }
    return rate;
}

std::map<QString, std::int64_t> AttendanceService::lessons_taught(const QStringList &teacher_ids,
                                                                  const QDate &month) const
{
    // Only the year and month of the argument matter. Stepping a month ahead and a day back finds
    // the last day whatever the month's length: February in a leap year gives 1 to 29.
    const QDate first(month.year(), month.month(), 1);
    return lessons_.count_by_teachers(teacher_ids, first, first.addMonths(1).addDays(-1));
}

// An empty text means the day may be marked. For a teacher the oldest such day is exactly
// MAX_TEACHER_DAYS before today; other roles have no lower limit.
QString AttendanceService::_day_refusal(const Actor &actor, const QDate &day)
{
    if (day > server_today())
        return FUTURE_DAY;
    if (actor.role == UserRole::TEACHER && day < server_today().addDays(-MAX_TEACHER_DAYS))
        return u"Chỉ được sửa điểm danh trong vòng 7 ngày."_s;
    return {};
}

// Returns the class, or none with the reason written to refusal when that pointer is given. The
// center is checked before the permission, so the first message is the same for a missing class
// and a foreign one.
std::optional<store::Document> AttendanceService::_markable_class(const Actor &actor,
                                                                  const QString &class_id,
                                                                  QString *refusal) const
{
    const auto refuse = [&](const QString &message) -> std::optional<store::Document> {
        if (refusal)
            *refusal = message;
        return std::nullopt;
    };
    const auto klass = classes_.find_by_id(class_id);
    // Another center's class is not shown to exist.
    if (!klass || actor.center_id.isEmpty() ||
        id_text(klass->get(u"center_id"_s)) != actor.center_id)
        return refuse(CLASS_NOT_FOUND);
    if (!actor.has_permission(ATTENDANCE_MODULE))
        return refuse(u"Bạn không có quyền điểm danh."_s);
    if (actor.role == UserRole::TEACHER && id_text(klass->get(u"teacher_id"_s)) != actor.id)
        return refuse(u"Bạn không phụ trách lớp này."_s);
    return klass;
}

// Does no access check itself: load_page passes a class from the actor's own list, and get_sheet
// one that _markable_class accepted.
AttendanceSheet AttendanceService::_build_sheet(const Actor &actor,
                                                const store::Document &class_doc,
                                                const QDate &day) const
{
    AttendanceSheet sheet;
    sheet.class_doc = class_doc;
    sheet.day = day;
    // A refused day still gets its full sheet, for viewing only.
    sheet.read_only_reason = _day_refusal(actor, day);
    const QString class_id = id_text(class_doc.get(u"_id"_s));
    // The day's lessons are the newest up to that day, so one read gives both lists.
    const EnrollmentRepository::ClassDay found =
        enrollments_.find_day_with_recent_lessons(class_id, day, RECENT_LESSONS);
    std::vector<const store::Document *> todays;
    for (const store::Document &lesson : found.lessons)
        if (lesson.get(u"date"_s).as_date() == store::Date(day))
            todays.push_back(&lesson);

    QStringList enrolled;
    for (const store::Document &enrollment : found.enrollments)
        if (models::enrolled_on(enrollment, day))
            enrolled << id_text(enrollment.get(u"student_id"_s));
    // Enrolled and marked students are gathered first so that one query fetches them all,
    // including those marked earlier who are no longer on the roster.
    QStringList wanted = enrolled;
    for (const store::Document *lesson : todays)
        for (const models::AttendanceMark &mark :
             models::attendance_marks(lesson->get(u"attendance"_s)))
            wanted << mark.student_id;
    wanted.removeDuplicates();
    const std::vector<store::Document> students = students_.find_by_ids(wanted);
    // Points into the students vector, which must stay unchanged while this table is used.
    QHash<QString, const store::Document *> by_id;
    for (const store::Document &student : students)
        by_id.insert(id_text(student.get(u"_id"_s)), &student);

    for (const QString &id : std::as_const(enrolled))
        sheet.roster.append(roster_entry(id, by_id.value(id)));
    sort_by_name(sheet.roster);

    // Zero-padded "HH:mm" keys sort as text in time order, so the map yields the day's sessions
    // from earliest to latest.
    std::map<QString, AttendanceSession> sessions; // by start time
    for (const models::ClassSlot &slot : models::class_slots(class_doc.get(u"schedule"_s)))
        if (slot.weekday == day.dayOfWeek())
            sessions.emplace(
                slot.start,
                AttendanceSession{slot.start, slot.end, false, std::nullopt, {}, sheet.roster});
    for (const store::Document *lesson : todays) {
        AttendanceSession session{lesson->text(u"start"_s), lesson->text(u"end"_s),  true,
                                  lesson_revision(*lesson), lesson->text(u"note"_s), sheet.roster};
        // Maps each student to a row position rather than a pointer, because appending to the
        // roster may move its entries.
        QHash<QString, qsizetype> rows;
        for (qsizetype i = 0; i < session.roster.size(); ++i)
            rows.insert(session.roster[i].student_id, i);
        for (const models::AttendanceMark &mark :
             models::attendance_marks(lesson->get(u"attendance"_s))) {
            if (!rows.contains(mark.student_id)) {
                // Marked then, though not on the day's roster now: the mark is kept.
                RosterEntry extra = roster_entry(mark.student_id, by_id.value(mark.student_id));
                extra.enrolled = false;
                // The size before the append is the position the new row will get, so this line
                // has to come first.
                rows.insert(mark.student_id, session.roster.size());
                session.roster.append(extra);
            }
            RosterEntry &entry = session.roster[rows.value(mark.student_id)];
            entry.status = mark.status;
            entry.note = mark.note;
        }
        // A stored lesson takes the place of the timetable slot with the same start: a slot
        // 08:00–09:30 and a lesson stored as 08:00–10:00 give one session ending at 10:00. A
        // lesson at any other start adds a session.
        sessions.insert_or_assign(session.start, session);
    }
    for (auto &[start, session] : sessions)
        sheet.sessions.append(session);
    // An index into the sessions just appended, so it is worked out only after the list is
    // complete.
    sheet.chosen_session = nearest_session(sheet.sessions, local_time_now());

    // Includes the lessons of the day itself, not only earlier ones.
    for (const store::Document &lesson : found.lessons)
        sheet.recent.append(lesson_summary(lesson));
    return sheet;
}

} // namespace vantora

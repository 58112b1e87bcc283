#include "services/attendance_service.h"

#include "models/base.h"
#include "models/class.h"
#include "store/database_error.h"
#include "utils/clean_text.h"
#include "utils/clock.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"

#include <QHash>
#include <QTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString ATTENDANCE_MODULE = u"attendance"_s;
const QString CLASS_NOT_FOUND = u"Không tìm thấy lớp học."_s;
const QString TIME_FORMAT = u"HH:mm"_s;
const QString DAY_FORMAT = u"dd/MM/yyyy"_s;

bool is_time(const QString &text)
{
    return QTime::fromString(text, TIME_FORMAT).isValid();
}

// Enrolled on the day: joined by then and not yet left (a student who left keeps the days
// before leaving).
bool enrolled_on(const store::Document &enrollment, const QDate &day)
{
    const auto joined = enrollment.get(u"joined_at"_s).as_date();
    if (!joined || joined->to_qdate() > day)
        return false;
    const auto left = enrollment.get(u"left_at"_s).as_date();
    return !left || left->to_qdate() > day;
}

RosterEntry roster_entry(const store::Document &enrollment)
{
    const store::Document student =
        enrollment.get(u"student"_s).as_array().empty()
            ? store::Document{}
            : enrollment.get(u"student"_s).as_array().at(0).as_document();
    return {id_text(enrollment.get(u"student_id"_s)),
            student.text(u"code"_s),
            student.text(u"full_name"_s),
            {},
            {},
            true};
}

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
    if (const auto day = lesson.get(u"date"_s).as_date())
        summary.date = day->to_qdate();
    summary.start = lesson.text(u"start"_s);
    summary.end = lesson.text(u"end"_s);
    summary.note = lesson.text(u"note"_s);
    for (const models::AttendanceMark &mark :
         models::attendance_marks(lesson.get(u"attendance"_s))) {
        ++summary.total;
        if (mark.status == ATTENDANCE_PRESENT || mark.status == ATTENDANCE_LATE)
            ++summary.attended;
        else
            ++summary.absent;
        if (mark.status == ATTENDANCE_LATE)
            ++summary.late;
    }
    return summary;
}

} // namespace

QString attendance_rate_text(const AttendanceRate &rate)
{
    if (rate.total == 0)
        return u"Chuyên cần: chưa có buổi học nào được điểm danh."_s;
    const auto percent =
        qRound(100.0 * static_cast<double>(rate.attended) / static_cast<double>(rate.total));
    return u"Chuyên cần: %1/%2 buổi (%3%)"_s.arg(rate.attended).arg(rate.total).arg(percent);
}

std::vector<store::Document> AttendanceService::classes_for(const Actor &actor) const
{
    if (!actor.has_permission(ATTENDANCE_MODULE) || actor.center_id.isEmpty())
        return {};
    if (actor.role == UserRole::TEACHER)
        return classes_.find_by_teacher(actor.center_id, actor.id);
    return classes_.find_by_center(actor.center_id);
}

AttendancePage AttendanceService::load_page(const Actor &actor, const QString &class_id,
                                            const QDate &day) const
{
    AttendancePage page;
    page.classes = classes_for(actor);
    if (page.classes.empty() || !day.isValid())
        return page;
    auto chosen =
        std::find_if(page.classes.begin(), page.classes.end(), [&](const store::Document &klass) {
            return id_text(klass.get(u"_id"_s)) == class_id;
        });
    // Without a choice, the first class that meets that weekday.
    if (chosen == page.classes.end())
        chosen = std::find_if(
            page.classes.begin(), page.classes.end(), [&](const store::Document &klass) {
                const auto slots = models::class_slots(klass.get(u"schedule"_s));
                return std::any_of(slots.begin(), slots.end(), [&](const auto &slot) {
                    return slot.weekday == day.dayOfWeek();
                });
            });
    page.sheet = _build_sheet(chosen == page.classes.end() ? page.classes.front() : *chosen, day);
    return page;
}

std::optional<AttendanceSheet>
AttendanceService::get_sheet(const Actor &actor, const QString &class_id, const QDate &day) const
{
    const auto klass = _markable_class(actor, class_id);
    if (!klass || !day.isValid())
        return std::nullopt;
    return _build_sheet(*klass, day);
}

ResultWith<QString> AttendanceService::save_attendance(const Actor &actor,
                                                       const AttendanceInput &input)
{
    using R = ResultWith<QString>;
    if (clean_text(input.class_id).isEmpty())
        return R::failure(u"Chưa chọn lớp học."_s);
    if (!input.day.isValid())
        return R::failure(u"Ngày điểm danh không hợp lệ."_s);
    const QDate today = clock::today();
    if (input.day > today)
        return R::failure(u"Không thể điểm danh cho ngày trong tương lai."_s);
    const QString start = clean_text(input.start);
    const QString end = clean_text(input.end);
    if (!is_time(start) || !is_time(end))
        return R::failure(u"Giờ học không hợp lệ."_s);
    if (QTime::fromString(end, TIME_FORMAT) <= QTime::fromString(start, TIME_FORMAT))
        return R::failure(u"Giờ kết thúc phải sau giờ bắt đầu."_s);

    QString refusal;
    const auto klass = _markable_class(actor, clean_text(input.class_id), &refusal);
    if (!klass)
        return R::failure(refusal);
    if (actor.role == UserRole::TEACHER && input.day < today.addDays(-MAX_TEACHER_DAYS))
        return R::failure(u"Chỉ được sửa điểm danh trong vòng 7 ngày."_s);

    models::LessonData data;
    data.class_id = id_text(klass->get(u"_id"_s));
    data.date = input.day;
    data.start = start;
    data.end = end;
    data.teacher_id = id_text(klass->get(u"teacher_id"_s));
    data.note = input.note;
    QStringList marked;
    for (const models::AttendanceMark &mark : input.marks) {
        // A row without a state is not a mark; one mark per student.
        if (mark.student_id.isEmpty() || !is_option(ATTENDANCE_STATUSES, mark.status) ||
            marked.contains(mark.student_id))
            continue;
        marked << mark.student_id;
        data.attendance.append(mark);
    }

    const QString lesson_id = _write_lesson(data, actor);

    const QString code = klass->text(u"code"_s);
    const QString day_text = input.day.toString(DAY_FORMAT);
    audit_.log(actor.id, actor.name, u"Điểm danh lớp %1 ngày %2"_s.arg(code, day_text),
               ATTENDANCE_MODULE, {{u"lesson_id"_s, lesson_id}, {u"class_id"_s, data.class_id}},
               actor.center_id);
    return R::success(u"Đã lưu điểm danh lớp %1 ngày %2."_s.arg(code, day_text), lesson_id);
}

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
    const QDate first(month.year(), month.month(), 1);
    return lessons_.count_by_teachers(teacher_ids, first, first.addMonths(1).addDays(-1));
}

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

AttendanceSheet AttendanceService::_build_sheet(const store::Document &class_doc,
                                                const QDate &day) const
{
    AttendanceSheet sheet;
    sheet.class_doc = class_doc;
    sheet.day = day;
    const QString class_id = id_text(class_doc.get(u"_id"_s));
    const std::vector<store::Document> enrollments =
        enrollments_.find_by_class_with_students(class_id);
    // The day's lessons are the newest up to that day, so one read gives both lists.
    const std::vector<store::Document> lessons =
        lessons_.find_recent(class_id, day, RECENT_LESSONS);

    QHash<QString, RosterEntry> members;
    for (const store::Document &enrollment : enrollments) {
        RosterEntry entry = roster_entry(enrollment);
        entry.enrolled = enrolled_on(enrollment, day);
        if (entry.enrolled)
            sheet.roster.append(entry);
        members.insert(entry.student_id, entry);
    }
    sort_by_name(sheet.roster);

    std::map<QString, AttendanceSession> sessions; // by start time
    for (const models::ClassSlot &slot : models::class_slots(class_doc.get(u"schedule"_s)))
        if (slot.weekday == day.dayOfWeek())
            sessions.emplace(slot.start,
                             AttendanceSession{slot.start, slot.end, false, {}, sheet.roster});
    for (const store::Document &lesson : lessons) {
        if (lesson.get(u"date"_s).as_date() != store::Date(day))
            continue;
        AttendanceSession session{lesson.text(u"start"_s), lesson.text(u"end"_s), true,
                                  lesson.text(u"note"_s), sheet.roster};
        QHash<QString, qsizetype> rows;
        for (qsizetype i = 0; i < session.roster.size(); ++i)
            rows.insert(session.roster[i].student_id, i);
        for (const models::AttendanceMark &mark :
             models::attendance_marks(lesson.get(u"attendance"_s))) {
            if (!rows.contains(mark.student_id)) {
                // Marked then, though not on the day's roster now: the mark is kept.
                RosterEntry extra = members.value(mark.student_id);
                extra.student_id = mark.student_id;
                extra.enrolled = false;
                rows.insert(mark.student_id, session.roster.size());
                session.roster.append(extra);
            }
            RosterEntry &entry = session.roster[rows.value(mark.student_id)];
            entry.status = mark.status;
            entry.note = mark.note;
        }
        sessions.insert_or_assign(session.start, session);
    }
    for (auto &[start, session] : sessions)
        sheet.sessions.append(session);

    for (const store::Document &lesson : lessons)
        sheet.recent.append(lesson_summary(lesson));
    return sheet;
}

QString AttendanceService::_write_lesson(const models::LessonData &data, const Actor &actor) const
{
    const auto correct = [&](const store::Document &stored, const store::Document &lesson) {
        // A correction keeps the lesson's identity and creation time. The _id goes first in the
        // replacement so that every server keeps it first.
        store::Document corrected{{u"_id"_s, stored.get(u"_id"_s)}};
        for (std::size_t i = 0; i < lesson.size(); ++i)
            corrected.set(lesson.key_at(i), lesson.value_at(i));
        corrected.set(u"created_at"_s, stored.get(u"created_at"_s));
        const QString lesson_id = id_text(stored.get(u"_id"_s));
        lessons_.replace(lesson_id, corrected);
        return lesson_id;
    };
    if (const auto stored = lessons_.find_lesson(data.class_id, data.date, data.start))
        return correct(*stored, models::build_lesson_doc(actor.center_id, data, actor.id));
    const store::Document lesson = models::build_lesson_doc(actor.center_id, data, actor.id);
    try {
        return lessons_.insert(lesson);
    } catch (const store::DatabaseError &error) {
        // Another installation stored the same lesson since the look-up: this save corrects it.
        if (!is_duplicate_key_on(error, QStringList{u"class_id"_s, u"date"_s, u"start"_s}))
            throw;
        const auto stored = lessons_.find_lesson(data.class_id, data.date, data.start);
        if (!stored)
            throw;
        return correct(*stored, lesson);
    }
}

} // namespace vantora

/*
 * Manages the classes of one center: it decides what an actor may do, checks class data and
 * timetable clashes, and writes classes and enrollments, with an audit entry after each successful
 * change. Two revision counters take the place of locks between installations, one on the center
 * document for the timetable and one on the class document for the roster. A writer reads the
 * counter before checking the data it guards, and a miss when moving it on sends the whole pass
 * round again, after taking back what was already written. Reading a counter after its checks
 * would let a concurrent change slip through.
 */
#include "services/class_service.h"

#include "models/base.h"
#include "services/server_time.h"
#include "utils/clean_text.h"
#include "utils/constants.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"
#include "utils/text_order.h"
#include "utils/validators.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString CLASSES_MODULE = u"classes"_s;
const QString CLASS_NOT_FOUND = u"Không tìm thấy lớp học."_s;
const QString STUDENT_NOT_FOUND = u"Không tìm thấy học sinh."_s;
const QString CODE_TAKEN = u"Mã lớp đã tồn tại."_s;
const QString NOT_ALLOWED = u"Bạn không có quyền quản lý lớp học."_s;
const QString TEACHER_NOT_IN_CENTER = u"Giáo viên không thuộc trung tâm."_s;
const QString TIME_FORMAT = u"HH:mm"_s;
// Kept on the class document; both enrolling students and changing the class move it on, so a new
// capacity and a new batch cannot both be accepted on stale numbers.
const QString ROSTER_REVISION = u"roster_revision"_s;
// Kept on the center document, because a clash of teacher or room arises between two different
// classes and no single class document could reveal it.
const QString SCHEDULE_REVISION = u"schedule_revision"_s;
const QString CHANGED_ELSEWHERE = u"Dữ liệu lớp vừa được thay đổi ở máy khác. Vui lòng thử lại."_s;
// Tries of a write that lost to another installation's before it is refused.
constexpr int MAX_WRITE_ATTEMPTS = 8;

// Text that does not fit the format gives an invalid QTime, which check_values tests for before it
// compares any times.
QTime slot_time(const QString &text)
{
    return QTime::fromString(clean_text(text), TIME_FORMAT);
}

// Touching intervals (one ends when the other starts) leave the room and the teacher free.
bool overlaps(const models::ClassSlot &a, const models::ClassSlot &b)
{
    // With 08:00-09:30 and 09:30-11:00 on the same weekday, the second start is not before the
    // first end, so there is no overlap; with 09:00-11:00 both comparisons hold and there is one.
    return a.weekday == b.weekday && slot_time(a.start) < slot_time(b.end) &&
           slot_time(b.start) < slot_time(a.end);
}

// A slot without its own room takes place in the class's room.
QString slot_room(const models::ClassSlot &slot, const QString &class_room)
{
    const QString room = clean_text(slot.room);
    return room.isEmpty() ? clean_text(class_room) : room;
}

// Returns the first refusal, or nothing when the values hold. No stored data is read here, so
// uniqueness, the teacher and clashes with other classes are left to _check.
std::optional<QString> check_values(const models::ClassData &data)
{
    if (const auto message = validate_required(data.code, u"Mã lớp"_s))
        return message;
    static const QRegularExpression code_pattern(
        QRegularExpression::anchoredPattern(u"[A-Z0-9_-]+"_s));
    // The code is matched in upper case, so "toan-a1" is accepted as "TOAN-A1". The pattern is
    // anchored, so one character outside the set refuses the whole code.
    if (!code_pattern.match(clean_text(data.code).toUpper()).hasMatch())
        return u"Mã lớp chỉ được chứa chữ in hoa, số, _ và -."_s;
    if (const auto message = validate_required(data.name, u"Tên lớp"_s))
        return message;
    if (data.capacity < ClassService::MIN_CAPACITY || data.capacity > ClassService::MAX_CAPACITY)
        return u"Sĩ số tối đa phải từ 1 đến 200."_s;
    if (data.tuition_fee < 0)
        return u"Học phí không hợp lệ."_s;
    // Both dates are optional, and their order matters only when both are given.
    if (data.start_date && data.end_date && *data.end_date < *data.start_date)
        return u"Ngày kết thúc phải sau ngày khai giảng."_s;
    if (!is_option(CLASS_STATUSES, clean_text(data.status)))
        return u"Trạng thái lớp học không hợp lệ."_s;
    for (const models::ClassSlot &slot : data.schedule) {
        const QTime start = slot_time(slot.start);
        const QTime end = slot_time(slot.end);
        // Validity comes first: the comparison below and the overlap test further down rely on
        // real times and a weekday from 1 to 7.
        if (slot.weekday < 1 || slot.weekday > 7 || !start.isValid() || !end.isValid())
            return u"Lịch học không hợp lệ."_s;
        // A lesson must end on the day it starts: 23:00 to 00:30 is refused, which lets overlaps
        // compare times within one weekday only.
        if (end <= start)
            return u"Giờ kết thúc phải sau giờ bắt đầu."_s;
    }
    // The class cannot be in two of its own lessons at once.
    for (qsizetype i = 0; i < data.schedule.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (overlaps(data.schedule[j], data.schedule[i]))
                return u"Lịch học của lớp bị trùng: %1."_s.arg(models::slot_text(data.schedule[i]));
    return std::nullopt;
}

QString teacher_name(const store::Document &teacher)
{
    const QString name = teacher.text(u"full_name"_s);
    return name.isEmpty() ? teacher.text(u"username"_s) : name;
}

bool by_full_name(const store::Document &a, const store::Document &b)
{
    return person_name_less(a.text(u"full_name"_s), b.text(u"full_name"_s));
}

} // namespace

// An actor without a role, without a center or without the module's permission gets nothing. The
// role then decides the level: a teacher who holds the permission still gets no more than their
// own classes.
ClassService::Access ClassService::_access(const Actor &actor)
{
    if (!actor.role || actor.center_id.isEmpty() || !actor.has_permission(CLASSES_MODULE))
        return Access::none;
    return *actor.role == UserRole::TEACHER ? Access::own : Access::manage;
}

// The single reading rule for one class. A missing class, another center's class and a colleague's
// class all give the same empty result, so callers cannot tell them apart and neither can the
// user.
std::optional<store::Document> ClassService::_visible_class(const QString &class_id,
                                                            const Actor &actor) const
{
    const Access access = _access(actor);
    if (access == Access::none)
        return std::nullopt;
    auto klass = classes_.find_by_id(class_id);
    if (!klass || id_text(klass->get(u"center_id"_s)) != actor.center_id)
        return std::nullopt;
    if (access == Access::own && id_text(klass->get(u"teacher_id"_s)) != actor.id)
        return std::nullopt;
    return klass;
}

// The right is tested before the class is loaded, so a teacher is told that managing is not
// allowed even for a class they can see. For a manager, _visible_class then adds the test of the
// center.
ResultWith<store::Document> ClassService::_changeable_class(const QString &class_id,
                                                            const Actor &actor) const
{
    using R = ResultWith<store::Document>;
    if (_access(actor) != Access::manage)
        return R::failure(NOT_ALLOWED);
    auto klass = _visible_class(class_id, actor);
    if (!klass)
        return R::failure(CLASS_NOT_FOUND);
    return R::success({}, std::move(*klass));
}

// A class may have no teacher, so an empty id passes. `stored` is the class as it is now, or empty
// on creation, where every chosen teacher must pass the full test.
std::optional<QString>
ClassService::_check_teacher(const QString &teacher_id, const Actor &actor,
                             const std::optional<store::Document> &stored) const
{
    if (teacher_id.isEmpty())
        return std::nullopt;
    // Keeping the teacher a class already has is no new choice, even once the account is locked.
    if (stored && id_text(stored->get(u"teacher_id"_s)) == teacher_id)
        return std::nullopt;
    const auto teacher = users_.find_by_id(teacher_id);
    // The id comes from the caller, so the account itself must prove that it is an active teacher
    // of the actor's center.
    if (!teacher || teacher->text(u"role"_s) != role_value(UserRole::TEACHER) ||
        id_text(teacher->get(u"center_id"_s)) != actor.center_id ||
        !teacher->get(u"is_active"_s).as_bool())
        return TEACHER_NOT_IN_CENTER;
    return std::nullopt;
}

// Compares each slot of the class with each slot of the center's other unfinished classes and
// returns the first clash. `class_id` is left out of that search, so that an updated class does
// not clash with its own stored slots; it is empty on creation.
std::optional<QString> ClassService::_check_conflicts(const models::ClassData &data,
                                                      const QString &center_id,
                                                      const QString &class_id) const
{
    // A finished class, or one without slots, occupies neither teacher nor room.
    // _schedule_revision makes the matching decision about whether the center's counter takes
    // part.
    if (data.schedule.isEmpty() || clean_text(data.status) == CLASS_FINISHED)
        return std::nullopt;
    const std::vector<store::Document> others = classes_.find_unfinished(center_id, class_id);
    for (const models::ClassSlot &slot : data.schedule) {
        for (const store::Document &other : others) {
            const QString other_teacher = id_text(other.get(u"teacher_id"_s));
            // Two classes without a teacher do not count as sharing one.
            const bool same_teacher =
                !data.teacher_id.isEmpty() && other_teacher == data.teacher_id;
            const QString room = slot_room(slot, data.room);
            const QString other_room_default = other.text(u"room"_s);
            for (const models::ClassSlot &other_slot :
                 models::class_slots(other.get(u"schedule"_s))) {
                // Teacher and room matter only for slots that meet in time, so the account lookup
                // for the message runs at most once, just before returning.
                if (!overlaps(slot, other_slot))
                    continue;
                const QString when = models::slot_text(other_slot);
                const QString code = other.text(u"code"_s);
                if (same_teacher) {
                    const auto teacher = users_.find_by_id(other_teacher);
                    return u"Trùng lịch: giáo viên %1 đã dạy lớp %2 vào %3."_s.arg(
                        teacher ? teacher_name(*teacher) : QString(), code, when);
                }
                const QString other_room = slot_room(other_slot, other_room_default);
                // A slot with no room of its own and no class room cannot clash over a room. Case
                // is ignored, so "p101" and "P101" are the same room.
                if (!room.isEmpty() && room.compare(other_room, Qt::CaseInsensitive) == 0)
                    return u"Trùng lịch: phòng %1 đã có lớp %2 vào %3."_s.arg(other_room, code,
                                                                              when);
            }
        }
    }
    return std::nullopt;
}

// Runs the checks that need no stored data first and stops at the first refusal. The write loops
// call it on every pass, since a retry means that the stored classes may have changed.
std::optional<QString> ClassService::_check(const models::ClassData &data, const Actor &actor,
                                            const QString &class_id,
                                            const std::optional<store::Document> &stored) const
{
    if (auto message = check_values(data))
        return message;
    if (auto message = _check_teacher(data.teacher_id, actor, stored))
        return message;
    if (classes_.code_exists(actor.center_id, data.code, class_id))
        return CODE_TAKEN;
    return _check_conflicts(data, actor.center_id, class_id);
}

// Inserts the class first and moves the center's schedule revision on afterwards. In the opposite
// order another installation could read the new revision, miss the class that is not yet stored,
// and book the same teacher or room.
ResultWith<QString> ClassService::create_class(const models::ClassData &data, const Actor &actor)
{
    using R = ResultWith<QString>;
    if (_access(actor) != Access::manage)
        return R::failure(NOT_ALLOWED);

    QString class_id;
    for (int attempt = 0;; ++attempt) {
        // Read before _check: a class scheduled after this point makes the revision update below
        // miss, even when the conflict search did not see it.
        const std::optional<std::int64_t> schedule = _schedule_revision(data, actor.center_id);
        if (const auto message = _check(data, actor, {}, std::nullopt))
            return R::failure(*message);
        // Passes 0 to 7 may write; pass 8 only checks. The limit stands after the checks, so a
        // real clash is reported as such and not as a general change elsewhere.
        if (attempt == MAX_WRITE_ATTEMPTS)
            return R::failure(CHANGED_ELSEWHERE);
        try {
            class_id = classes_.insert(models::build_class_doc(actor.center_id, data));
        } catch (const store::DatabaseError &error) {
            // Another installation can take the code between code_exists and the insert. The
            // duplicate key on center and code then gives the same refusal as the check; any other
            // database error goes on to the caller.
            if (is_duplicate_key_on(error, QStringList{u"center_id"_s, u"code"_s}))
                return R::failure(CODE_TAKEN);
            throw;
        }
        // Without a schedule revision to guard, the insert alone completes the work.
        if (!schedule || centers_.update_at_revision(actor.center_id, SCHEDULE_REVISION, *schedule))
            break;
        // Another class of the center was scheduled meanwhile: check again against it.
        classes_.remove(class_id);
    }
    const QString code = clean_text(data.code).toUpper();
    // Logged after the loop, so inserts that were taken back leave no entry in the audit trail.
    audit_.log(actor.id, actor.name, u"Tạo lớp %1 (%2)"_s.arg(clean_text(data.name), code),
               CLASSES_MODULE, {{u"class_id"_s, class_id}}, actor.center_id);
    return R::success(u"Tạo lớp học thành công."_s, class_id);
}

// Guards two things at once: the roster revision protects the capacity against enrollments, and
// the center's schedule revision protects the timetable. The class is written under the first,
// then the second is moved on; missing either one starts a new pass.
Result ClassService::update_class(const QString &class_id, const models::ClassData &data,
                                  const Actor &actor)
{
    const auto found = _changeable_class(class_id, actor);
    if (!found.ok)
        return Result::failure(found.message);

    // Built once, because the wanted values stay the same over all passes; only the stored side is
    // read again.
    store::Document fields = models::class_fields(data);
    for (int attempt = 0;; ++attempt) {
        // The first pass uses the class loaded for the permission check. Later passes read it
        // again, as its revision and values may have moved, and it may have been deleted
        // meanwhile.
        const auto stored = attempt == 0 ? found.value : classes_.find_by_id(class_id);
        if (!stored)
            return Result::failure(CLASS_NOT_FOUND);
        const std::optional<std::int64_t> schedule = _schedule_revision(data, actor.center_id);
        if (const auto message = _check(data, actor, class_id, stored))
            return Result::failure(*message);
        // Counted after the roster revision was read, so an enrollment since then makes the
        // write below miss and the count is taken again.
        if (const std::int64_t enrolled = enrollments_.count_active(class_id);
            data.capacity < enrolled)
            return Result::failure(
                u"Lớp đang có %1 học sinh, sĩ số tối đa không được nhỏ hơn."_s.arg(enrolled));
        if (attempt == MAX_WRITE_ATTEMPTS)
            return Result::failure(CHANGED_ELSEWHERE);
        bool written = false;
        try {
            // The fields are written only if the roster revision still equals the one in `stored`.
            // If 20 students were counted and another one is enrolled before this line, the write
            // misses and the next pass counts 21.
            written = classes_.update_at_revision(
                class_id, ROSTER_REVISION, BaseRepository::revision(*stored, ROSTER_REVISION),
                fields);
        } catch (const store::DatabaseError &error) {
            if (is_duplicate_key_on(error, QStringList{u"center_id"_s, u"code"_s}))
                return Result::failure(CODE_TAKEN);
            throw;
        }
        // Nothing was changed by this pass, so there is nothing to restore.
        if (!written)
            continue;
        if (!schedule || centers_.update_at_revision(actor.center_id, SCHEDULE_REVISION, *schedule))
            break;
        // Another class of the center was scheduled meanwhile: back to the stored values, then
        // check again against it.
        store::Document previous;
        // Only the keys just written are put back, so other fields of the class are left out of
        // the restoring write.
        for (std::size_t i = 0; i < fields.size(); ++i)
            previous.set(fields.key_at(i), stored->get(fields.key_at(i)));
        classes_.update(class_id, previous);
    }
    audit_.log(actor.id, actor.name,
               u"Cập nhật lớp %1 (%2)"_s.arg(fields.text(u"name"_s), fields.text(u"code"_s)),
               CLASSES_MODULE, {{u"class_id"_s, class_id}}, actor.center_id);
    return Result::success(u"Cập nhật lớp học thành công."_s);
}

// An empty result means that the write needs no timetable guard: the class has no slots, is
// finished, or its center was not found.
std::optional<std::int64_t> ClassService::_schedule_revision(const models::ClassData &data,
                                                             const QString &center_id) const
{
    if (data.schedule.isEmpty() || data.status.trimmed() == CLASS_FINISHED)
        return std::nullopt;
    const auto center = centers_.find_by_id(center_id);
    if (!center)
        return std::nullopt;
    return BaseRepository::revision(*center, SCHEDULE_REVISION);
}

// Lessons and bills are looked up before anything is removed, since both block the deletion. The
// enrollments go last, after the class itself is gone, so a refusal or a failed removal leaves the
// roster as it was.
Result ClassService::delete_class(const QString &class_id, const Actor &actor)
{
    const auto found = _changeable_class(class_id, actor);
    if (!found.ok)
        return Result::failure(found.message);
    if (lessons_.any_for_class(class_id))
        return Result::failure(u"Lớp đã có dữ liệu điểm danh, không thể xóa. Hãy chuyển sang "
                               u"trạng thái Đã kết thúc."_s);
    if (bills_.any_for_class(class_id))
        return Result::failure(u"Lớp đã có dữ liệu học phí, không thể xóa. Hãy chuyển sang "
                               u"trạng thái Đã kết thúc."_s);
    // False here means that the class vanished after it was loaded above, for example through
    // another installation.
    if (!classes_.remove(class_id))
        return Result::failure(CLASS_NOT_FOUND);
    enrollments_.delete_by_class(class_id);

    // The copy loaded at the start still supplies the name and code for the audit text after the
    // stored class is gone.
    const store::Document &klass = *found.value;
    audit_.log(actor.id, actor.name,
               u"Xóa lớp %1 (%2)"_s.arg(klass.text(u"name"_s), klass.text(u"code"_s)),
               CLASSES_MODULE, {{u"class_id"_s, class_id}}, actor.center_id);
    return Result::success(u"Đã xóa lớp học."_s);
}

// Fetches one page of classes, then the teachers and head counts for that page in one call each,
// and joins them in memory instead of querying per class.
ClassPage ClassService::list_classes(const ClassQuery &query, const Actor &actor) const
{
    const Access access = _access(actor);
    if (access == Access::none)
        return {};
    // A teacher's list leaves finished courses out unless asked for them by status.
    ClassFilter filter{actor.center_id, access == Access::own ? actor.id : QString(), query.status,
                       access == Access::own, query.search};
    // Page numbers below 1 are read as 1, which keeps the offset from going negative. Page 3 skips
    // 200 classes; the multiplication is done in 64 bits.
    const int page = std::max(query.page, 1);
    const BaseRepository::Page found =
        classes_.find_page_filtered(filter, std::int64_t(page - 1) * PAGE_SIZE, PAGE_SIZE);

    QStringList class_ids;
    QStringList teacher_ids;
    for (const store::Document &klass : found.rows) {
        class_ids << id_text(klass.get(u"_id"_s));
        if (const QString teacher = id_text(klass.get(u"teacher_id"_s)); !teacher.isEmpty())
            teacher_ids << teacher;
    }
    // A teacher often has several classes on a page; each account is asked for once.
    teacher_ids.removeDuplicates();
    QHash<QString, QString> names;
    for (const store::Document &teacher : users_.find_by_ids(teacher_ids))
        names.insert(id_text(teacher.get(u"_id"_s)), teacher_name(teacher));
    const std::map<QString, std::int64_t> counts = enrollments_.count_active_by_classes(class_ids);

    ClassPage result;
    result.total = found.total;
    result.rows.reserve(found.rows.size());
    for (std::size_t i = 0; i < found.rows.size(); ++i) {
        // class_ids was filled in the order of found.rows, so the same index fits both. A class
        // absent from the counts has 0 students, and one without a known teacher gets an empty
        // name.
        const auto count = counts.find(class_ids[qsizetype(i)]);
        result.rows.push_back({found.rows[i],
                               names.value(id_text(found.rows[i].get(u"teacher_id"_s))),
                               count == counts.end() ? 0 : count->second});
    }
    return result;
}

std::optional<store::Document> ClassService::get_class(const QString &class_id,
                                                       const Actor &actor) const
{
    return _visible_class(class_id, actor);
}

std::vector<store::Document> ClassService::get_teachers(const Actor &actor) const
{
    // A teacher gets an empty list here, as only those who manage classes choose a teacher.
    if (_access(actor) != Access::manage)
        return {};
    std::vector<store::Document> teachers;
    for (store::Document &teacher :
         users_.find_by_role(role_value(UserRole::TEACHER), actor.center_id))
        if (teacher.get(u"is_active"_s).as_bool())
            teachers.push_back(std::move(teacher));
    std::sort(teachers.begin(), teachers.end(), by_full_name);
    return teachers;
}

// Takes the active enrollments as the source of who is in the class, then loads those students in
// one call and attaches the joining dates by student id. An actor who may not see the class gets
// an empty roster.
std::vector<EnrolledStudent> ClassService::get_roster(const QString &class_id,
                                                      const Actor &actor) const
{
    if (!_visible_class(class_id, actor))
        return {};
    QHash<QString, QDate> joined;
    for (const store::Document &enrollment : enrollments_.find_active_by_classes({class_id})) {
        // An enrollment without a usable date still lists its student, with an invalid QDate.
        const auto day = enrollment.get(u"joined_at"_s).as_date();
        joined.insert(id_text(enrollment.get(u"student_id"_s)), day ? day->to_qdate() : QDate());
    }
    std::vector<store::Document> students = students_.find_by_ids(joined.keys());
    std::sort(students.begin(), students.end(), by_full_name);
    std::vector<EnrolledStudent> roster;
    roster.reserve(students.size());
    for (store::Document &student : students) {
        // The date is looked up before the student is moved into the roster, because the lookup
        // needs the id from that document.
        const QDate day = joined.value(id_text(student.get(u"_id"_s)));
        roster.push_back({std::move(student), day});
    }
    return roster;
}

std::vector<store::Document> ClassService::find_enrollable_students(const QString &class_id,
                                                                    const QString &search,
                                                                    const Actor &actor) const
{
    const auto klass = _changeable_class(class_id, actor);
    if (!klass.ok)
        return {};
    // Only active enrollments exclude a student, so someone who left the class is offered again.
    QStringList enrolled;
    for (const store::Document &enrollment : enrollments_.find_active_by_classes({class_id}))
        enrolled << id_text(enrollment.get(u"student_id"_s));

    store::Document filter{{u"center_id"_s, klass.value->get(u"center_id"_s)},
                           {u"status"_s, STUDENT_ACTIVE}};
    if (!enrolled.isEmpty()) {
        store::Array ids;
        for (const QString &id : enrolled)
            ids.push_back(*models::to_object_id(id));
        filter.set(u"_id"_s, store::Document{{u"$nin"_s, ids}});
    }
    // A blank search adds no condition and therefore lists all candidates up to the limit.
    if (const QString text = clean_text(search); !text.isEmpty())
        filter.set(u"$or"_s, StudentRepository::search_clauses(text));
    return students_.find_all(filter, 0, BaseRepository::DEFAULT_LIMIT,
                              StudentRepository::LIST_SORT);
}

// Validates the whole selection first, then writes it as one batch in a retry loop. One unsuitable
// student refuses everyone, so the user never gets a partly enrolled selection.
Result ClassService::enroll_students(const QString &class_id, const QStringList &student_ids,
                                     const Actor &actor, const QDate &joined_at)
{
    const auto found = _changeable_class(class_id, actor);
    if (!found.ok)
        return Result::failure(found.message);
    // "Today" comes from server_today for both the default and the upper limit, so the two agree
    // on what counts as a future date.
    const QDate joined = joined_at.isValid() ? joined_at : server_today();
    if (joined > server_today())
        return Result::failure(u"Ngày vào lớp không hợp lệ."_s);
    QStringList wanted = student_ids;
    // Repeated ids would be counted twice against the capacity. A selection of "a", "b", "a" and
    // an empty id leaves two students.
    wanted.removeDuplicates();
    wanted.removeAll(QString());
    if (wanted.isEmpty())
        return Result::failure(u"Chưa chọn học sinh."_s);

    const std::vector<store::Document> students = students_.find_by_ids(wanted);
    // Holds pointers into `students`, which must therefore stay alive and unchanged while the map
    // is in use.
    QHash<QString, const store::Document *> by_id;
    for (const store::Document &student : students)
        by_id.insert(id_text(student.get(u"_id"_s)), &student);
    for (const QString &id : std::as_const(wanted)) {
        const store::Document *student = by_id.value(id);
        // An unknown id and a student of another center get the same answer.
        if (!student || id_text(student->get(u"center_id"_s)) != actor.center_id)
            return Result::failure(STUDENT_NOT_FOUND);
        if (student->text(u"status"_s) != STUDENT_ACTIVE)
            return Result::failure(u"Chỉ xếp lớp được học sinh đang học: %1 (%2)."_s.arg(
                student->text(u"full_name"_s), student->text(u"code"_s)));
    }

    const QString code = found.value->text(u"code"_s);
    qsizetype adding = 0;
    QStringList enrolled_ids;
    // Capacity holds against other installations: the batch is written, then the class's roster
    // revision moved on from the one read before counting. When another batch moved it first,
    // this one is taken back and tried again on what is stored now.
    for (int attempt = 0;; ++attempt) {
        const auto klass = attempt == 0 ? found.value : classes_.find_by_id(class_id);
        if (!klass)
            return Result::failure(CLASS_NOT_FOUND);
        // Taken from the class before the enrollments are read and counted, so that a roster
        // change during those reads is noticed when the revision is moved on.
        const std::int64_t revision = BaseRepository::revision(*klass, ROSTER_REVISION);

        QSet<QString> known; // in the class now or before
        std::vector<store::Document> returning;
        // Splits the selection into three groups: already active (skipped), left earlier
        // (returning) and never enrolled (new_ids). Of five students with two active, one
        // returning and two new, `adding` becomes 3.
        for (store::Document &enrollment :
             enrollments_.find_by_class_and_students(class_id, wanted)) {
            known.insert(id_text(enrollment.get(u"student_id"_s)));
            if (enrollment.text(u"status"_s) != ENROLLMENT_ACTIVE)
                returning.push_back(std::move(enrollment));
        }
        QStringList new_ids;
        for (const QString &id : std::as_const(wanted))
            if (!known.contains(id))
                new_ids << id;
        adding = new_ids.size() + qsizetype(returning.size());
        if (adding == 0)
            return Result::failure(u"Các học sinh đã chọn đều đã ở trong lớp %1."_s.arg(code));
        const std::int64_t capacity = klass->get(u"capacity"_s).as_int64();
        const std::int64_t enrolled = enrollments_.count_active(class_id);
        // With 18 enrolled, a capacity of 20 and 3 to add, 21 exceeds 20 and the batch is refused
        // before any write.
        if (enrolled + adding > capacity)
            return Result::failure(u"Lớp đã đủ sĩ số (%1/%2)."_s.arg(enrolled).arg(capacity));
        if (attempt == MAX_WRITE_ATTEMPTS)
            return Result::failure(CHANGED_ELSEWHERE);

        // Declared outside the try block because undo needs its record on both ways back: after an
        // exception and after a missed revision.
        EnrollmentRepository::Batch batch;
        bool written = false;
        try {
            // The && keeps the order: the revision is moved on only after the enrollments were
            // written. If either part fails, `written` stays false and the batch is undone below.
            written =
                enrollments_.enroll(actor.center_id, class_id, new_ids, returning, joined, batch) &&
                classes_.update_at_revision(class_id, ROSTER_REVISION, revision);
        } catch (const store::DatabaseError &error) {
            // The batch may be partly written when the error arrives, so it is taken back before
            // the error is turned into a message or passed on.
            enrollments_.undo(batch);
            // Another installation enrolled one of them in between.
            if (is_duplicate_key_on(error, QStringList{u"class_id"_s, u"student_id"_s}))
                return Result::failure(
                    u"Học sinh vừa được xếp vào lớp %1 ở máy khác. Hãy tải lại danh sách."_s.arg(
                        code));
            throw;
        }
        if (written) {
            enrolled_ids = new_ids;
            // Returning students belong in the audit entry as well, so its list of ids matches the
            // number in the text.
            for (const store::Document &enrollment : returning)
                enrolled_ids << id_text(enrollment.get(u"student_id"_s));
            break;
        }
        enrollments_.undo(batch);
    }

    store::Array added;
    for (const QString &id : std::as_const(enrolled_ids))
        added.push_back(id);
    audit_.log(actor.id, actor.name, u"Xếp %1 học sinh vào lớp %2"_s.arg(adding).arg(code),
               CLASSES_MODULE, {{u"class_id"_s, class_id}, {u"student_ids"_s, added}},
               actor.center_id);
    return Result::success(u"Đã xếp %1 học sinh vào lớp %2."_s.arg(adding).arg(code));
}

Result ClassService::remove_student(const QString &class_id, const QString &student_id,
                                    const Actor &actor)
{
    const auto found = _changeable_class(class_id, actor);
    if (!found.ok)
        return Result::failure(found.message);
    // The center is tested before end_enrollment, and || stops at the first failure, so another
    // center's student is never changed. A student with no enrollment to end gets the same message
    // as an unknown one.
    const auto student = students_.find_by_id(student_id);
    if (!student || id_text(student->get(u"center_id"_s)) != actor.center_id ||
        !enrollments_.end_enrollment(class_id, student_id, server_today()))
        return Result::failure(STUDENT_NOT_FOUND);

    audit_.log(actor.id, actor.name,
               u"Cho học sinh %1 rời lớp %2"_s.arg(student->text(u"full_name"_s),
                                                   found.value->text(u"code"_s)),
               CLASSES_MODULE, {{u"class_id"_s, class_id}, {u"student_id"_s, student_id}},
               actor.center_id);
    return Result::success(u"Đã cho học sinh rời lớp."_s);
}

} // namespace vantora

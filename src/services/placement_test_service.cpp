/*
 * Books placement tests for leads and students, records their results, and builds the rows and
 * sheets that show them. Reads and writes are confined to the actor's center: a person, examiner,
 * class or test of another center is treated as not found or not valid. Booking runs the examiner
 * check and the insert under a revision counter kept on the center, so bookings made at the same
 * time from other installations cannot both take an examiner's hour. A stored result may move a
 * lead's status on. The week list and the single sheet share one row builder, which fetches the
 * related names in bulk.
 */
#include "services/placement_test_service.h"

#include "models/base.h"
#include "models/class.h"
#include "models/lead.h"
#include "services/admission_service.h"
#include "services/server_time.h"
#include "store/read_batch.h"
#include "utils/clean_text.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/marks.h"
#include "utils/text_order.h"

#include <QHash>
#include <QSet>
#include <QTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString TESTS_MODULE = u"tests"_s;
const QString NO_RIGHT = u"Bạn không có quyền quản lý test đầu vào."_s;
const QString TIME_FORMAT = u"HH:mm"_s;
// The center's counter of changes to who teaches or examines when (also moved by classes).
const QString SCHEDULE_REVISION = u"schedule_revision"_s;
// Attempts 0 to 4 may write the test; attempt 5 only repeats the clash check before the booking is
// given up, so at most five inserts are made.
constexpr int MAX_BOOKING_ATTEMPTS = 5;

// Falls back to the username when the full name is empty, so that clash messages, rows and the
// examiner order use the same name.
QString user_name(const store::Document &user)
{
    const QString name = user.text(u"full_name"_s);
    return name.isEmpty() ? user.text(u"username"_s) : name;
}

// The distinct ids stored under the key, for one bulk lookup. Tests without that id are skipped,
// and the order is unspecified because it comes from a QSet.
QStringList ids_of(const std::vector<store::Document> &tests, const QString &key)
{
    QSet<QString> ids;
    for (const store::Document &test : tests)
        if (const QString id = id_text(test.get(key)); !id.isEmpty())
            ids.insert(id);
    return ids.values();
}

// Whether the class meets on that day at all: not before it starts nor after it ends.
bool runs_on(const store::Document &klass, const QDate &day)
{
    // Both days are inclusive, and a missing date leaves that side open: a class with only a start
    // date of 1 March runs on 1 March and every day after.
    const auto start = klass.get(u"start_date"_s).as_date();
    const auto end = klass.get(u"end_date"_s).as_date();
    return (!start || start->to_qdate() <= day) && (!end || day <= end->to_qdate());
}

} // namespace

const QString PlacementTestService::NOT_FOUND = u"Không tìm thấy lịch test."_s;

// An actor without a center is refused here because the later checks compare stored center ids
// with actor.center_id, where an empty value must not take part.
bool PlacementTestService::can_manage(const Actor &actor)
{
    return (actor.role == UserRole::CENTER_ADMIN || actor.role == UserRole::STAFF) &&
           !actor.center_id.isEmpty() && actor.has_permission(TESTS_MODULE);
}

// Gives nothing for a missing right, an unknown id and another center's test alike. Callers that
// want to tell the actor about the missing right therefore ask can_manage first.
std::optional<store::Document> PlacementTestService::_find_own(const QString &test_id,
                                                               const Actor &actor) const
{
    if (!can_manage(actor))
        return std::nullopt;
    auto test = tests_.find_by_id(test_id);
    if (!test || id_text(test->get(u"center_id"_s)) != actor.center_id)
        return std::nullopt;
    return test;
}

// Nothing means the person does not exist in the actor's center, which differs from a person whose
// name is empty. The lead is looked up when both ids are set, though schedule_test lets only one
// through.
std::optional<QString> PlacementTestService::_person_name(const models::PlacementTestData &data,
                                                          const Actor &actor) const
{
    const auto person = data.lead_id.isEmpty() ? students_.find_by_id(data.student_id)
                                               : leads_.find_by_id(data.lead_id);
    if (!person || id_text(person->get(u"center_id"_s)) != actor.center_id)
        return std::nullopt;
    return person->text(u"full_name"_s);
}

// Returns the refusal text, or nothing when the examiner is free or none was chosen. The examiner
// must be an active teacher of the center, with neither a class slot nor another test overlapping
// the time. The answer holds only for the moment of reading; schedule_test guards the gap until
// its write.
std::optional<QString> PlacementTestService::_check_examiner(const models::PlacementTestData &data,
                                                             const Actor &actor,
                                                             const QString &test_id) const
{
    if (data.examiner_id.isEmpty())
        return std::nullopt;
    const auto teacher = users_.find_by_id(data.examiner_id);
    if (!teacher || teacher->text(u"role"_s) != role_value(UserRole::TEACHER) ||
        id_text(teacher->get(u"center_id"_s)) != actor.center_id ||
        !teacher->get(u"is_active"_s).as_bool())
        return u"Giáo viên không thuộc trung tâm."_s;
    const QString name = user_name(*teacher);
    // Class slots are kept as a weekday and wall-clock times, so the test's moment is turned into
    // local time before its date and hours are compared with them.
    const QDateTime local = data.scheduled_at.toLocalTime();
    // QTime wraps at midnight, so a sum smaller than the start means the test crosses it. With 60
    // minutes, 23:30 would give 00:30, and the overlap check below would find no evening slot;
    // 23:59:59 is used instead.
    const QTime start = local.time();
    // A test late in the evening runs to midnight at most.
    const QTime end = start.addSecs(TEST_MINUTES * 60) < start ? QTime(23, 59, 59)
                                                               : start.addSecs(TEST_MINUTES * 60);
    for (const store::Document &klass :
         classes_.find_unfinished_by_teachers(actor.center_id, {data.examiner_id})) {
        if (!runs_on(klass, local.date()))
            continue;
        for (const models::ClassSlot &slot : models::class_slots(klass.get(u"schedule"_s))) {
            const QTime slot_start = QTime::fromString(clean_text(slot.start), TIME_FORMAT);
            const QTime slot_end = QTime::fromString(clean_text(slot.end), TIME_FORMAT);
            // Strict comparisons let times touch: a class ending at 18:00 does not clash with a
            // test starting at 18:00, while one ending at 18:01 does.
            if (slot.weekday == local.date().dayOfWeek() && slot_start < end && start < slot_end)
                return u"Trùng lịch: giáo viên %1 đã dạy lớp %2 vào %3."_s.arg(
                    name, klass.text(u"code"_s), models::slot_text(slot));
        }
    }
    // Nor two tests before the same examiner at once.
    const QDateTime from = data.scheduled_at.addSecs(-TEST_MINUTES * 60 + 1);
    // Tests all last TEST_MINUTES, so start times alone decide an overlap. With 60 minutes, a test
    // at 10:00 looks back to 09:00:01: one begun at 09:00 has just ended and stays out of the
    // range.
    const QDateTime to = data.scheduled_at.addSecs(TEST_MINUTES * 60);
    for (const store::Document &other : tests_.find_between(actor.center_id, from, to)) {
        // The test being booked never clashes with itself, and a cancelled test frees its hour. An
        // absent one still holds it.
        if (id_text(other.get(u"examiner_id"_s)) != data.examiner_id ||
            id_text(other.get(u"_id"_s)) == test_id ||
            other.text(u"status"_s) == models::TEST_CANCELLED)
            continue;
        const auto at = other.get(u"scheduled_at"_s).as_datetime();
        return u"Trùng lịch: giáo viên %1 đã có lịch test lúc %2."_s.arg(
            name,
            at ? at->to_qdatetime().toLocalTime().toString(u"HH:mm dd/MM/yyyy"_s) : QString());
    }
    return std::nullopt;
}

// Books a test under test_id, or under a new id when that is empty. Everything that does not
// depend on the examiner's time is checked once, before the loop; only the clash check is repeated
// with each attempt.
ResultWith<QString> PlacementTestService::schedule_test(const models::PlacementTestData &data,
                                                        const Actor &actor, const QString &test_id)
{
    using R = ResultWith<QString>;
    if (!can_manage(actor))
        return R::failure(NO_RIGHT);
    // Exactly one of the two must be set: the test is refused when both are empty and also when
    // both are filled.
    if (data.lead_id.isEmpty() == data.student_id.isEmpty())
        return R::failure(u"Vui lòng chọn người dự test."_s);
    const std::optional<QString> name = _person_name(data, actor);
    if (!name)
        return R::failure(data.lead_id.isEmpty() ? u"Không tìm thấy học sinh."_s
                                                 : AdmissionService::NOT_FOUND);
    if (!data.scheduled_at.isValid())
        return R::failure(u"Thời gian test không hợp lệ."_s);
    if (clean_text(data.subject).isEmpty())
        return R::failure(u"Vui lòng nhập môn test."_s);
    const auto chosen = test_id.isEmpty() ? models::new_id() : models::to_object_id(test_id);
    if (!chosen)
        return R::failure(NOT_FOUND);
    const QString id = chosen->to_hex();
    // A test already stored under this id is reported as booked with nothing written, so repeating
    // a call with the same id does not book twice. The id of another center's test is answered as
    // not found.
    if (const auto stored = tests_.find_by_id(id))
        return id_text(stored->get(u"center_id"_s)) == actor.center_id
                   ? R::success(u"Đã xếp lịch test."_s, id)
                   : R::failure(NOT_FOUND);
    // The examiner's time holds against other installations as a class's slots do: the test is
    // written, then the center's schedule revision read before the check is moved on; when
    // another booking moved it first, the test is taken back and checked again.
    for (int attempt = 0;; ++attempt) {
        const auto center = centers_.find_by_id(actor.center_id);
        // Must be read before the clash check. Read after it, a booking made in between would
        // already be counted in the revision, and the update below would succeed over a clash
        // nobody saw.
        const std::int64_t revision =
            center ? BaseRepository::revision(*center, SCHEDULE_REVISION) : 0;
        // Runs before the attempt limit, so that a real clash with the booking that won is named
        // instead of the general message to try again.
        if (const auto clash = _check_examiner(data, actor, id))
            return R::failure(*clash);
        if (attempt == MAX_BOOKING_ATTEMPTS)
            return R::failure(u"Lịch vừa thay đổi ở máy khác. Vui lòng thử lại."_s);
        // The id stays the same through all attempts, so the test taken back and the one finally
        // kept are known by the id returned to the caller.
        store::Document document{{u"_id"_s, *chosen}};
        const store::Document built = models::build_placement_test_doc(actor.center_id, data);
        for (std::size_t i = 0; i < built.size(); ++i)
            document.set(built.key_at(i), built.value_at(i));
        tests_.insert(document);
        // The insert comes before the revision moves: whoever reads the new revision can already
        // find this test in its own check. Without an examiner there is no time to guard, and the
        // first insert stands.
        if (data.examiner_id.isEmpty() ||
            centers_.update_at_revision(actor.center_id, SCHEDULE_REVISION, revision))
            break;
        tests_.remove(id);
    }
    const QString when = data.scheduled_at.toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s);
    // Logged only after the loop, so a refused booking or one taken back leaves no entry.
    audit_.log(actor.id, actor.name, u"Xếp lịch test %1 %2"_s.arg(*name, when), TESTS_MODULE,
               {{u"test_id"_s, id}}, actor.center_id);
    return R::success(u"Đã xếp lịch test %1 lúc %2."_s.arg(*name, when), id);
}

// Checks the whole result before the first write. Only a cancelled test is refused, so a result
// can be entered again to correct it, or given to a test marked absent.
Result PlacementTestService::record_result(const QString &test_id,
                                           const models::PlacementResult &result,
                                           const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    const auto test = _find_own(test_id, actor);
    if (!test)
        return Result::failure(NOT_FOUND);
    if (test->text(u"status"_s) == models::TEST_CANCELLED)
        return Result::failure(u"Lịch test này đã hủy."_s);
    if (result.scores.isEmpty())
        return Result::failure(u"Vui lòng nhập điểm ít nhất một kỹ năng."_s);
    for (const models::SkillScore &score : result.scores) {
        if (clean_text(score.skill).isEmpty())
            return Result::failure(u"Vui lòng nhập tên kỹ năng."_s);
        // The same rule as typed marks: at most two decimals, from 0 to the skill's max.
        if (!(score.max > 0) || !marks::parse(marks::format(score.max), 10000))
            return Result::failure(
                u"Điểm tối đa của %1 không hợp lệ."_s.arg(clean_text(score.skill)));
        // Written as a negated range so that NaN is refused too. The tolerance absorbs binary
        // rounding: 8.1 times 100 may miss 810 by a tiny fraction and passes, while 7.255 gives
        // 725.5, half away from a whole number, and is refused.
        if (!(score.score >= 0 && score.score <= score.max) ||
            std::abs(score.score * 100 - std::round(score.score * 100)) > 1e-6)
            return Result::failure(u"Điểm %1 không hợp lệ (0 – %2)."_s.arg(
                clean_text(score.skill), marks::format(score.max)));
    }
    // The suggestion is optional; when given, it must be a class of the center that is not
    // finished at the time of saving.
    if (!result.suggested_class_id.isEmpty()) {
        const auto klass = classes_.find_by_id(result.suggested_class_id);
        if (!klass || id_text(klass->get(u"center_id"_s)) != actor.center_id ||
            klass->text(u"status"_s) == CLASS_FINISHED)
            return Result::failure(u"Lớp gợi ý không hợp lệ."_s);
    }
    store::Document fields = models::placement_result_fields(result);
    if (!tests_.update(test_id, fields))
        return Result::failure(NOT_FOUND);

    // The result is stored by now. The person is looked up for the log text and the lead's status,
    // and one no longer found just leaves the name empty.
    QString name;
    if (const QString lead_id = id_text(test->get(u"lead_id"_s)); !lead_id.isEmpty()) {
        if (const auto lead = leads_.find_by_id(lead_id)) {
            name = lead->text(u"full_name"_s);
            const QString from = lead->text(u"status"_s);
            // Only a new or contacted lead moves to tested, so entering or correcting a result
            // later does not pull back a lead that has gone further. The status just read is
            // passed along as the one to move from.
            if (from == models::LEAD_NEW || from == models::LEAD_CONTACTED)
                leads_.move_status(
                    lead_id, from, models::LEAD_TESTED,
                    models::lead_note(server_now(), actor.id,
                                      AdmissionService::status_note(from, models::LEAD_TESTED)));
        }
    } else if (const auto student = students_.find_by_id(id_text(test->get(u"student_id"_s)))) {
        name = student->text(u"full_name"_s);
    }
    audit_.log(actor.id, actor.name, u"Nhập kết quả test %1"_s.arg(name), TESTS_MODULE,
               {{u"test_id"_s, test_id}}, actor.center_id);
    return Result::success(u"Đã lưu kết quả test."_s);
}

// Accepts only absent and cancelled; a test that has its result can no longer be turned into
// either.
Result PlacementTestService::set_status(const QString &test_id, const QString &status,
                                        const Actor &actor)
{
    if (!can_manage(actor))
        return Result::failure(NO_RIGHT);
    const auto test = _find_own(test_id, actor);
    if (!test)
        return Result::failure(NOT_FOUND);
    if (status != models::TEST_ABSENT && status != models::TEST_CANCELLED)
        return Result::failure(u"Trạng thái test không hợp lệ."_s);
    if (test->text(u"status"_s) == models::TEST_DONE)
        return Result::failure(u"Test đã có kết quả."_s);
    store::Document fields{{u"status"_s, status}};
    if (!tests_.update(test_id, fields))
        return Result::failure(NOT_FOUND);
    return Result::success(u"Đã chuyển lịch test sang %1."_s.arg(
        option_label(models::PLACEMENT_TEST_STATUSES, status)));
}

// Turns tests into display rows, one for each test and in the same order. It takes the tests by
// value because each document is moved into its row.
std::vector<PlacementTestRow> PlacementTestService::_rows(std::vector<store::Document> tests) const
{
    struct Related
    {
        QHash<QString, store::Document> leads, students;
        QHash<QString, QString> users, classes;
    };
    // The people, examiners and classes of every test read together.
    const Related related = store::ReadBatch::gathered([&] {
        Related found;
        for (store::Document &lead : leads_.find_by_ids(ids_of(tests, u"lead_id"_s)))
            found.leads.insert(id_text(lead.get(u"_id"_s)), std::move(lead));
        for (store::Document &student : students_.find_by_ids(ids_of(tests, u"student_id"_s)))
            found.students.insert(id_text(student.get(u"_id"_s)), std::move(student));
        for (const store::Document &user : users_.find_by_ids(ids_of(tests, u"examiner_id"_s)))
            found.users.insert(id_text(user.get(u"_id"_s)), user_name(user));
        for (const store::Document &klass :
             classes_.find_by_ids(ids_of(tests, u"suggested_class_id"_s)))
            found.classes.insert(id_text(klass.get(u"_id"_s)), klass.text(u"code"_s));
        return found;
    });
    std::vector<PlacementTestRow> rows;
    rows.reserve(tests.size());
    for (store::Document &test : tests) {
        PlacementTestRow row;
        const QString lead_id = id_text(test.get(u"lead_id"_s));
        // An id that was not found yields an empty document here, and an empty text for the
        // examiner and class below, so the test still gets its row.
        const store::Document person =
            lead_id.isEmpty() ? related.students.value(id_text(test.get(u"student_id"_s)))
                              : related.leads.value(lead_id);
        row.is_lead = !lead_id.isEmpty();
        row.person_name = person.text(u"full_name"_s);
        row.parent_phone = person.text(u"parent_phone"_s);
        row.examiner_name = related.users.value(id_text(test.get(u"examiner_id"_s)));
        row.suggested_class_code =
            related.classes.value(id_text(test.get(u"suggested_class_id"_s)));
        // Moved last, since the lines above still read their ids from the test.
        row.test = std::move(test);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Covers seven days from local midnight of the given date up to midnight of the same weekday a
// week later. Without the right or with an invalid date the list is empty, with no message.
std::vector<PlacementTestRow> PlacementTestService::week(const QDate &monday,
                                                         const Actor &actor) const
{
    if (!can_manage(actor) || !monday.isValid())
        return {};
    return _rows(
        tests_.find_between(actor.center_id, monday.startOfDay(), monday.addDays(7).startOfDay()));
}

ResultWith<PlacementSheet> PlacementTestService::sheet(const QString &test_id,
                                                       const Actor &actor) const
{
    using R = ResultWith<PlacementSheet>;
    auto test = _find_own(test_id, actor);
    if (!test)
        return R::failure(NOT_FOUND);
    if (test->text(u"status"_s) != models::TEST_DONE)
        return R::failure(u"Test chưa có kết quả."_s);
    PlacementSheet sheet;
    sheet.scores = models::placement_scores(*test);
    // Read before the test is moved into _rows, as are the scores above.
    const QString class_id = id_text(test->get(u"suggested_class_id"_s));
    std::vector<PlacementTestRow> rows = _rows({std::move(*test)});
    // One test went in, so there is exactly one row and front() is valid.
    sheet.row = std::move(rows.front());
    // Looked up among the classes still open, to carry current seats and fee. When the suggested
    // class has finished since, sheet.suggested keeps its default, while the row still shows the
    // class code.
    if (!class_id.isEmpty())
        for (const ClassChoice &choice : open_classes(actor))
            if (choice.class_id == class_id)
                sheet.suggested = choice;
    return R::success({}, std::move(sheet));
}

// Lists the center's active teachers by name, using the same role and activity conditions that
// _check_examiner applies when the test is booked.
std::vector<store::Document> PlacementTestService::examiners(const Actor &actor) const
{
    if (!can_manage(actor))
        return {};
    std::vector<store::Document> teachers;
    for (store::Document &teacher :
         users_.find_by_role(role_value(UserRole::TEACHER), actor.center_id))
        if (teacher.get(u"is_active"_s).as_bool())
            teachers.push_back(std::move(teacher));
    std::sort(teachers.begin(), teachers.end(),
              [](const store::Document &a, const store::Document &b) {
                  return person_name_less(user_name(a), user_name(b));
              });
    return teachers;
}

QStringList PlacementTestService::levels(const Actor &actor) const
{
    if (!can_manage(actor))
        return {};
    return tests_.levels(actor.center_id);
}

// Also open to actors who manage admissions, who need not have the right to manage tests.
std::vector<ClassChoice> PlacementTestService::open_classes(const Actor &actor) const
{
    if (!can_manage(actor) && !AdmissionService::can_manage(actor))
        return {};
    const std::vector<store::Document> classes = classes_.find_unfinished(actor.center_id);
    QStringList ids;
    for (const store::Document &klass : classes)
        ids << id_text(klass.get(u"_id"_s));
    // Counted for all classes in one call. A class missing from the map has no active enrollment
    // and counts as 0.
    const std::map<QString, std::int64_t> enrolled = enrollments_.count_active_by_classes(ids);
    std::vector<ClassChoice> choices;
    for (const store::Document &klass : classes) {
        ClassChoice choice;
        choice.class_id = id_text(klass.get(u"_id"_s));
        choice.code = klass.text(u"code"_s);
        choice.name = klass.text(u"name"_s);
        const auto count = enrolled.find(choice.class_id);
        // Never negative: a capacity of 20 with 18 enrolled leaves 2, and with 22 enrolled leaves
        // 0. Full classes stay in the list.
        choice.seats_left = std::max<std::int64_t>(
            0, klass.get(u"capacity"_s).as_int64() - (count == enrolled.end() ? 0 : count->second));
        choice.tuition_fee = klass.get(u"tuition_fee"_s).as_int64();
        choice.label =
            u"%1 – %2 (còn %3 chỗ)"_s.arg(choice.code, choice.name).arg(choice.seats_left);
        choices.push_back(std::move(choice));
    }
    return choices;
}

} // namespace vantora

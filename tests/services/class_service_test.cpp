/*
 * Checks ClassService end to end against a database: creating, changing and deleting classes,
 * enrolling students and letting them leave, and what each role may see or do. The fixture keeps
 * two centers, so that most questions can also be asked from outside. Tests store starting data
 * directly through repositories, call the service as some actor, then compare the answer, the
 * stored documents and the audit log. Tables of parameters cover refusals, timetable clashes and
 * access rights. The race tests start separate processes to show that seats and rooms are not
 * given out twice.
 */
#include "service_fixture.h"

#include "models/base.h"
#include "models/enrollment.h"
#include "models/lesson.h"
#include "models/student.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "services/class_service.h"
#include "store/command_counter.h"
#include "support/installation_process.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/study_constants.h"

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using models::ClassData;
using models::ClassSlot;

// The answer both for a class that has been deleted and for a class of another center, so an
// administrator from elsewhere cannot tell the two apart.
const QString NOT_FOUND = u"Không tìm thấy lớp học."_s;

// Builds a plain class that the service accepts once the code is free. Capacity, fee, dates and
// status keep the defaults of ClassData, and a test changes just the field it is about. The name
// comes from the code: T9B becomes "Lớp T9B", which audit texts in the tests rely on.
ClassData class_data(const QString &code, const QString &teacher_id = {},
                     const QList<ClassSlot> &schedule = {}, const QString &room = {})
{
    ClassData data;
    data.code = code;
    data.name = u"Lớp "_s + code;
    data.subject = u"Toán"_s;
    data.teacher_id = teacher_id;
    data.room = room;
    data.schedule = schedule;
    return data;
}

class ClassServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        // The base goes first; the centers, users and repositories below need its database.
        ServiceTest::SetUp();
        center_ = insert_center(u"Trung tâm Hà Nội"_s, u"HN"_s);
        other_center_ = insert_center(u"Trung tâm Huế"_s, u"HUE"_s);
        admin_ =
            center_admin_actor(insert_user(u"admin"_s, UserRole::CENTER_ADMIN, center_), center_);
        // Two teachers in the same center, so a test can tell a clash over the teacher from a
        // clash over the room.
        teacher_id_ = insert_user(u"an"_s, UserRole::TEACHER, center_, u"Nguyễn Văn An"_s);
        other_teacher_id_ = insert_user(u"binh"_s, UserRole::TEACHER, center_, u"Trần Bình"_s);
        service_.emplace();
        classes_.emplace();
        enrollments_.emplace();
        students_.emplace();
    }

    // Stored directly, past the service's checks.
    QString add_class(const ClassData &data, const QString &center = {}) const
    {
        // An empty center means the main one. Since the service's checks are passed by, the code
        // is not cleaned here and must already be in capitals, as the service would store it.
        return classes_->insert(models::build_class_doc(center.isEmpty() ? center_ : center, data));
    }
    // Stores a student and gives it the next code. The number runs on over both centers within a
    // test, so codes follow the order of the calls: the third student added is HS00003 wherever it
    // belongs. Tests that expect a code in a message depend on this order.
    QString add_student(const QString &name, const QString &status = STUDENT_ACTIVE,
                        const QString &center = {})
    {
        models::StudentData data;
        data.full_name = name;
        data.status = status;
        return students_->insert(models::build_student_doc(center.isEmpty() ? center_ : center,
                                                           models::student_code(++student_number_),
                                                           data, QDate(2024, 1, 2)));
    }
    // Adds n active students and returns their ids in order. The names start again at 00 with each
    // call, so two calls give students with equal names; tell them apart by id.
    QStringList add_students(int n)
    {
        QStringList ids;
        for (int i = 0; i < n; ++i)
            ids << add_student(u"Học sinh %1"_s.arg(i, 2, 10, QLatin1Char('0')));
        return ids;
    }
    // An actor without extra permissions, so what it may do follows from the role and from the
    // classes taught under this id.
    Actor teacher_actor(const QString &id) const
    {
        return {id, u"Giáo viên"_s, UserRole::TEACHER, center_};
    }
    // Counts stored enrollments, not students in class: without a status, those who left count as
    // well. Comparing both counts shows whether an ended enrollment was kept or reopened.
    std::int64_t enrollments_of(const QString &class_id, const QString &status = {}) const
    {
        store::Document filter{{u"class_id"_s, models::to_object_id(class_id)}};
        if (!status.isEmpty())
            filter.set(u"status"_s, status);
        return enrollments_->count(filter);
    }

    QString center_;
    QString other_center_;
    Actor admin_;
    QString teacher_id_;
    QString other_teacher_id_;
    // Raised before use, so the first student gets number 1.
    int student_number_ = 0;
    // Optional because these are built in SetUp, after the base has prepared the database.
    std::optional<ClassService> service_;
    std::optional<ClassRepository> classes_;
    std::optional<EnrollmentRepository> enrollments_;
    std::optional<StudentRepository> students_;
};

TEST_F(ClassServiceTest, CreateStoresTheCleanedClassAndAuditsIt)
{
    // Blanks around the code and the rooms and small letters in the code are there on purpose: "
    // toan-9a " has to be stored as TOAN-9A, and " P101 " as P101 in the slot.
    ClassData data = class_data(u" toan-9a "_s, teacher_id_,
                                {{1, u"18:00"_s, u"19:30"_s, u" P101 "_s}}, u" P101 "_s);
    data.name = u"  Toán 9A "_s;
    data.tuition_fee = 1500000;
    data.start_date = QDate(2024, 9, 1);
    // A course that starts and ends on the same day is accepted. The table of refusals has the
    // neighbouring case, an end one day before the start.
    data.end_date = QDate(2024, 9, 1);
    const auto result = service_->create_class(data, admin_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, u"Tạo lớp học thành công."_s);

    const store::Document stored = *classes_->find_by_id(*result.value);
    EXPECT_EQ(stored.text(u"code"_s), u"TOAN-9A"_s);
    EXPECT_EQ(stored.text(u"name"_s), u"Toán 9A"_s);
    EXPECT_EQ(id_text(stored.get(u"center_id"_s)), center_);
    EXPECT_EQ(id_text(stored.get(u"teacher_id"_s)), teacher_id_);
    EXPECT_EQ(stored.get(u"tuition_fee"_s).as_int64(), 1500000);
    EXPECT_EQ(models::class_slots(stored.get(u"schedule"_s)),
              (QList<ClassSlot>{{1, u"18:00"_s, u"19:30"_s, u"P101"_s}}));

    const auto audits = audit_records();
    // Exactly one record: storing the centers and users in SetUp left none, and creating a class
    // writes a single one.
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].text(u"action"_s), u"Tạo lớp Toán 9A (TOAN-9A)"_s);
    EXPECT_EQ(audits[0].text(u"module"_s), u"classes"_s);
    EXPECT_EQ(id_text(audits[0].get(u"center_id"_s)), center_);
    EXPECT_EQ(audits[0].get(u"data"_s).as_document().text(u"class_id"_s), *result.value);
}

// One way to spoil a valid class, with the message expected for it.
struct Refusal
{
    const char *name;
    // The ids of the three unsuitable accounts exist once the test has run its inserts, long after
    // the table is written down, so they are passed in as arguments instead of standing in the
    // table.
    std::function<void(ClassData &, const QString &locked_teacher, const QString &foreign,
                       const QString &accountant)>
        change;
    QString message;
};

class ClassRefusalTest : public ClassServiceTest, public ::testing::WithParamInterface<Refusal>
{
};

// Starts from a class that would be accepted, lets the case change it, and expects the message, no
// new class and no audit record. A new case should break one rule at a time, or its message will
// depend on the order of the checks.
TEST_P(ClassRefusalTest, RefusesAndWritesNothing)
{
    add_class(class_data(u"TAKEN"_s));
    const QString locked = insert_user(u"locked"_s, UserRole::TEACHER, center_);
    // Switches the account off in the database itself, so no audit record arises that would upset
    // the last check.
    users_->collection().update_many({{u"username"_s, u"locked"_s}},
                                     {{u"$set"_s, store::Document{{u"is_active"_s, false}}}});
    const QString foreign = insert_user(u"foreign"_s, UserRole::TEACHER, other_center_);
    const QString accountant = insert_user(u"ke.toan"_s, UserRole::ACCOUNTANT, center_);

    // The slot on weekday 2 from 08:00 to 09:00 is the one that the cases below bend through
    // schedule[0].
    ClassData data = class_data(u"NEW"_s, teacher_id_, {{2, u"08:00"_s, u"09:00"_s, {}}});
    GetParam().change(data, locked, foreign, accountant);
    const auto result = service_->create_class(data, admin_);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, GetParam().message);
    // The one class is TAKEN, stored at the start.
    EXPECT_EQ(classes_->count(), 1);
    EXPECT_TRUE(audit_records().empty());
}

// Limits are tested right beside the allowed range: 0 and 201 for a capacity of 1 to 200, and an
// end equal to the start as well as before it for a slot.
INSTANTIATE_TEST_SUITE_P(Values, ClassRefusalTest,
                         ::
                             testing::Values(Refusal{"EmptyCode",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         d.code = u"  "_s;
                                                     },
                                                     u"Mã lớp không được để trống."_s},
                                             Refusal{
                                                 "CodeWithSpace",
                                                 [](ClassData &d, auto, auto, auto) {
                                                     d.code = u"A B"_s;
                                                 },
                                                 u"Mã lớp chỉ được chứa chữ in hoa, số, _ và -."_s},
                                             Refusal{
                                                 "CodeWithDiacritic",
                                                 [](ClassData &d, auto, auto, auto) {
                                                     // Capital letters throughout, but Á is not among the
                                                     // letters allowed in a code.
                                                     d.code = u"TOÁN"_s;
                                                 },
                                                 u"Mã lớp chỉ được chứa chữ in hoa, số, _ và -."_s},
                                             Refusal{"CodeTakenInOtherCase",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         // Codes are compared after being put in capitals, so
                                                         // "taken" meets the stored TAKEN.
                                                         d.code = u"taken"_s;
                                                     },
                                                     u"Mã lớp đã tồn tại."_s},
                                             Refusal{"EmptyName",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         d.name = u" "_s;
                                                     },
                                                     u"Tên lớp không được để trống."_s},
                                             Refusal{"CapacityZero",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         d.capacity = 0;
                                                     },
                                                     u"Sĩ số tối đa phải từ 1 đến 200."_s},
                                             Refusal{"CapacityAbove200",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         d.capacity = 201;
                                                     },
                                                     u"Sĩ số tối đa phải từ 1 đến 200."_s},
                                             Refusal{"NegativeFee",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         d.tuition_fee = -1;
                                                     },
                                                     u"Học phí không hợp lệ."_s},
                                             Refusal{"EndBeforeStart",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         d.start_date = QDate(2024, 9, 2);
                                                         d.end_date = QDate(2024, 9, 1);
                                                     },
                                                     u"Ngày kết thúc phải sau ngày khai giảng."_s},
                                             Refusal{"UnknownStatus",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         d.status = u"open"_s;
                                                     },
                                                     u"Trạng thái lớp học không hợp lệ."_s},
                                             Refusal{"SlotEndsAtItsStart",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         // A slot of no length is refused with the same text
                                                         // as one that runs backwards.
                                                         d.schedule[0].end = u"08:00"_s;
                                                     },
                                                     u"Giờ kết thúc phải sau giờ bắt đầu."_s},
                                             Refusal{"SlotEndsBeforeItsStart",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         d.schedule[0].end = u"07:00"_s;
                                                     },
                                                     u"Giờ kết thúc phải sau giờ bắt đầu."_s},
                                             Refusal{"SlotTimeNotATime",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         d.schedule[0].start = u"8h"_s;
                                                     },
                                                     u"Lịch học không hợp lệ."_s},
                                             Refusal{
                                                 "SlotWeekdayEight",
                                                 [](ClassData &d, auto, auto, auto) {
                                                     // Weekdays run from 1 for Monday to 7. The
                                                     // Vietnamese names in messages are one ahead:
                                                     // weekday 2 is shown as Thứ 3.
                                                     d.schedule[0].weekday = 8;
                                                 },
                                                 u"Lịch học không hợp lệ."_s},
                                             Refusal{
                                                 "OwnSlotsOverlap",
                                                 [](ClassData &d, auto, auto, auto) {
                                                     // 08:30 lies before the first slot's end at 09:00.
                                                     // The two rooms differ, and that does not help: a
                                                     // class cannot be in two places at once. The message
                                                     // names the added slot.
                                                     d.schedule.append(
                                                         {2, u"08:30"_s, u"10:00"_s, u"P202"_s});
                                                 },
                                                 u"Lịch học của lớp bị trùng: Thứ 3 08:30–10:00."_s},
                                             Refusal{
                                                 "OwnSlotRepeated",
                                                 [](ClassData &d, auto, auto, auto) {
                                                     // An unrelated slot goes between the original and
                                                     // its copy, so comparing neighbours in the list as
                                                     // given would miss the repetition.
                                                     d.schedule.append(
                                                         {5, u"18:00"_s, u"19:00"_s, {}});
                                                     d.schedule.append(d.schedule[0]);
                                                 },
                                                 u"Lịch học của lớp bị trùng: Thứ 3 08:00–09:00."_s},
                                             Refusal{"LockedTeacher",
                                                     [](ClassData &d, const QString &locked, auto,
                                                        auto) { d.teacher_id = locked; },
                                                     u"Giáo viên không thuộc trung tâm."_s},
                                             Refusal{"OtherCentersTeacher",
                                                     [](ClassData &d, auto, const QString &foreign,
                                                        auto) { d.teacher_id = foreign; },
                                                     u"Giáo viên không thuộc trung tâm."_s},
                                             Refusal{"NotATeacher",
                                                     [](ClassData &d, auto, auto,
                                                        const QString &accountant) {
                                                         // The account is active and belongs to the right
                                                         // center, so the role is the one thing wrong with
                                                         // it.
                                                         d.teacher_id = accountant;
                                                     },
                                                     u"Giáo viên không thuộc trung tâm."_s},
                                             Refusal{"TeacherIdNotAnId",
                                                     [](ClassData &d, auto, auto, auto) {
                                                         // Text that is no id at all gets the ordinary
                                                         // refusal, like an id of an unsuitable account.
                                                         d.teacher_id = u"nobody"_s;
                                                     },
                                                     u"Giáo viên không thuộc trung tâm."_s}),
                         [](const auto &info) { return std::string(info.param.name); });

// One new class set against two stored ones, with the clash it should report.
struct Conflict
{
    const char *name;
    // Of the class being created against the stored one (teacher An, room P101, Monday
    // 18:00–19:30) and a finished class (teacher An, room P101, Wednesday 18:00–19:30).
    bool same_teacher;
    ClassSlot slot;
    // The room of the class, which counts for a slot that names none itself.
    QString class_room;
    QString message; // empty: accepted
};

class ClassConflictTest : public ClassServiceTest, public ::testing::WithParamInterface<Conflict>
{
};

// Stores a running class on Monday and a finished one on Wednesday, then creates a third from the
// case. In the clash cases either the teacher or the room collides, not both, so the expected
// message does not depend on which is checked first.
TEST_P(ClassConflictTest, ChecksTeacherAndRoomOnTheSameWeekday)
{
    add_class(class_data(u"T9A"_s, teacher_id_, {{1, u"18:00"_s, u"19:30"_s, u"P101"_s}}));
    // Same teacher, room and hours as the running class, but on weekday 3, so a case can meet this
    // class without touching the other.
    ClassData finished =
        class_data(u"OLD"_s, teacher_id_, {{3, u"18:00"_s, u"19:30"_s, u"P101"_s}});
    finished.status = CLASS_FINISHED;
    add_class(finished);

    const Conflict &c = GetParam();
    const auto result = service_->create_class(
        class_data(u"NEW"_s, c.same_teacher ? teacher_id_ : other_teacher_id_, {c.slot},
                   c.class_room),
        admin_);
    if (c.message.isEmpty()) {
        EXPECT_TRUE(result.ok) << result.message.toStdString();
    } else {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        // A refused class is not stored, which leaves the two from above.
        EXPECT_EQ(classes_->count(), 2);
    }
}

// Both messages quote the stored class and its slot, not the hours asked for: a new slot from
// 19:00 to 20:00 is still answered with 18:00–19:30.
const QString TEACHER_CLASH = u"Trùng lịch: giáo viên Nguyễn Văn An đã dạy lớp T9A vào Thứ 2 "
                              u"18:00–19:30."_s;
const QString ROOM_CLASH = u"Trùng lịch: phòng P101 đã có lớp T9A vào Thứ 2 18:00–19:30."_s;

// Two slots clash when each starts before the other ends. 19:00–20:00 meets 18:00–19:30 because
// 19:00 is before 19:30; 19:30–21:00 merely touches it and passes, even with the same teacher and
// room. Room names match in either letter case, and a slot without a room, in a class without one,
// takes up no room.
INSTANTIATE_TEST_SUITE_P(
    Table, ClassConflictTest,
    ::testing::Values(
        Conflict{"TeacherOverlapsTheEnd",
                 true,
                 {1, u"19:00"_s, u"20:00"_s, u"P202"_s},
                 {},
                 TEACHER_CLASH},
        Conflict{"TeacherInsideTheSlot", true, {1, u"18:15"_s, u"19:00"_s, {}}, {}, TEACHER_CLASH},
        Conflict{
            "RoomOverlapsTheStart", false, {1, u"17:00"_s, u"18:30"_s, u"P101"_s}, {}, ROOM_CLASH},
        Conflict{
            "RoomInOtherLetterCase", false, {1, u"18:00"_s, u"19:30"_s, u"p101"_s}, {}, ROOM_CLASH},
        Conflict{"RoomFromTheClassWhenTheSlotHasNone",
                 false,
                 {1, u"19:00"_s, u"20:00"_s, {}},
                 u"P101"_s,
                 ROOM_CLASH},
        Conflict{"TouchingAfter", true, {1, u"19:30"_s, u"21:00"_s, u"P101"_s}, {}, {}},
        Conflict{"TouchingBefore", true, {1, u"16:30"_s, u"18:00"_s, u"P101"_s}, {}, {}},
        Conflict{"OtherWeekday", true, {2, u"18:00"_s, u"19:30"_s, u"P101"_s}, {}, {}},
        Conflict{"OtherTeacherOtherRoom", false, {1, u"18:00"_s, u"19:30"_s, u"P202"_s}, {}, {}},
        Conflict{"NoRoomAtAll", false, {1, u"18:00"_s, u"19:30"_s, {}}, {}, {}},
        Conflict{"FinishedClassIgnored", true, {3, u"18:00"_s, u"19:30"_s, u"P101"_s}, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Changing a class compares it with the other classes while leaving out its own stored state, both
// for the timetable and for the code.
TEST_F(ClassServiceTest, UpdateIgnoresTheClassItselfButNotTheOthers)
{
    const QString own =
        add_class(class_data(u"T9A"_s, teacher_id_, {{1, u"18:00"_s, u"19:30"_s, u"P101"_s}}));
    add_class(class_data(u"T9B"_s, other_teacher_id_, {{2, u"18:00"_s, u"19:30"_s, u"P202"_s}}));

    // Overlaps the stored slot of the same class, with the same teacher and room. If the class
    // were compared with itself, no class could keep its hours on an update.
    ClassData data = class_data(u"T9A"_s, teacher_id_, {{1, u"18:00"_s, u"20:00"_s, u"P101"_s}});
    data.name = u"Toán 9A nâng cao"_s;
    const auto result = service_->update_class(own, data, admin_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, u"Cập nhật lớp học thành công."_s);
    EXPECT_EQ(classes_->find_by_id(own)->text(u"name"_s), u"Toán 9A nâng cao"_s);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Cập nhật lớp Toán 9A nâng cao (T9A)"_s);

    // Tuesday 19:00–20:00 in P202 runs into the second class, which is there until 19:30. Its
    // teacher is someone else, so the room is what clashes.
    data.schedule.append({2, u"19:00"_s, u"20:00"_s, u"P202"_s});
    EXPECT_EQ(service_->update_class(own, data, admin_).message,
              u"Trùng lịch: phòng P202 đã có lớp T9B vào Thứ 3 18:00–19:30."_s);
    data.code = u"T9B"_s;
    // Takes the clashing slot away again, so that the code already in use is the one thing left to
    // refuse.
    data.schedule.removeLast();
    EXPECT_EQ(service_->update_class(own, data, admin_).message, u"Mã lớp đã tồn tại."_s);
}

// Two rules for updates: a teacher who has since been locked may stay on the class, although a new
// class could not be given that teacher, and the capacity may not drop below the number of
// students enrolled.
TEST_F(ClassServiceTest, UpdateKeepsALockedTeacherButRefusesFewerSeatsThanStudents)
{
    const QString id = add_class(class_data(u"T9A"_s, teacher_id_));
    users_->collection().update_many({{u"username"_s, u"an"_s}},
                                     {{u"$set"_s, store::Document{{u"is_active"_s, false}}}});
    ClassData data = class_data(u"T9A"_s, teacher_id_);
    // Accepted while the class is empty, and stored: the last check expects to find this 2 again.
    data.capacity = 2;
    EXPECT_TRUE(service_->update_class(id, data, admin_).ok);

    ASSERT_TRUE(service_->enroll_students(id, add_students(2), admin_).ok);
    // Two students are in by now, so 1 is too small; 2 would still do.
    data.capacity = 1;
    EXPECT_EQ(service_->update_class(id, data, admin_).message,
              u"Lớp đang có 2 học sinh, sĩ số tối đa không được nhỏ hơn."_s);
    EXPECT_EQ(classes_->find_by_id(id)->get(u"capacity"_s).as_int64(), 2);
}

// Two classes with the same students differ in one point, a lesson with attendance. Enrollments
// alone do not prevent deletion; they go with the class.
TEST_F(ClassServiceTest, DeleteIsRefusedOnceTheClassHasAttendance)
{
    const QString kept = add_class(class_data(u"T9A"_s));
    const QString gone = add_class(class_data(u"T9B"_s));
    const QStringList students = add_students(2);
    ASSERT_TRUE(service_->enroll_students(kept, students, admin_).ok);
    ASSERT_TRUE(service_->enroll_students(gone, students, admin_).ok);
    // A single student marked present is enough. The lesson is stored through its repository,
    // without the lesson service.
    models::LessonData lesson{kept,
                              QDate(2024, 4, 29),
                              u"18:00"_s,
                              u"19:30"_s,
                              teacher_id_,
                              {},
                              {{students[0], ATTENDANCE_PRESENT, {}}}};
    LessonRepository().insert(models::build_lesson_doc(center_, lesson, admin_.id));

    EXPECT_EQ(service_->delete_class(kept, admin_).message,
              u"Lớp đã có dữ liệu điểm danh, không thể xóa. Hãy chuyển sang trạng thái Đã kết "
              u"thúc."_s);
    EXPECT_TRUE(classes_->find_by_id(kept));

    const auto result = service_->delete_class(gone, admin_);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, u"Đã xóa lớp học."_s);
    EXPECT_FALSE(classes_->find_by_id(gone));
    // The enrollments of the deleted class are gone, while those of the same students in the other
    // class are untouched: deletion goes by class, not by student.
    EXPECT_EQ(enrollments_of(gone), 0);
    EXPECT_EQ(enrollments_of(kept), 2);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Xóa lớp Lớp T9B (T9B)"_s);
    // Deleting a second time is answered as not found instead of being reported as done again.
    EXPECT_EQ(service_->delete_class(gone, admin_).message, NOT_FOUND);
}

// A batch is first reduced to the students not yet in the class, and what remains must fit as a
// whole. With three seats and two taken, two new students make 4 and are refused together, while
// one new student makes 3 and is let in.
TEST_F(ClassServiceTest, EnrollmentSkipsTheEnrolledAndChecksTheWholeBatchAgainstCapacity)
{
    ClassData data = class_data(u"T9A"_s);
    data.capacity = 3;
    const QString id = add_class(data);
    const QStringList students = add_students(4);

    const auto first = service_->enroll_students(id, students.mid(0, 2), admin_);
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.message, u"Đã xếp 2 học sinh vào lớp T9A."_s);

    // Two new ones do not fit beside the two there: nothing is written.
    EXPECT_EQ(service_->enroll_students(id, students.mid(1, 3), admin_).message,
              u"Lớp đã đủ sĩ số (2/3)."_s);
    // Still two: the student for whom there was a seat was not enrolled on its own.
    EXPECT_EQ(enrollments_of(id), 2);

    // One new one fits; the one already there is skipped.
    const auto second = service_->enroll_students(id, {students[1], students[2]}, admin_);
    EXPECT_EQ(second.message, u"Đã xếp 1 học sinh vào lớp T9A."_s);
    EXPECT_EQ(enrollments_of(id, ENROLLMENT_ACTIVE), 3);
    // The class is full now, yet the answer is that the student is already in it. Nobody new is
    // left in the batch, so the capacity does not matter.
    EXPECT_EQ(service_->enroll_students(id, {students[0]}, admin_).message,
              u"Các học sinh đã chọn đều đã ở trong lớp T9A."_s);
    EXPECT_EQ(service_->enroll_students(id, {}, admin_).message, u"Chưa chọn học sinh."_s);

    const auto audits = audit_records();
    // The last record belongs to the enrollment that wrote something; the two refused calls after
    // it added none. Its list names the new student and leaves out the one who was skipped.
    EXPECT_EQ(audits.back().text(u"action"_s), u"Xếp 1 học sinh vào lớp T9A"_s);
    EXPECT_EQ(
        audits.back().get(u"data"_s).as_document().get(u"student_ids"_s).as_array().to_strings(),
        QStringList{students[2]});
}

// One unsuitable student spoils the batch, even beside one who could be enrolled.
TEST_F(ClassServiceTest, OnlyTheCentersActiveStudentsAreEnrolled)
{
    const QString id = add_class(class_data(u"T9A"_s));
    const QString here = add_student(u"Lê Chi"_s);
    struct Case
    {
        QString student;
        QString message;
    };
    // The entries are built from top to bottom, after the first student, so the one who left is
    // HS00003 and the paused one HS00004, as their messages say. The last id is well formed but
    // belongs to nobody, and a student of another center gets that same answer.
    const Case cases[] = {
        {add_student(u"Phạm Dũng"_s, STUDENT_ACTIVE, other_center_), u"Không tìm thấy học sinh."_s},
        {add_student(u"Võ Em"_s, STUDENT_LEFT),
         u"Chỉ xếp lớp được học sinh đang học: Võ Em (HS00003)."_s},
        {add_student(u"Đỗ Giang"_s, STUDENT_PAUSED),
         u"Chỉ xếp lớp được học sinh đang học: Đỗ Giang (HS00004)."_s},
        {u"64b7f0a1c2d3e4f5a6b7c8d9"_s, u"Không tìm thấy học sinh."_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(service_->enroll_students(id, {here, c.student}, admin_).message, c.message);
        // The suitable student of the pair was not enrolled either, and the next case starts with
        // an empty class again.
        EXPECT_EQ(enrollments_of(id), 0);
    }
}

// Leaving ends an enrollment without deleting it, and coming back opens that same document again.
// A second document for one student and class would make the count three.
TEST_F(ClassServiceTest, LeavingKeepsTheHistoryAndReturningReopensTheSameEnrollment)
{
    const QString id = add_class(class_data(u"T9A"_s));
    const QString chi = add_student(u"Lê Chi"_s);
    const QString dung = add_student(u"Phạm Dũng"_s);
    ASSERT_TRUE(service_->enroll_students(id, {chi, dung}, admin_).ok);

    const auto left = service_->remove_student(id, chi, admin_);
    EXPECT_TRUE(left.ok);
    EXPECT_EQ(left.message, u"Đã cho học sinh rời lớp."_s);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Cho học sinh Lê Chi rời lớp T9A"_s);
    // The student has been in one class, so the student id alone finds the right enrollment.
    const auto ended = enrollments_->find_one({{u"student_id"_s, models::to_object_id(chi)}});
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->text(u"status"_s), ENROLLMENT_LEFT);
    EXPECT_EQ(ended->get(u"left_at"_s).as_date()->to_qdate(), QDate(2024, 5, 1));

    const auto roster = service_->get_roster(id, admin_);
    ASSERT_EQ(roster.size(), 1u);
    EXPECT_EQ(roster[0].student.text(u"full_name"_s), u"Phạm Dũng"_s);
    EXPECT_EQ(roster[0].joined_at, QDate(2024, 5, 1));
    // Someone who has already left is no longer found in the class, so leaving twice is refused.
    EXPECT_EQ(service_->remove_student(id, chi, admin_).message, u"Không tìm thấy học sinh."_s);
    const auto enrollable = service_->find_enrollable_students(id, {}, admin_);
    // Those who can be enrolled are the ones not in the class at present: the student who left is
    // offered again, the one still there is not.
    ASSERT_EQ(enrollable.size(), 1u);
    EXPECT_EQ(id_text(enrollable[0].get(u"_id"_s)), chi);

    ASSERT_TRUE(service_->enroll_students(id, {chi}, admin_).ok);
    // Two documents in total and two active ones: nothing was added, and the ended one is active
    // again.
    EXPECT_EQ(enrollments_of(id), 2);
    EXPECT_EQ(enrollments_of(id, ENROLLMENT_ACTIVE), 2);
    const auto back = enrollments_->find_one({{u"student_id"_s, models::to_object_id(chi)}});
    // The day of leaving has to be cleared, or the active enrollment would still carry the end of
    // the earlier stay.
    EXPECT_TRUE(back->get(u"left_at"_s).is_null());
}

// The day of joining may lie in the past but not in the future. It applies to the whole batch, and
// without one the current day is taken.
TEST_F(ClassServiceTest, TheEnrollmentDayIsTodayOrAnEarlierDayChosen)
{
    const QString id = add_class(class_data(u"T9B"_s));
    const QString chi = add_student(u"Lê Chi"_s);
    const QString dung = add_student(u"Phạm Dũng"_s);
    const QString em = add_student(u"Võ Em"_s);
    const QDate today(2024, 5, 1); // the fixture's clock
    EXPECT_EQ(service_->enroll_students(id, {chi}, admin_, today.addDays(1)).message,
              u"Ngày vào lớp không hợp lệ."_s);
    // The refused day wrote no enrollment, so the same student can join in the next step.
    EXPECT_EQ(enrollments_of(id), 0);
    ASSERT_TRUE(service_->enroll_students(id, {chi, dung}, admin_, QDate(2024, 3, 4)).ok);
    ASSERT_TRUE(service_->enroll_students(id, {em}, admin_).ok);
    // Sorted by name here, so the test does not depend on the order of the roster.
    std::map<QString, QDate> joined;
    for (const auto &entry : service_->get_roster(id, admin_))
        joined[entry.student.text(u"full_name"_s)] = entry.joined_at;
    EXPECT_EQ(joined[u"Lê Chi"_s], QDate(2024, 3, 4));
    EXPECT_EQ(joined[u"Phạm Dũng"_s], QDate(2024, 3, 4));
    EXPECT_EQ(joined[u"Võ Em"_s], today);
}

// Moves the clock through a stay, a break and a return, and expects the first stay to survive in
// the one enrollment document.
TEST_F(ClassServiceTest, AReturningStudentStartsANewPeriodAndKeepsTheFirst)
{
    const QString id = add_class(class_data(u"T9A"_s));
    const QString chi = add_student(u"Lê Chi"_s);
    const auto on = [](const QDate &day) {
        // The day is captured by value because the clock keeps the function after this lambda has
        // returned; a reference would then point to an argument that is gone.
        clock::set_clock_for_tests([day] { return QDateTime(day, QTime(9, 0), Qt::UTC); });
    };
    on(QDate(2024, 3, 1));
    ASSERT_TRUE(service_->enroll_students(id, {chi}, admin_).ok);
    on(QDate(2024, 4, 1));
    ASSERT_TRUE(service_->remove_student(id, chi, admin_).ok);
    on(QDate(2024, 6, 1));
    ASSERT_TRUE(service_->enroll_students(id, {chi}, admin_).ok);

    const auto back = enrollments_->find_one({{u"student_id"_s, models::to_object_id(chi)}});
    // The first period is closed, from 1 March to 1 April, and the second has no end yet. The two
    // months between them belong to neither, so the stays must not be merged into one.
    EXPECT_EQ(models::enrollment_periods(*back),
              (QList<models::EnrollmentPeriod>{{QDate(2024, 3, 1), QDate(2024, 4, 1)},
                                               {QDate(2024, 6, 1), {}}}));
    const auto roster = service_->get_roster(id, admin_);
    ASSERT_EQ(roster.size(), 1u);
    // The roster shows the start of the current stay, not the first day ever.
    EXPECT_EQ(roster[0].joined_at, QDate(2024, 6, 1));
}

// Separate installations, each a process with its own client, released together.
class ClassRaceTest : public ClassServiceTest
{
protected:
    // Which process comes first varies from run to run, so a race is repeated to give different
    // timings a chance.
    static constexpr int ROUNDS = 10;
    // Starts one process for each command and returns one result for each. The processes act for
    // the administrator's account and use this test's database.
    std::vector<Result> together(const std::vector<QStringList> &commands) const
    {
        return run_together(TestServer::get().uri(database_name_), database_name_, center_,
                            admin_.id, commands);
    }
};

TEST_F(ClassRaceTest, TheLastSeatGoesToOneInstallationOnly)
{
    for (int round = 0; round < ROUNDS; ++round) {
        ClassData data = class_data(u"R%1"_s.arg(round));
        data.capacity = 7;
        // Each round gets a class of its own, so seats taken in one round do not count in the
        // next.
        const QString id = add_class(data);
        ASSERT_TRUE(service_->enroll_students(id, add_students(6), admin_).ok);
        const QStringList late = add_students(3);

        const auto results =
            together({{u"enroll"_s, id, late[0]}, {u"enroll"_s, id, late[1], late[2]}});
        const auto won =
            std::count_if(results.begin(), results.end(), [](const Result &r) { return r.ok; });
        EXPECT_EQ(won, 1) << "round " << round;
        for (const Result &result : results)
            if (!result.ok) {
                EXPECT_EQ(result.message, u"Lớp đã đủ sĩ số (7/7)."_s) << "round " << round;
            }
        // The loser's batch left nothing behind.
        EXPECT_EQ(enrollments_of(id), 7) << "round " << round;
    }
}

// The opposite of a contest: there is room for both, so neither may be turned away merely because
// the other wrote at the same moment.
TEST_F(ClassRaceTest, InstallationsThatBothFitAreBothEnrolled)
{
    ClassData data = class_data(u"R"_s);
    // Two rounds with two students each fill the four seats exactly, so in the second round there
    // is no seat to spare.
    data.capacity = 4;
    const QString id = add_class(data);
    for (int round = 0; round < 2; ++round) {
        const QStringList students = add_students(2);
        const auto results =
            together({{u"enroll"_s, id, students[0]}, {u"enroll"_s, id, students[1]}});
        for (const Result &result : results)
            EXPECT_TRUE(result.ok) << result.message.toStdString();
    }
    EXPECT_EQ(enrollments_of(id, ENROLLMENT_ACTIVE), 4);
}

// Each of the two classes would be accepted alone; together they overlap in one room from 19:00 to
// 19:30. A check that just looked before writing could let both through.
TEST_F(ClassRaceTest, OfTwoClashingClassesCreatedAtOnceOneIsRefused)
{
    for (int round = 0; round < ROUNDS; ++round) {
        // A new room for each round keeps the classes of earlier rounds out of the way, as they
        // use the same weekday and hours.
        const QString room = u"P%1"_s.arg(round);
        const auto results = together(
            {{u"create-class"_s, u"A%1"_s.arg(round), room, u"2"_s, u"18:00"_s, u"19:30"_s},
             {u"create-class"_s, u"B%1"_s.arg(round), room, u"2"_s, u"19:00"_s, u"20:00"_s}});
        const auto won =
            std::count_if(results.begin(), results.end(), [](const Result &r) { return r.ok; });
        EXPECT_EQ(won, 1) << "round " << round;
        for (const Result &result : results)
            if (!result.ok) {
                // The rest of the message names the class that won, which differs from round to
                // round, so the beginning is compared.
                EXPECT_TRUE(
                    result.message.startsWith(u"Trùng lịch: phòng %1 đã có lớp "_s.arg(room)))
                    << result.message.toStdString();
            }
        EXPECT_EQ(classes_->count({{u"room"_s, room}}), 1) << "round " << round;
    }
}

// Of the three names containing the search text, one student has left and one belongs to the other
// center, which leaves one. Letter case is ignored for accented letters as well: Ì finds ì.
TEST_F(ClassServiceTest, EnrollableStudentsAreSearchedWhateverTheLetterCase)
{
    const QString id = add_class(class_data(u"T9A"_s));
    add_student(u"Nguyễn Thị Bình"_s);
    add_student(u"Trần Văn Cường"_s);
    add_student(u"Lê Bình"_s, STUDENT_LEFT);
    add_student(u"Bình Ở Huế"_s, STUDENT_ACTIVE, other_center_);
    const auto found = service_->find_enrollable_students(id, u"BÌNH"_s, admin_);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text(u"full_name"_s), u"Nguyễn Thị Bình"_s);
    // The search covers student codes too. HS00002 is the second student added above, whose name
    // does not contain the earlier search text.
    EXPECT_EQ(service_->find_enrollable_students(id, u"hs00002"_s, admin_).size(), 1u);
}

// Guards the cost of the list as well as its content. Thirty rows with teacher names and head
// counts take three commands; a lookup for each row would show here at once.
TEST_F(ClassServiceTest, ListShowsTeacherNamesAndHeadCountsInThreeRoundTrips)
{
    for (int i = 0; i < 30; ++i) {
        // Odd numbers get the first teacher and even ones the second. Every third class, from C00
        // to C27, is finished, which makes ten.
        ClassData data = class_data(u"C%1"_s.arg(i, 2, 10, QLatin1Char('0')),
                                    i % 2 ? teacher_id_ : other_teacher_id_);
        data.status = i % 3 == 0 ? CLASS_FINISHED : CLASS_ACTIVE;
        add_class(data);
    }
    // Same subject but another center: it would turn the totals of 30 into 31 if the center were
    // ignored.
    add_class(class_data(u"HUE1"_s), other_center_);
    const QString first = id_text(classes_->find_one({{u"code"_s, u"C00"_s}})->get(u"_id"_s));
    ASSERT_TRUE(service_->enroll_students(first, add_students(3), admin_).ok);

    // Reset right before the call, so the commands that stored the classes and students are not
    // counted.
    store::CommandCounter::reset();
    const ClassPage page = service_->list_classes({}, admin_);
    EXPECT_EQ(store::CommandCounter::count(), 3u);
    EXPECT_EQ(page.total, 30);
    ASSERT_EQ(page.rows.size(), 30u);
    EXPECT_EQ(page.rows[0].klass.text(u"code"_s), u"C00"_s);
    EXPECT_EQ(page.rows[0].teacher_name, u"Trần Bình"_s);
    EXPECT_EQ(page.rows[0].enrolled, 3);
    EXPECT_EQ(page.rows[1].teacher_name, u"Nguyễn Văn An"_s);
    EXPECT_EQ(page.rows[1].enrolled, 0);

    // The ten finished classes; the administrator's list above had them among its thirty.
    EXPECT_EQ(
        service_->list_classes({.search = {}, .status = CLASS_FINISHED, .page = 1}, admin_).total,
        10);
    // Finds C00 to C09, in either letter case. The search for toán below matches by subject, since
    // neither the codes nor the names contain it.
    EXPECT_EQ(service_->list_classes({.search = u"c0"_s, .status = {}, .page = 1}, admin_).total,
              10);
    EXPECT_EQ(service_->list_classes({.search = u"toán"_s, .status = {}, .page = 1}, admin_).total,
              30);
}

// Stored enrollments whose student id names nobody must not fill seats the roster does not show.
TEST_F(ClassServiceTest, HeadCountsAgreeWithTheRosterWhateverIsStored)
{
    const QString id = add_class(class_data(u"C1"_s));
    ASSERT_TRUE(service_->enroll_students(id, add_students(2), admin_).ok);
    const auto class_id = models::to_object_id(id);
    // A text that is no id, a null, an array and a number. The enrollments are active and in the
    // right class and center, so the student id is the one reason to leave them out.
    for (const store::Value &student : {store::Value(u"not-an-id"_s), store::Value(),
                                        store::Value(store::Array{}), store::Value(7)})
        enrollments_->insert({{u"center_id"_s, models::to_object_id(center_)},
                              {u"class_id"_s, *class_id},
                              {u"student_id"_s, student},
                              {u"status"_s, ENROLLMENT_ACTIVE}});

    const std::size_t shown = service_->get_roster(id, admin_).size();
    EXPECT_EQ(shown, 2u);
    const ClassPage page = service_->list_classes({}, admin_);
    ASSERT_EQ(page.rows.size(), 1u);
    // Two, not six: a head count taken over the active enrollments alone would include the four
    // stored here.
    EXPECT_EQ(page.rows[0].enrolled, static_cast<std::int64_t>(shown));
}

// Who may do what, on a class taught by An and one taught by Bình.
struct AccessCase
{
    const char *name;
    // Empty stands for an actor without any role.
    std::optional<UserRole> role;
    QStringList permissions;
    // Whose account acts: a new one in the main center, the teacher who already has the first
    // class, or a new one in a center of its own.
    enum Who { new_account, an, other_centers_account } who;
    int listed;      // classes in the list
    bool sees_own;   // An's class
    bool sees_other; // Bình's class
    // Also the answer expected from enrolling, removing a student and deleting, which are tried
    // when the update is refused.
    QString change;  // update's answer on An's class; empty: accepted
};

class ClassAccessTest : public ClassServiceTest, public ::testing::WithParamInterface<AccessCase>
{
protected:
    // Stores a new user, and for the outsider a new center, each time it is called. The test
    // therefore calls it once and keeps the result.
    Actor actor() const
    {
        const AccessCase &c = GetParam();
        if (!c.role)
            return {};
        // The existing account has to be used here, because the right to see the class hangs on
        // the teacher id stored in it.
        if (c.who == AccessCase::an)
            return {teacher_id_, u"An"_s, c.role, center_};
        const QString center = c.who == AccessCase::other_centers_account
                                   ? insert_center(u"Khác"_s, u"KHAC"_s)
                                   : center_;
        return {insert_user(u"nguoi.dung"_s, *c.role, center), u"Người dùng"_s, c.role, center,
                c.permissions};
    }
};

// Asks for both classes first, then tries to change the first one. An actor who is refused the
// update must be refused the other changes with the same message and leave nothing behind.
TEST_P(ClassAccessTest, IsCheckedInTheService)
{
    const QString own = add_class(class_data(u"AN1"_s, teacher_id_));
    const QString other = add_class(class_data(u"BINH1"_s, other_teacher_id_));
    const QString student = add_student(u"Lê Chi"_s);
    const AccessCase &c = GetParam();
    const Actor who = actor();

    EXPECT_EQ(service_->list_classes({}, who).total, c.listed);
    EXPECT_EQ(service_->get_class(own, who).has_value(), c.sees_own);
    EXPECT_EQ(service_->get_class(other, who).has_value(), c.sees_other);

    // Sends what is stored already, so for those who are allowed to change the class no other rule
    // can get in the way.
    const auto updated = service_->update_class(own, class_data(u"AN1"_s, teacher_id_), who);
    EXPECT_EQ(updated.ok, c.change.isEmpty()) << updated.message.toStdString();
    if (!c.change.isEmpty()) {
        EXPECT_EQ(updated.message, c.change);
        EXPECT_EQ(service_->enroll_students(own, {student}, who).message, c.change);
        // The student was not enrolled, yet the expected answer is about access or the class and
        // not about the student: the actor is checked before the enrollment is looked at.
        EXPECT_EQ(service_->remove_student(own, student, who).message, c.change);
        EXPECT_EQ(service_->delete_class(own, who).message, c.change);
        EXPECT_TRUE(service_->find_enrollable_students(own, {}, who).empty());
        EXPECT_EQ(enrollments_of(own), 0);
        // Another center's administrator creates classes in that center only.
        if (c.who != AccessCase::other_centers_account) {
            EXPECT_FALSE(service_->create_class(class_data(u"X"_s), who).ok);
            // Both classes are still there, which also shows that the refused deletion removed
            // nothing.
            EXPECT_EQ(classes_->count(), 2);
        }
        EXPECT_TRUE(audit_records().empty());
    }
}

const QString NOT_ALLOWED = u"Bạn không có quyền quản lý lớp học."_s;

// Seeing and changing are separate rights: a teacher sees the class taught but may not change it.
// Staff need the classes permission; another one does not help. The super administrator sees no
// classes here. An administrator of another center holds the right role, so the answer is that the
// class is not found instead of a lack of rights.
INSTANTIATE_TEST_SUITE_P(
    Table, ClassAccessTest,
    ::testing::Values(
        AccessCase{
            "CenterAdmin", UserRole::CENTER_ADMIN, {}, AccessCase::new_account, 2, true, true, {}},
        AccessCase{"StaffWithClasses",
                   UserRole::STAFF,
                   {u"classes"_s},
                   AccessCase::new_account,
                   2,
                   true,
                   true,
                   {}},
        AccessCase{"StaffWithoutClasses",
                   UserRole::STAFF,
                   {u"students"_s},
                   AccessCase::new_account,
                   0,
                   false,
                   false,
                   NOT_ALLOWED},
        AccessCase{"TeacherOfTheClass",
                   UserRole::TEACHER,
                   {},
                   AccessCase::an,
                   1,
                   true,
                   false,
                   NOT_ALLOWED},
        AccessCase{"OtherTeacher",
                   UserRole::TEACHER,
                   {},
                   AccessCase::new_account,
                   0,
                   false,
                   false,
                   NOT_ALLOWED},
        AccessCase{"Accountant",
                   UserRole::ACCOUNTANT,
                   {},
                   AccessCase::new_account,
                   0,
                   false,
                   false,
                   NOT_ALLOWED},
        AccessCase{"SuperAdmin",
                   UserRole::SUPER_ADMIN,
                   {},
                   AccessCase::new_account,
                   0,
                   false,
                   false,
                   NOT_ALLOWED},
        AccessCase{"OtherCentersAdmin",
                   UserRole::CENTER_ADMIN,
                   {},
                   AccessCase::other_centers_account,
                   0,
                   false,
                   false,
                   NOT_FOUND},
        AccessCase{
            "Nobody", std::nullopt, {}, AccessCase::new_account, 0, false, false, NOT_ALLOWED}),
    [](const auto &info) { return std::string(info.param.name); });

// The same empty query gives different lists: for a teacher it hides finished classes, for the
// administrator it does not. Naming the status brings the teacher's finished ones back.
TEST_F(ClassServiceTest, ATeachersListLeavesFinishedCoursesOutUnlessAsked)
{
    ClassData old = class_data(u"CU5A"_s, teacher_id_);
    old.status = CLASS_FINISHED;
    add_class(old);
    add_class(class_data(u"TOAN6A"_s, teacher_id_));
    // Returns the codes in the order of the list, so the comparisons below check the order as
    // well.
    const auto codes = [&](const ClassQuery &query, const Actor &who) {
        QStringList list;
        for (const ClassRow &row : service_->list_classes(query, who).rows)
            list << row.klass.text(u"code"_s);
        return list;
    };
    EXPECT_EQ(codes({}, teacher_actor(teacher_id_)), QStringList{u"TOAN6A"_s});
    EXPECT_EQ(codes({{}, CLASS_FINISHED, 1}, teacher_actor(teacher_id_)), QStringList{u"CU5A"_s});
    // The center's staff see every class.
    EXPECT_EQ(codes({}, admin_), (QStringList{u"CU5A"_s, u"TOAN6A"_s}));
}

// Each of the three users added here fails in one respect, being locked, in another center or not
// a teacher, so the two teachers of the fixture remain.
TEST_F(ClassServiceTest, TeacherChoiceListsTheCentersActiveTeachersByName)
{
    insert_user(u"locked"_s, UserRole::TEACHER, center_, u"Đã Khóa"_s);
    users_->collection().update_many({{u"username"_s, u"locked"_s}},
                                     {{u"$set"_s, store::Document{{u"is_active"_s, false}}}});
    insert_user(u"hue"_s, UserRole::TEACHER, other_center_, u"Ở Huế"_s);
    insert_user(u"kt"_s, UserRole::ACCOUNTANT, center_, u"Kế Toán"_s);
    QStringList names;
    for (const store::Document &teacher : service_->get_teachers(admin_))
        names << teacher.text(u"full_name"_s);
    EXPECT_EQ(names, (QStringList{u"Nguyễn Văn An"_s, u"Trần Bình"_s}));
    // A teacher, who may not manage classes, gets an empty list instead of the names of
    // colleagues.
    EXPECT_TRUE(service_->get_teachers(teacher_actor(teacher_id_)).empty());
}

} // namespace
} // namespace vantora::testing

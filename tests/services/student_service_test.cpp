/*
 * Runs the student service against a live test store and checks what it answers, what it stores
 * and what it records in the audit trail. The fixture makes two centers and one administrator, and
 * its helpers put classes, enrollments and lessons in through the repositories, so that only the
 * student operations pass through the service. After each call the tests read the documents back
 * by repository, or count the store commands spent. The clock is shared state: several tests swap
 * in a function that acts as a second installation at a chosen moment, and the teardown puts the
 * fixed one back. Import tests write CSV bytes to a temporary folder, and the export test reads
 * the workbook back and feeds it to the import again.
 */
#include "service_fixture.h"

#include "config/database.h"
#include "models/base.h"
#include "models/class.h"
#include "models/enrollment.h"
#include "models/lesson.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "services/student_import.h"
#include "services/student_service.h"
#include "store/client.h"
#include "store/command_counter.h"
#include "store/database_error.h"
#include "utils/clock.h"
#include "utils/id_text.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using models::StudentData;

// The one answer for a student who does not exist, belongs to another center, is outside a
// teacher's classes, or is asked for by a malformed id. Tests compare the exact text, so these
// cases cannot be told apart by the caller.
const QString NOT_FOUND = u"Không tìm thấy học sinh."_s;
const QString NO_RIGHT = u"Bạn không có quyền quản lý học sinh."_s;
// Expected days are computed from this constant while the service reads the clock, so the two must
// name the same day. A student created without an enrolment day is expected to have 1 May 2024
// stored, and 2 May 2024 is already refused as a future day.
const QDate TODAY(2024, 5, 1); // the fixture's pinned clock

// The smallest student the service accepts. Everything but the name keeps its default; the layout
// test shows such input stored as active and enrolled on TODAY.
StudentData named(const QString &name)
{
    StudentData data;
    data.full_name = name;
    return data;
}

// Common ground for the student tests. The service and repositories are optionals so that SetUp
// can build them after the base fixture is ready, and so that the test that forks can destroy them
// and build them again around its children.
class StudentServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        center_ = insert_center(u"Trung tâm A"_s, u"TTA"_s);
        other_center_ = insert_center(u"Trung tâm B"_s, u"TTB"_s);
        admin_id_ = insert_user(u"admin.a"_s, UserRole::CENTER_ADMIN, center_);
        admin_ = center_admin_actor(admin_id_, center_);
        // Built only after the base set-up and the inserts above. The repositories look at the
        // same database as the service, which lets a test check stored documents without trusting
        // what the service returns.
        service_.emplace();
        students_.emplace();
        classes_.emplace();
        enrollments_.emplace();
        lessons_.emplace();
    }
    void TearDown() override
    {
        // Some tests install a clock that captures their local variables by reference. Those are
        // gone once the test body returns, so the fixed clock has to be back before anything in
        // the base teardown or the next test asks for the time.
        clock::set_clock_for_tests(&ServiceTest::fixed_now);
        ServiceTest::TearDown();
    }

    // Creates as the administrator of the first center and returns the new id. It uses EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value; after a refusal
    // the test goes on with an empty id.
    QString create(const StudentData &data)
    {
        const auto result = service_->create_student(data, admin_);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return result.value.value_or(QString());
    }
    QString create(const QString &name) { return create(named(name)); }
    // Gives an empty document when the id is not found, so a comparison fails with a readable
    // difference instead of an empty optional being dereferenced.
    store::Document stored(const QString &id) const
    {
        return students_->find_by_id(id).value_or(store::Document{});
    }
    // Goes straight to the repository, so no class rules or audit records come into play. An empty
    // center means the first center, and the name is derived from the code.
    QString add_class(const QString &code, const QString &teacher_id = {},
                      const QString &center = {})
    {
        models::ClassData data;
        data.code = code;
        data.name = u"Lớp "_s + code;
        data.teacher_id = teacher_id;
        return classes_->insert(models::build_class_doc(center.isEmpty() ? center_ : center, data));
    }
    // The joining day is 30 days before TODAY, 1 April 2024, so an enrollment that ends on TODAY
    // has a leaving day different from its joining day. The enrollment is put in the first center.
    QString enroll(const QString &class_id, const QString &student_id)
    {
        return enrollments_->insert(
            models::build_enrollment_doc(center_, class_id, student_id, TODAY.addDays(-30)));
    }
    // Stores one lesson holding a single attendance mark. Five calls therefore make five lessons,
    // which is how the attendance totals in the details test are built up.
    void mark(const QString &class_id, const QDate &day, const QString &student_id,
              const QString &status)
    {
        models::LessonData data{
            class_id, day, u"18:00"_s, u"19:30"_s, {}, {}, {{student_id, status, {}}}};
        lessons_->insert(models::build_lesson_doc(center_, data, admin_id_));
    }
    // Inserts a staff user and returns the matching actor. The counter goes up before it is used,
    // giving staff.1, staff.2 and so on, so two staff members in one test get different user
    // names. The same permissions go into the stored user and the actor.
    Actor staff(const QStringList &permissions)
    {
        const QString id = insert_user(u"staff.%1"_s.arg(++users_made_), UserRole::STAFF, center_,
                                       u"Nhân Viên"_s, {}, permissions);
        return {id, u"Nhân Viên"_s, UserRole::STAFF, center_, permissions};
    }
    // Unlike staff(), this inserts nothing: the caller passes the id of a user already stored, the
    // same id that add_class() takes as the teacher of a class.
    Actor teacher(const QString &id) { return {id, u"Giáo Viên"_s, UserRole::TEACHER, center_}; }

    QString center_;
    QString other_center_;
    QString admin_id_;
    Actor admin_;
    int users_made_ = 0;
    std::optional<StudentService> service_;
    std::optional<StudentRepository> students_;
    std::optional<ClassRepository> classes_;
    std::optional<EnrollmentRepository> enrollments_;
    std::optional<LessonRepository> lessons_;
};

// Codes count up separately in each center: the second student of the first center gets HS00002,
// while the first student of the other center starts again at HS00001.
TEST_F(StudentServiceTest, StoresTheLayoutWithSequentialCodesPerCenter)
{
    StudentData data;
    data.full_name = u"  Nguyễn Thị Bình  "_s;
    data.date_of_birth = QDate(2012, 3, 5);
    data.gender = u"female"_s;
    data.phone = u"0912 345 678"_s;
    data.email = u"binh@example.com"_s;
    data.school = u"THCS Láng Hạ"_s;
    data.grade = u"7"_s;
    data.address = u"12 Chùa Láng"_s;
    data.parent_name = u"Nguyễn Văn An"_s;
    data.parent_phone = u"0987654321"_s;
    data.parent_email = u"an.nguyen@example.com"_s;
    data.note = u"Học thêm Toán"_s;

    const auto result = service_->create_student(data, admin_);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.message, u"Thêm học sinh thành công."_s);
    const store::Document student = stored(*result.value);
    // The vectors are compared in order, so a field that is added, dropped or moved fails here.
    // The field left_at is part of the layout from the start and holds null until the student
    // leaves.
    EXPECT_EQ(student.keys(),
              (std::vector<QString>{u"_id"_s,          u"created_at"_s,    u"updated_at"_s,
                                    u"center_id"_s,    u"code"_s,          u"full_name"_s,
                                    u"sort_name"_s,    u"date_of_birth"_s, u"gender"_s,
                                    u"phone"_s,        u"email"_s,         u"school"_s,
                                    u"grade"_s,        u"address"_s,       u"parent_name"_s,
                                    u"parent_phone"_s, u"parent_email"_s,  u"note"_s,
                                    u"status"_s,       u"enrolled_at"_s,   u"left_at"_s}));
    EXPECT_EQ(student.text(u"code"_s), u"HS00001"_s);
    EXPECT_EQ(student.text(u"full_name"_s), u"Nguyễn Thị Bình"_s);
    EXPECT_EQ(student.get(u"date_of_birth"_s).as_date(), store::Date(QDate(2012, 3, 5)));
    EXPECT_EQ(student.text(u"status"_s), u"active"_s);
    EXPECT_EQ(student.get(u"enrolled_at"_s).as_date(), store::Date(TODAY));
    EXPECT_TRUE(student.get(u"left_at"_s).is_null());

    EXPECT_EQ(stored(create(u"Trần Minh"_s)).text(u"code"_s), u"HS00002"_s);
    const Actor other_admin = center_admin_actor(
        insert_user(u"admin.b"_s, UserRole::CENTER_ADMIN, other_center_), other_center_);
    const auto other = service_->create_student(named(u"Lê Hoa"_s), other_admin);
    EXPECT_EQ(stored(*other.value).text(u"code"_s), u"HS00001"_s);

    const auto audits = audit_records();
    // One record for each of the three creations, the other center's included, with the oldest
    // first. The name in the record is the trimmed one, although the input had spaces around it.
    ASSERT_EQ(audits.size(), 3u);
    EXPECT_EQ(audits[0].text(u"action"_s), u"Thêm học sinh Nguyễn Thị Bình (HS00001)"_s);
    EXPECT_EQ(audits[0].text(u"module"_s), u"students"_s);
    EXPECT_EQ(id_text(audits[0].get(u"center_id"_s)), center_);
}

// One row of bad input and the exact message it must produce. The name becomes the suffix of the
// test's name, so it may hold only letters, digits and underscores and must be unique within the
// suite.
struct Refusal
{
    const char *name;
    StudentData data;
    QString message;
};

class StudentRefusalTest : public StudentServiceTest, public ::testing::WithParamInterface<Refusal>
{
};

// Create and update get the same bad data and must give the same message, which keeps the two
// paths on one set of rules. The count, the document and the number of audit records taken
// beforehand show that a refusal leaves no trace.
TEST_P(StudentRefusalTest, RefusesCreateAndUpdateWritingNothing)
{
    const QString existing = create(u"Có Sẵn"_s);
    const store::Document before = stored(existing);
    const std::size_t audits = audit_records().size();

    const auto created = service_->create_student(GetParam().data, admin_);
    EXPECT_FALSE(created.ok);
    EXPECT_EQ(created.message, GetParam().message);
    const Result updated = service_->update_student(existing, GetParam().data, admin_);
    EXPECT_FALSE(updated.ok);
    EXPECT_EQ(updated.message, GetParam().message);

    EXPECT_EQ(students_->count(), 1);
    EXPECT_EQ(stored(existing), before);
    EXPECT_EQ(audit_records().size(), audits);
}

// Applies one change to a valid student. The parameter is a plain function pointer, so only
// lambdas without captures can be passed; they can still use TODAY because it lives at namespace
// scope.
StudentData with(void (*change)(StudentData &))
{
    StudentData data = named(u"Hợp Lệ"_s);
    change(data);
    return data;
}

// Each row breaks a single rule in otherwise valid data, so the message shows which check refused
// it. The blank name is three spaces, which only fails if the text is trimmed before the test for
// emptiness. The two date rows sit right on the boundary, one day after TODAY.
INSTANTIATE_TEST_SUITE_P(
    Rules, StudentRefusalTest,
    ::testing::Values(
        Refusal{"EmptyName", named(u"   "_s), u"Họ tên học sinh không được để trống."_s},
        Refusal{"BadPhone", with([](StudentData &d) { d.phone = u"12345"_s; }),
                u"Số điện thoại không hợp lệ."_s},
        Refusal{"BadParentPhone", with([](StudentData &d) { d.parent_phone = u"09ab"_s; }),
                u"Số điện thoại phụ huynh không hợp lệ."_s},
        Refusal{"BadEmail", with([](StudentData &d) { d.email = u"không@"_s; }),
                u"Email không hợp lệ."_s},
        Refusal{"BadParentEmail", with([](StudentData &d) { d.parent_email = u"ph@"_s; }),
                u"Email phụ huynh không hợp lệ."_s},
        Refusal{"BadGender", with([](StudentData &d) { d.gender = u"other"_s; }),
                u"Giới tính không hợp lệ."_s},
        Refusal{"BadStatus", with([](StudentData &d) { d.status = u"gone"_s; }),
                u"Trạng thái học sinh không hợp lệ."_s},
        Refusal{"EnrolledAfterToday",
                with([](StudentData &d) { d.enrolled_at = TODAY.addDays(1); }),
                u"Ngày nhập học không hợp lệ."_s},
        Refusal{"BornTomorrow", with([](StudentData &d) { d.date_of_birth = TODAY.addDays(1); }),
                u"Ngày sinh không hợp lệ."_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StudentServiceTest, AccessByRoleAndPermission)
{
    const QString teacher_id = insert_user(u"gv.a"_s, UserRole::TEACHER, center_);
    const QString accountant_id = insert_user(u"kt.a"_s, UserRole::ACCOUNTANT, center_);
    const QString root = insert_super_admin();
    const QString mine = create(u"Học Sinh A"_s);
    // This enrollment is what lets the teacher row below see the student. Without it the teacher
    // would get an empty list and a not-found answer.
    enroll(add_class(u"A1"_s, teacher_id), mine);

    // The two flags are separate because a teacher may look at the students of their classes but
    // not change them. In the table, whoever manages also sees.
    struct Case
    {
        const char *who;
        Actor actor;
        bool manages;
        bool sees;
    };
    // The pairs worth noting: two staff members differ only in their permission, and the system
    // administrator is refused both ways, so a higher role does not open a center's students. The
    // empty actor stands for a call with nobody signed in.
    const Case cases[] = {
        {"center admin", admin_, true, true},
        {"staff with the key", staff({u"students"_s}), true, true},
        {"staff without the key", staff({u"files"_s}), false, false},
        {"teacher of the class", teacher(teacher_id), false, true},
        {"accountant", {accountant_id, u"Kế Toán"_s, UserRole::ACCOUNTANT, center_}, false, false},
        {"system administrator", super_actor(root), false, false},
        {"nobody", {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        const auto created = service_->create_student(named(u"Mới"_s), c.actor);
        EXPECT_EQ(created.ok, c.manages);
        const Result updated = service_->update_student(mine, named(u"Học Sinh A"_s), c.actor);
        EXPECT_EQ(updated.ok, c.manages);
        // Paused and then active again, so a permitted actor leaves the student in the same state
        // for the next row.
        EXPECT_EQ(service_->change_status(mine, u"paused"_s, c.actor).ok, c.manages);
        EXPECT_EQ(service_->change_status(mine, u"active"_s, c.actor).ok, c.manages);
        // Deletion is tried only where it must be refused. A permitted deletion would succeed, as
        // this student has no attendance, and the rows that follow would have nobody to work on.
        if (!c.manages) {
            EXPECT_EQ(created.message, NO_RIGHT);
            EXPECT_EQ(updated.message, NO_RIGHT);
            EXPECT_EQ(service_->delete_student(mine, c.actor).message, NO_RIGHT);
        }
        EXPECT_EQ(service_->get_student(mine, c.actor).ok, c.sees);
        // Permitted actors add one more student per round, so the total grows through the loop.
        // Only whether anything is visible matters here, not how much.
        EXPECT_EQ(service_->list_students({}, 1, c.actor).total > 0, c.sees);
    }
}

// The first center's administrator has full rights, yet only within that center. Each operation on
// the other center's student answers as if the id did not exist, and the malformed id gets the
// same answer. The final comparison shows that none of the refused calls altered the document.
TEST_F(StudentServiceTest, AnotherCentersStudentIsNotFound)
{
    const Actor other_admin = center_admin_actor(
        insert_user(u"admin.b"_s, UserRole::CENTER_ADMIN, other_center_), other_center_);
    const QString theirs = *service_->create_student(named(u"Của B"_s), other_admin).value;
    const store::Document before = stored(theirs);

    EXPECT_EQ(service_->update_student(theirs, named(u"Đổi"_s), admin_).message, NOT_FOUND);
    EXPECT_EQ(service_->change_status(theirs, u"left"_s, admin_).message, NOT_FOUND);
    EXPECT_EQ(service_->delete_student(theirs, admin_).message, NOT_FOUND);
    EXPECT_EQ(service_->get_student(theirs, admin_).message, NOT_FOUND);
    EXPECT_EQ(service_->delete_student(u"not-an-id"_s, admin_).message, NOT_FOUND);
    EXPECT_EQ(service_->list_students({}, 1, admin_).total, 0);
    EXPECT_EQ(stored(theirs), before);
}

// An is in A1, B2 and C3, Bình in B2, Chi in C3 and Dũng in no class. The teacher of A1 and B2
// therefore sees two of the four students, and An's class column leaves out C3, which a colleague
// teaches. Asking for Chi by id must be refused as well, not merely hidden from the list.
TEST_F(StudentServiceTest, TeacherSeesOnlyTheStudentsOfTheirClasses)
{
    const QString teacher_id = insert_user(u"gv.a"_s, UserRole::TEACHER, center_);
    const QString colleague = insert_user(u"gv.b"_s, UserRole::TEACHER, center_);
    const QString own_a = add_class(u"A1"_s, teacher_id);
    const QString own_b = add_class(u"B2"_s, teacher_id);
    const QString theirs = add_class(u"C3"_s, colleague);
    const QString both = create(u"An"_s);
    const QString one = create(u"Bình"_s);
    const QString elsewhere = create(u"Chi"_s);
    create(u"Dũng"_s); // in no class
    enroll(own_a, both);
    enroll(own_b, both);
    enroll(theirs, both);
    enroll(own_b, one);
    enroll(theirs, elsewhere);

    const StudentPage page = service_->list_students({}, 1, teacher(teacher_id));
    ASSERT_EQ(page.total, 2);
    EXPECT_EQ(page.rows[0].text(u"full_name"_s), u"An"_s);
    EXPECT_EQ(page.rows[0].text(u"_classes"_s), u"A1, B2"_s); // only the classes they teach
    EXPECT_EQ(page.rows[1].text(u"full_name"_s), u"Bình"_s);
    EXPECT_EQ(service_->get_student(elsewhere, teacher(teacher_id)).message, NOT_FOUND);
    EXPECT_TRUE(service_->get_student(one, teacher(teacher_id)).ok);

    // The center's view shows every active class of a student.
    const StudentPage all = service_->list_students({}, 1, admin_);
    EXPECT_EQ(all.total, 4);
    EXPECT_EQ(all.rows[0].text(u"_classes"_s), u"A1, B2, C3"_s);
}

// A student's status and enrollments move together: leaving stamps the day on the student and on
// the active enrollment. Returning to active clears the student's own leaving day.
TEST_F(StudentServiceTest, LeavingEndsActiveEnrollmentsAndComingBackClearsTheDay)
{
    const QString id = create(u"Đào Lan"_s);
    const QString a1 = add_class(u"A1"_s);
    const QString enrollment = enroll(a1, id);

    const Result left = service_->change_status(id, u"left"_s, admin_);
    ASSERT_TRUE(left.ok);
    EXPECT_EQ(left.message, u"Cập nhật học sinh thành công."_s);
    EXPECT_EQ(stored(id).get(u"left_at"_s).as_date(), store::Date(TODAY));
    const store::Document ended = *enrollments_->find_by_id(enrollment);
    EXPECT_EQ(ended.text(u"status"_s), u"left"_s);
    EXPECT_EQ(ended.get(u"left_at"_s).as_date(), store::Date(TODAY));

    // Leaving again changes no date.
    clock::set_clock_for_tests([] { return QDateTime(TODAY.addDays(3), QTime(9, 0), Qt::UTC); });
    ASSERT_TRUE(service_->change_status(id, u"left"_s, admin_).ok);
    EXPECT_EQ(stored(id).get(u"left_at"_s).as_date(), store::Date(TODAY));

    // Starting from the stored document carries the other fields through the update unchanged, so
    // the status is the only difference. The return goes through update_student while the leaving
    // went through change_status, so both paths have to handle left_at.
    StudentData back = models::student_data(stored(id));
    back.status = u"active"_s;
    ASSERT_TRUE(service_->update_student(id, back, admin_).ok);
    EXPECT_TRUE(stored(id).get(u"left_at"_s).is_null());
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Cập nhật học sinh Đào Lan (HS00001)"_s);
}

// Any mark in a lesson blocks deletion, even an absence, as used here. Without marks the student
// goes together with their enrollments, so of the two enrollments only the one of the student who
// was kept is left.
TEST_F(StudentServiceTest, DeletesWithEnrollmentsUnlessMarkedInALesson)
{
    const QString a1 = add_class(u"A1"_s);
    const QString kept = create(u"Đã Học"_s);
    const QString removed = create(u"Chưa Học"_s);
    enroll(a1, kept);
    enroll(a1, removed);
    mark(a1, TODAY, kept, u"absent"_s);

    const Result refused = service_->delete_student(kept, admin_);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u"Học sinh đã có dữ liệu điểm danh, không thể xóa. Hãy chuyển "
                               u"sang trạng thái Đã nghỉ."_s);
    EXPECT_TRUE(students_->find_by_id(kept));

    const Result deleted = service_->delete_student(removed, admin_);
    ASSERT_TRUE(deleted.ok);
    EXPECT_EQ(deleted.message, u"Đã xóa học sinh."_s);
    EXPECT_FALSE(students_->find_by_id(removed));
    EXPECT_EQ(enrollments_->count(), 1);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Xóa học sinh Chưa Học (HS00002)"_s);
}

// The classes come back ordered by code, A1 before B2, although B2 was created and joined first.
// Of the five marks, the two present and the one late count as attended, giving 3 of 5; excused
// and absent count only towards the total.
TEST_F(StudentServiceTest, DetailsShowClassesAndAttendance)
{
    const QString id = create(u"Chuyên Cần"_s);
    const QString b2 = add_class(u"B2"_s);
    const QString a1 = add_class(u"A1"_s);
    enroll(b2, id);
    enroll(a1, id);
    const QString statuses[] = {u"present"_s, u"present"_s, u"late"_s, u"excused"_s, u"absent"_s};
    for (int i = 0; i < 5; ++i)
        mark(a1, TODAY.addDays(-i), id, statuses[i]);

    const auto details = service_->get_student(id, admin_);
    ASSERT_TRUE(details.ok);
    ASSERT_EQ(details.value->classes.size(), 2u);
    EXPECT_EQ(details.value->classes[0].text(u"code"_s), u"A1"_s);
    EXPECT_EQ(details.value->attended, 3);
    EXPECT_EQ(details.value->marked, 5);
}

// A row of the search table. The status comes last and has a default, so rows that test only the
// text can leave it out, which means no filter by status.
struct SearchCase
{
    const char *name;
    QString search;
    QStringList found; // in the list's order
    QString status = {};
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when it prints the
// parameter. It has to stay in the same namespace as SearchCase.
void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

class StudentSearchTest : public StudentServiceTest,
                          public ::testing::WithParamInterface<SearchCase>
{
};

// The four students are created in a fixed order and so get HS00001 to HS00004, which the search
// by code relies on. Their phone numbers are stored with spaces or dots on purpose, so that
// searches by bare digits have something to see through.
TEST_P(StudentSearchTest, FindsWhatStaffTypeOnTheServer)
{
    StudentData binh = named(u"Nguyễn Thị Bình"_s);
    binh.parent_phone = u"0911 222 333"_s;
    create(binh);
    StudentData duc = named(u"Lê (A+) Đức"_s);
    duc.phone = u"0988.777.666"_s;
    create(duc);
    create(u"Trần Văn Cường"_s);
    create(u"Phạm Bính"_s);

    QStringList names;
    // Reset right before the call, so the commands spent on creating the students are not counted.
    // The limit covers the matching, the total and the class names together, and holds for each
    // search in the table.
    store::CommandCounter::reset();
    const StudentPage page =
        service_->list_students({GetParam().search, GetParam().status}, 1, admin_);
    EXPECT_LE(store::CommandCounter::count(), 3u);
    for (const auto &row : page.rows)
        names << row.text(u"full_name"_s);
    EXPECT_EQ(names, GetParam().found);
}

// Text without marks finds every marked form, so binh finds both Bình and Bính, but a mark that is
// typed must match, so bính finds only one. The same goes for đ and d. Text is matched literally,
// never as a pattern. The last row shows the order: by given name, the last word, so Lê (A+) Đức
// comes after Trần Văn Cường.
INSTANTIATE_TEST_SUITE_P(
    Cases, StudentSearchTest,
    ::testing::Values(
        SearchCase{"UpperCaseWithMarks", u"BÌNH"_s, {u"Nguyễn Thị Bình"_s}},
        SearchCase{"WithoutMarks", u"binh"_s, {u"Nguyễn Thị Bình"_s, u"Phạm Bính"_s}},
        SearchCase{"MarkTypedIsKept", u"bính"_s, {u"Phạm Bính"_s}},
        SearchCase{"DWithoutStroke", u"duc"_s, {u"Lê (A+) Đức"_s}},
        SearchCase{"DWithStroke", u"đức"_s, {u"Lê (A+) Đức"_s}},
        SearchCase{"StrokeIsNotBareD", u"đ"_s, {u"Lê (A+) Đức"_s}},
        SearchCase{"SeveralWordsWithoutMarks", u"tran van cuong"_s, {u"Trần Văn Cường"_s}},
        SearchCase{"DecomposedTyping",
                   u"Bình"_s.normalized(QString::NormalizationForm_D),
                   {u"Nguyễn Thị Bình"_s}},
        SearchCase{"Literal", u"(a+)"_s, {u"Lê (A+) Đức"_s}},
        SearchCase{"PatternIsNotARegex", u".*"_s, {}},
        SearchCase{"Code", u"hs00003"_s, {u"Trần Văn Cường"_s}},
        SearchCase{"PhoneDigitsOfASpacedNumber", u"0911222333"_s, {u"Nguyễn Thị Bình"_s}},
        SearchCase{"PhonePartTypedWithSpace", u"0911 222"_s, {u"Nguyễn Thị Bình"_s}},
        SearchCase{"PhoneDigitsOfADottedNumber", u"0988777666"_s, {u"Lê (A+) Đức"_s}},
        SearchCase{"PhoneTail", u"777666"_s, {u"Lê (A+) Đức"_s}},
        SearchCase{"NoneLeft", {}, {}, u"left"_s},
        SearchCase{"ByStatusInNameOrder",
                   {},
                   {u"Nguyễn Thị Bình"_s, u"Phạm Bính"_s, u"Trần Văn Cường"_s, u"Lê (A+) Đức"_s},
                   u"active"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StudentServiceTest, PagesAHundredRowsInAtMostThreeRoundTrips)
{
    std::vector<StudentData> many;
    // The number is padded to three digits so that the order by name equals the order of creation.
    // Without padding, 10 would sort before 2 and the rows expected below would be others.
    for (int i = 0; i < 250; ++i)
        many.push_back(named(u"Học Sinh %1"_s.arg(i, 3, 10, QLatin1Char('0'))));
    std::vector<store::Document> docs;
    for (int i = 0; i < 250; ++i)
        docs.push_back(
            models::build_student_doc(center_, models::student_code(i + 1), many[i], TODAY));
    // One bulk insert instead of 250 calls to the service. The codes are given by hand and the
    // sequence is not touched, which is fine as long as this test creates no student through the
    // service.
    const auto ids = students_->collection().insert_many(docs);
    const QString a1 = add_class(u"A1"_s);
    // Only even positions join the class. The first row of page three is position 200, which has
    // A1, and the next is 201, which has none.
    for (int i = 0; i < 250; i += 2)
        enroll(a1, ids[i].to_hex());

    store::CommandCounter::reset();
    const StudentPage third = service_->list_students({}, 3, admin_);
    EXPECT_LE(store::CommandCounter::count(), 3u);
    EXPECT_EQ(third.total, 250);
    EXPECT_EQ(third.page, 3);
    // With 100 rows to a page, 250 students make two full pages and a third of 50.
    EXPECT_EQ(third.page_count, 3);
    ASSERT_EQ(third.rows.size(), 50u);
    EXPECT_EQ(third.rows[0].text(u"full_name"_s), u"Học Sinh 200"_s);
    EXPECT_EQ(third.rows[0].text(u"_classes"_s), u"A1"_s);
    EXPECT_EQ(third.rows[1].text(u"_classes"_s), QString());

    // Past the end: the last page.
    EXPECT_EQ(service_->list_students({}, 9, admin_).page, 3);

    // A full page whose students are in two classes each: more enrollments than a first batch.
    const QString b1 = add_class(u"B1"_s);
    // Even positions are already in A1, so only the odd ones are added here. Every student on the
    // first page then has both classes, 200 enrollments in all, and reading them must still fit
    // the same limit of three commands.
    for (int i = 0; i < 100; ++i) {
        if (i % 2)
            enroll(a1, ids[i].to_hex());
        enroll(b1, ids[i].to_hex());
    }
    store::CommandCounter::reset();
    const StudentPage first = service_->list_students({}, 1, admin_);
    EXPECT_LE(store::CommandCounter::count(), 3u);
    EXPECT_EQ(first.rows[0].text(u"_classes"_s), u"A1, B1"_s);
}

TEST_F(StudentServiceTest, TwoInstallationsCreatingAtOnceGetDifferentCodes)
{
    create(u"Đầu Tiên"_s);
    // The other installation writes HS00002 between this one's reading of the highest code and
    // its insert (the clock is read while the document is built).
    store::Client other(TestServer::get().uri(database_name_));
    bool raced = false;
    clock::set_clock_for_tests([&] {
        if (!raced) {
            // Set before the insert, because building the other installation's document reads the
            // clock too and would otherwise call this function again without end.
            raced = true;
            other.database(database_name_)
                .collection(u"students"_s)
                .insert_one(
                    models::build_student_doc(center_, u"HS00002"_s, named(u"Máy Khác"_s), TODAY));
        }
        return ServiceTest::fixed_now();
    });
    const QString id = create(u"Máy Này"_s);
    EXPECT_TRUE(raced);
    // HS00002 was taken in between, so the insert is refused and tried again with the next code.
    // The count of three is the first student, the rival's and this one.
    EXPECT_EQ(stored(id).text(u"code"_s), u"HS00003"_s);
    EXPECT_EQ(students_->count(), 3);
}

// A code stored as something other than a text (an array once sent the sequence back to HS00001,
// and every add ended in the error box).
TEST_F(StudentServiceTest, CodesThatAreNoTextAreIgnoredWhenTheNextCodeIsFound)
{
    // Four stored codes that are not text: an array, a number, an empty value and a nested
    // document. Were the array's HS00099 taken for a code, the next student would get HS00100; the
    // highest code that is really text is HS00007, so the next two are HS00008 and HS00009.
    const store::Value center = models::to_object_id(center_);
    for (const store::Value &code :
         {store::Value(store::Array{u"HS00050"_s, u"HS00099"_s}), store::Value(90), store::Value(),
          store::Value(store::Document{{u"x"_s, u"HS00070"_s}})})
        students_->insert({{u"center_id"_s, center}, {u"code"_s, code}, {u"full_name"_s, u"Lạ"_s}});
    students_->insert(models::build_student_doc(center_, u"HS00007"_s, named(u"Có Sẵn"_s), TODAY));
    EXPECT_EQ(stored(create(u"Mới Một"_s)).text(u"code"_s), u"HS00008"_s);
    EXPECT_EQ(stored(create(u"Mới Hai"_s)).text(u"code"_s), u"HS00009"_s);
}

// Another installation storing, by some other way, exactly the code this one is about to use,
// try after try: a refusal message, never an error that escapes.
TEST_F(StudentServiceTest, ACodeRefusedEveryTimeIsAMessage)
{
    create(u"Đầu Tiên"_s);
    store::Client other(TestServer::get().uri(database_name_));
    const auto take_the_next_code = [&] {
        const auto counter = other.database(database_name_)
                                 .collection(u"counters"_s)
                                 .find_one({{u"_id"_s, u"student_code:"_s + center_}});
        const int taken = counter ? static_cast<int>(counter->get(u"value"_s).as_int64()) : 0;
        // Fills 21 codes starting at the counter's own value, for example 2 to 22 when it reads 2,
        // so that the code the service is holding is among them. Codes already stored are refused
        // one by one, and the loop goes on after each.
        for (int number = taken; number <= taken + 20; ++number) {
            try {
                other.database(database_name_)
                    .collection(u"students"_s)
                    .insert_one(models::build_student_doc(center_, models::student_code(number),
                                                          named(u"Máy Khác"_s), TODAY));
            } catch (const store::DatabaseError &) {
                // Already there.
            }
        }
    };
    bool inside = false; // the other installation's documents read the clock too
    clock::set_clock_for_tests([&] {
        // Unlike a flag that is set once, this one is cleared again, so the rival strikes each
        // time the service reads the clock, on every further try. It only stops the rival's own
        // documents from starting another round inside this one.
        if (!inside) {
            inside = true;
            take_the_next_code();
            inside = false;
        }
        return ServiceTest::fixed_now();
    });
    const std::int64_t before = students_->count();
    const auto result = service_->create_student(named(u"Máy Này"_s), admin_);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Mã học sinh vừa được cấp ở máy khác. Vui lòng thử lại."_s);
    EXPECT_EQ(students_->count({{u"full_name"_s, u"Máy Này"_s}}), 0);
    // The rival's students did arrive, which shows that the refusal came from the collisions set
    // up above and not from a test clock that never ran.
    EXPECT_GT(students_->count(), before);
}

// Installations creating at the same moment, each its own process with its own connection: the
// sequence gives each its own codes, so none runs out of tries.
TEST_F(StudentServiceTest, FourProcessesCreatingAHundredAndFiftyEachAllSucceed)
{
    constexpr int PROCESSES = 4;
    constexpr int EACH = 150;
    // The children open their own connections; none may be inherited.
    service_.reset();
    students_.reset();
    classes_.reset();
    enrollments_.reset();
    lessons_.reset();
    disconnect();
    std::vector<pid_t> children;
    for (int p = 0; p < PROCESSES; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child counts failures instead of using test assertions, because those would be
            // recorded in its own copy of the test program and never reach the parent. The exit
            // code is the only thing it reports.
            int failures = 0;
            StudentService service;
            for (int i = 0; i < EACH; ++i)
                if (!service.create_student(named(u"Máy %1 Học Sinh %2"_s.arg(p).arg(i)), admin_)
                         .ok)
                    ++failures;
            close_connection();
            // Leaves at once, without running static destructors or exit handlers and without
            // returning into the test runner, which would make the child carry on with the
            // remaining tests.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Both parts are needed: a child killed by a signal has no exit code to look at, and a
        // child that ended normally may still have counted refusals.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    reconnect();
    service_.emplace();
    students_.emplace();
    classes_.emplace();
    enrollments_.emplace();
    lessons_.emplace();
    const auto all = students_->find_all({{u"center_id"_s, models::to_object_id(center_)}}, 0, 1000,
                                         {{u"code"_s, 1}});
    // 4 processes with 150 students each make 600, well under the limit of 1000 in the query. As
    // many different codes as students means no code was given out twice, and HS00001 and HS00600
    // both being there shows the sequence ran from end to end.
    ASSERT_EQ(all.size(), static_cast<std::size_t>(PROCESSES * EACH));
    QSet<QString> codes;
    for (const store::Document &student : all)
        codes.insert(student.text(u"code"_s));
    EXPECT_EQ(codes.size(), PROCESSES * EACH);
    EXPECT_TRUE(codes.contains(u"HS00001"_s));
    EXPECT_TRUE(codes.contains(models::student_code(PROCESSES * EACH)));
}

// Adds a temporary folder, which is deleted with its contents when the test object is destroyed.
class StudentImportTest : public StudentServiceTest
{
protected:
    // Takes raw bytes because encoding, byte-order mark and line ends are part of what is tested.
    // The file is closed when the local object goes out of scope, so everything is on disk before
    // the path is used.
    QString write_file(const QByteArray &bytes, const QString &name = u"hoc_sinh.csv"_s)
    {
        const QString path = files_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir files_;
};

struct ImportRefusal
{
    const char *name;
    QByteArray bytes;
    QString message;
};

class ImportRefusalTest : public StudentImportTest,
                          public ::testing::WithParamInterface<ImportRefusal>
{
};

// One student is stored beforehand, so an unchanged count of 1 shows both that nothing was added
// and that nothing already there was removed.
TEST_P(ImportRefusalTest, RefusesTheWholeFileWritingNothing)
{
    create(u"Có Sẵn"_s);
    const std::size_t audits = audit_records().size();
    const auto result = service_->import_csv(write_file(GetParam().bytes), admin_);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, GetParam().message);
    EXPECT_EQ(students_->count(), 1);
    EXPECT_EQ(audit_records().size(), audits);
}

QByteArray many_bad_rows()
{
    QByteArray bytes = "Họ tên,Số điện thoại\n";
    for (int i = 0; i < 25; ++i)
        bytes += "Học Sinh,123\n";
    return bytes;
}

QString many_bad_rows_message()
{
    QString message = u"File có 25 dòng lỗi, chưa nhập học sinh nào:"_s;
    for (int row = 2; row < 22; ++row)
        message += u"\nDòng %1: Số điện thoại không hợp lệ."_s.arg(row);
    return message + u"\n… và 5 dòng lỗi khác."_s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportRefusalTest,
    ::testing::Values(
        ImportRefusal{"NotUtf8", "H\xe1 t\xean\nNguy\xean V\xe3n A\n",
                      u"File không phải UTF-8. Hãy lưu lại file dưới dạng CSV UTF-8."_s},
        ImportRefusal{"NoNameColumn", "Tên,Ngày sinh\nAn,01/02/2012\n",
                      u"File thiếu cột \"Họ tên\" ở dòng tiêu đề."_s},
        ImportRefusal{"OnlyHeader", "\xEF\xBB\xBFHọ tên;Ngày sinh\r\n",
                      u"File chỉ có dòng tiêu đề, không có học sinh nào."_s},
        ImportRefusal{"Empty", "", u"File trống: không có dòng tiêu đề và dữ liệu."_s},
        ImportRefusal{"UnclosedQuote", "Họ tên,Ghi chú\nAn,\"chưa đóng\n",
                      u"Dòng 2: dấu ngoặc kép không đúng định dạng CSV."_s},
        ImportRefusal{"RowErrors",
                      "Họ tên,Ngày sinh,Giới tính,SĐT phụ huynh,Email\n"
                      "An,05/03/2012,Nam,0912345678,\n"
                      " ,05/03/2012,,,\n"
                      "Bình,31/02/2012,,,\n"
                      "Chi,2012-03-05,,,\n"
                      "Dũng,,Khác,,\n"
                      "Em,,Nữ,0912,\n"
                      "Giang,,,,giang@\n",
                      u"File có 6 dòng lỗi, chưa nhập học sinh nào:\n"
                      u"Dòng 3: Họ tên học sinh không được để trống.\n"
                      u"Dòng 4: Ngày sinh \"31/02/2012\" không hợp lệ (định dạng dd/MM/yyyy).\n"
                      u"Dòng 5: Ngày sinh \"2012-03-05\" không hợp lệ (định dạng dd/MM/yyyy).\n"
                      u"Dòng 6: Giới tính \"Khác\" không hợp lệ (Nam hoặc Nữ).\n"
                      u"Dòng 7: Số điện thoại phụ huynh không hợp lệ.\n"
                      u"Dòng 8: Email không hợp lệ."_s},
        ImportRefusal{"FirstTwentyErrors", many_bad_rows(), many_bad_rows_message()},
        // Rows are numbered as an editor numbers the file's lines.
        ImportRefusal{"BlankLinesAreCounted", "Họ tên,Số điện thoại\n\nAn,123\n\n\nBình,0912\n",
                      u"File có 2 dòng lỗi, chưa nhập học sinh nào:\n"
                      u"Dòng 3: Số điện thoại không hợp lệ.\n"
                      u"Dòng 6: Số điện thoại không hợp lệ."_s},
        ImportRefusal{"LineBreaksInQuotesAndCrLfAreCounted",
                      "\r\nHọ tên;Ghi chú;Số điện thoại\r\nAn;\"hai\r\ndòng\";\r\n\r\n"
                      "Bình;\"a\nb\rc\";123\r\nChi;;456",
                      u"File có 2 dòng lỗi, chưa nhập học sinh nào:\n"
                      u"Dòng 6: Số điện thoại không hợp lệ.\n"
                      u"Dòng 9: Số điện thoại không hợp lệ."_s},
        ImportRefusal{"UnclosedQuoteAfterBlankLines", "Họ tên,Ghi chú\n\nAn,x\n\nBình,\"chưa\n",
                      u"Dòng 5: dấu ngoặc kép không đúng định dạng CSV."_s}),
    [](const auto &info) { return std::string(info.param.name); });

// An empty cell falls back to today, but a filled cell that cannot be read is an error and is not
// replaced by today. The year-first form is refused, because days are read as day, month and year
// only.
TEST_F(StudentImportTest, TakesTheEnrolmentDayFromItsColumnElseToday)
{
    const auto result =
        service_->import_csv(write_file("Họ tên,Ngày nhập học\nAn,15/09/2023\nBình,\n"), admin_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const auto an = students_->find_one({{u"full_name"_s, u"An"_s}});
    const auto binh = students_->find_one({{u"full_name"_s, u"Bình"_s}});
    EXPECT_EQ(an->get(u"enrolled_at"_s).as_date(), store::Date(QDate(2023, 9, 15)));
    EXPECT_EQ(binh->get(u"enrolled_at"_s).as_date(), store::Date(TODAY));

    const auto refused =
        service_->import_csv(write_file("Họ tên,Ngày nhập học\nChi,2023-09-15\n"), admin_);
    EXPECT_EQ(refused.message, u"File có 1 dòng lỗi, chưa nhập học sinh nào:\nDòng 2: Ngày nhập "
                               u"học \"2023-09-15\" không hợp lệ (định dạng dd/MM/yyyy)."_s);
}

// The sample offered to start from is a file the import takes as it is, every column filled in
// by one student at least (the address with its commas in quotes).
TEST_F(StudentImportTest, TheSampleFileImportsAsItIs)
{
    const QString path = files_.filePath(u"mẫu học sinh.csv"_s);
    const Result saved = service_->save_csv_sample(path);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(saved.message, u"Đã lưu file mẫu %1."_s.arg(QDir::toNativeSeparators(path)));
    const auto imported = service_->import_csv(path, admin_);
    ASSERT_TRUE(imported.ok) << imported.message.toStdString();
    EXPECT_EQ(imported.value, 2);
    const auto an = students_->find_one({{u"full_name"_s, u"Nguyễn Văn An"_s}});
    ASSERT_TRUE(an);
    EXPECT_EQ(an->get(u"date_of_birth"_s).as_date(), store::Date(QDate(2011, 7, 20)));
    EXPECT_EQ(an->text(u"address"_s), u"12 Lê Lợi, Quận 1, TP.HCM"_s);
    EXPECT_EQ(an->get(u"enrolled_at"_s).as_date(), store::Date(QDate(2023, 9, 5)));
    EXPECT_EQ(an->text(u"note"_s), u"Học buổi tối"_s);
    // The first example row must fill each column. A short row yields an empty text from value(),
    // so a header added without an example fails here with the number of its column.
    for (qsizetype column = 0; column < STUDENT_CSV_HEADERS.size(); ++column)
        EXPECT_FALSE(STUDENT_CSV_EXAMPLES[0].value(column).isEmpty()) << column;

    // The folder does not exist, so the file cannot be opened for writing. The message names the
    // file alone, without its path.
    const QString unwritable = files_.filePath(u"không có/mẫu.csv"_s);
    EXPECT_EQ(service_->save_csv_sample(unwritable).message, u"Không ghi được file mẫu.csv."_s);
}

// The day is only the default of creation, not fixed by it. An update stores the day it is given,
// so a form filled from the stored student keeps 1 August 2022 when just the note changes, and a
// different day replaces it.
TEST_F(StudentServiceTest, TheEnrolmentDayIsKeptOrChanged)
{
    StudentData data = named(u"An"_s);
    data.enrolled_at = QDate(2022, 8, 1);
    const QString id = create(data);
    EXPECT_EQ(stored(id).get(u"enrolled_at"_s).as_date(), store::Date(QDate(2022, 8, 1)));
    data = models::student_data(stored(id));
    data.note = u"Chuyển từ cơ sở khác"_s;
    ASSERT_TRUE(service_->update_student(id, data, admin_).ok);
    EXPECT_EQ(stored(id).get(u"enrolled_at"_s).as_date(), store::Date(QDate(2022, 8, 1)));
    data.enrolled_at = QDate(2021, 1, 4);
    ASSERT_TRUE(service_->update_student(id, data, admin_).ok);
    EXPECT_EQ(stored(id).get(u"enrolled_at"_s).as_date(), store::Date(QDate(2021, 1, 4)));
}

TEST_F(StudentImportTest, RefusesAFileThatCannotBeRead)
{
    const auto result = service_->import_csv(files_.filePath(u"không có.csv"_s), admin_);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Không đọc được file không có.csv."_s);
    // The file itself is valid here, so the refusal can only come from the teacher's lack of
    // rights.
    const auto teacher_try = service_->import_csv(
        write_file("Họ tên\nAn\n"), teacher(insert_user(u"gv"_s, UserRole::TEACHER, center_)));
    EXPECT_EQ(teacher_try.message, NO_RIGHT);
    EXPECT_EQ(students_->count(), 0);
}

// The existing student holds HS00001, so 3000 imported rows take HS00002 to HS03001. They are the
// one quoted row plus the 2999 from the loop; the row made only of semicolons is skipped, and the
// unknown last column is ignored.
TEST_F(StudentImportTest, WritesThousandsOfRowsInOneBulkWrite)
{
    create(u"Có Sẵn"_s);
    // A spreadsheet's export: byte-order mark, semicolons, CRLF, columns in its own order,
    // quoted fields with the delimiter, doubled quotes and a line break.
    QByteArray bytes = "\xEF\xBB\xBF"
                       "Ghi chú;SĐT phụ huynh;Giới tính;Họ tên;Ngày sinh;Cột lạ\r\n"
                       "\"Lớp 6; \"\"chăm\"\"\nhọc\";0912 345 678;Nữ;Nguyễn Thị Bình;5/3/2012;x\r\n"
                       ";;;;;\r\n";
    for (int i = 1; i < 3000; ++i)
        bytes += QStringLiteral(";;nam;Học Sinh %1;01/09/2013;\r\n").arg(i).toUtf8();
    const QString path = write_file(bytes, u"danh sách.csv"_s);

    std::vector<int> progress;
    store::CommandCounter::reset();
    const auto result = service_->import_csv(
        path, admin_, [&](const auto &step) { progress.push_back(step.percent); });
    // The codes' sequence read and advanced, six bulk inserts of 500 and the audit record.
    EXPECT_EQ(store::CommandCounter::count(), 9u);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, u"Đã nhập 3000 học sinh từ file danh sách.csv."_s);
    EXPECT_EQ(*result.value, 3000);
    EXPECT_FALSE(progress.empty());
    // Progress may repeat a value but never goes back, and it ends on exactly 100.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);

    EXPECT_EQ(students_->count(), 3001);
    const auto first = students_->find_one({{u"code"_s, u"HS00002"_s}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(u"full_name"_s), u"Nguyễn Thị Bình"_s);
    EXPECT_EQ(first->text(u"note"_s), u"Lớp 6; \"chăm\"\nhọc"_s);
    EXPECT_EQ(first->text(u"parent_phone"_s), u"0912 345 678"_s);
    EXPECT_EQ(first->text(u"gender"_s), u"female"_s);
    EXPECT_EQ(first->get(u"date_of_birth"_s).as_date(), store::Date(QDate(2012, 3, 5)));
    EXPECT_EQ(first->text(u"status"_s), u"active"_s);
    // An imported student has the same fields in the same order as one created by hand, including
    // those the file did not fill.
    EXPECT_EQ(first->keys(), stored(create(u"Sau"_s)).keys());
    const auto last = students_->find_one({{u"code"_s, u"HS03001"_s}});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text(u"full_name"_s), u"Học Sinh 2999"_s);
    EXPECT_EQ(last->text(u"gender"_s), u"male"_s);

    // Index 0 is the creation of the first student. The whole import adds a single record, not one
    // for each student.
    const store::Document audit = audit_records()[1];
    EXPECT_EQ(audit.text(u"action"_s), u"Nhập 3000 học sinh từ file danh sách.csv"_s);
    EXPECT_EQ(audit.text(u"module"_s), u"students"_s);
}

TEST_F(StudentImportTest, ACodeTakenMidwayByAnotherInstallationIsRetriedWhole)
{
    create(u"Có Sẵn"_s);
    QByteArray bytes = "Họ tên\n";
    for (int i = 1; i <= 10; ++i)
        bytes += QStringLiteral("Nhập %1\n").arg(i).toUtf8();
    const QString path = write_file(bytes);

    // Another installation stores HS00005 by some other way than the sequence, after this one
    // has taken HS00002-HS00011: the first write stops there with three students written, which
    // must not stay. The refused block is not handed out again.
    store::Client other(TestServer::get().uri(database_name_));
    bool raced = false;
    clock::set_clock_for_tests([&] {
        if (!raced) {
            raced = true;
            other.database(database_name_)
                .collection(u"students"_s)
                .insert_one(
                    models::build_student_doc(center_, u"HS00005"_s, named(u"Máy Khác"_s), TODAY));
        }
        return ServiceTest::fixed_now();
    });
    const auto result = service_->import_csv(path, admin_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(raced);
    // The ten imported students, the one created first and the rival's. The three written before
    // the collision would make it 15 had they stayed.
    EXPECT_EQ(students_->count(), 12);
    QStringList codes;
    for (const auto &student :
         students_->find_all({{u"full_name"_s, store::Document{{u"$regex"_s, u"^Nhập"_s}}}}, 0, 100,
                             {{u"code"_s, 1}}))
        codes << student.text(u"code"_s);
    // The second attempt takes a fresh block of ten, HS00012 to HS00021. The query matches names
    // that begin with the import's own word, which leaves out the two other students.
    EXPECT_EQ(codes.first(), u"HS00012"_s);
    EXPECT_EQ(codes.last(), u"HS00021"_s);
    EXPECT_EQ(codes.size(), 10);
}

// The loop runs one past the limit and gives 20,001 rows, each with a bad phone number as well.
// Only the limit may be mentioned: a message about phone numbers would mean the rows had been
// checked first.
TEST_F(StudentImportTest, RefusesAFileOverTheRowLimitBeforeCheckingItsRows)
{
    QByteArray bytes = "Họ tên,Số điện thoại\n";
    for (int i = 0; i <= StudentService::IMPORT_MAX_ROWS; ++i)
        bytes += "Học Sinh,123\n";
    const auto result = service_->import_csv(write_file(bytes), admin_);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"File có 20.001 học sinh, nhiều hơn giới hạn 20.000 học sinh mỗi "
                              u"lần nhập. Hãy chia thành nhiều file nhỏ hơn."_s);
    EXPECT_EQ(students_->count(), 0);
}

// Every name is different, which the test with a unique index on names relies on: the index can be
// built halfway through, and only the row repeated on purpose breaks it.
QByteArray numbered_students(int count)
{
    QByteArray bytes = "Họ tên\n";
    for (int i = 1; i <= count; ++i)
        bytes += QStringLiteral("Nhập %1\n").arg(i).toUtf8();
    return bytes;
}

TEST_F(StudentImportTest, ReportsTheRowsWrittenWhileWriting)
{
    std::vector<StudentService::ImportProgress> steps;
    const auto result = service_->import_csv(
        write_file(numbered_students(1200)), admin_,
        [&](const StudentService::ImportProgress &step) { steps.push_back(step); });
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    std::vector<int> written;
    // Steps before the writing starts carry a total of 0 and are passed over. From then on the
    // total is known, and a step follows each block of 500: 0, 500, 1000 and finally 1200.
    for (const auto &step : steps)
        if (step.total > 0) {
            EXPECT_EQ(step.total, 1200);
            written.push_back(step.written);
        }
    EXPECT_EQ(written, (std::vector<int>{0, 500, 1000, 1200}));
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end(),
                               [](const auto &a, const auto &b) { return a.percent < b.percent; }));
    EXPECT_EQ(steps.back().percent, 100);
}

// The refusal here concerns the name and not the code, so taking new codes would not help and the
// import has to give up. By then two blocks of 500 are stored, and all of them must be removed
// again.
TEST_F(StudentImportTest, AWriteRefusedMidwayIsAFailureThatLeavesNothing)
{
    create(u"Có Sẵn"_s);
    QByteArray bytes = numbered_students(1200);
    bytes += "Nhập 7\n"; // in the third write, refused once another installation's index exists
    store::Client other(TestServer::get().uri(database_name_));
    const auto result = service_->import_csv(
        write_file(bytes), admin_, [&](const StudentService::ImportProgress &step) {
            // The index is created after the first block is stored. The names so far are all
            // different, so creating it succeeds; the repeated name comes as row 1201, in the
            // third block.
            if (step.written == 500)
                other.database(database_name_)
                    .collection(u"students"_s)
                    .create_index({{u"full_name"_s, 1}}, {{u"unique"_s, true}});
        });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, u"Không nhập được học sinh do lỗi cơ sở dữ liệu; chưa nhập học sinh "
                              u"nào. Vui lòng thử lại."_s);
    EXPECT_EQ(students_->count(), 1);
    // The one record belongs to the student created at the start. A failed import is not recorded
    // as one that took place.
    EXPECT_EQ(audit_records().size(), 1u);
}

TEST_F(StudentImportTest, AServerThatStopsMidwaySaysWhatMayBeLeft)
{
    // The program's own time-outs, short: the server stops answering during the second write.
    use_database(TestServer::Topology::standalone,
                 u"socketTimeoutMS=1500&serverSelectionTimeoutMS=1500"_s);
    // Made after the switch of database above, so that it works with the short time-outs. The
    // fixture's own service was built before that.
    StudentService service;
    const auto server = pid_t(TestServer::get().process_id());
    bool stopped = false;
    const auto result = service.import_csv(write_file(numbered_students(1200)), admin_,
                                           [&](const StudentService::ImportProgress &step) {
                                               // SIGSTOP freezes the server without closing its
                                               // sockets, so the client gets no error and has to
                                               // wait for its time-out. The flag makes sure the
                                               // signal is sent once only.
                                               if (step.written == 500 && !stopped)
                                                   stopped = ::kill(server, SIGSTOP) == 0;
                                           });
    ::kill(server, SIGCONT);
    // Checked only after the server has been told to continue. An ASSERT returns from the test,
    // and returning any earlier would leave the server frozen for the tests that follow.
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message,
              u"Nhập học sinh bị gián đoạn do lỗi cơ sở dữ liệu. Có thể còn tới 1000 học sinh đã "
              u"ghi (mã HS00001–HS01000) mà chưa xóa lại được: hãy kiểm tra danh sách học sinh "
              u"khi kết nối lại."_s);
    // Once the server answers again, whatever is stored lies within what the message names.
    StudentRepository students;
    // An upper bound, not an exact number: the first 500 are stored, but whether the second block
    // arrived is unknown to the client. That is why the message speaks of up to 1000, the two
    // blocks together.
    EXPECT_LE(students.count(), 1000);
    // Comparing codes as text works because they are padded to the same width.
    EXPECT_EQ(students.count({{u"code"_s, store::Document{{u"$gt"_s, u"HS01000"_s}}}}), 0);
}

// The text of one part of a workbook, read with Debian's unzip.
QString workbook_part(const QString &path, const QString &part)
{
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, path, part});
    // A failure here does not stop the helper. It then returns whatever text there was, possibly
    // none, and the checks in the calling test fail as well.
    EXPECT_TRUE(unzip.waitForFinished(10000));
    EXPECT_EQ(unzip.exitCode(), 0) << part.toStdString();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// The first sheet as a spreadsheet program saves it as CSV: texts as they are, dates (the
// numbers in a date format) as dd/mm/yyyy, every field quoted.
QByteArray sheet_as_csv(const QString &path)
{
    // Cells hold the position of their text in this list, so the order of reading must be kept.
    // One entry is made for each text element, which fits as long as every shared string consists
    // of a single run.
    QStringList strings;
    QXmlStreamReader shared(workbook_part(path, u"xl/sharedStrings.xml"_s));
    while (!shared.atEnd())
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == u"t"_s)
            strings << shared.readElementText();
    std::vector<QStringList> rows;
    QXmlStreamReader sheet(workbook_part(path, u"xl/worksheets/sheet1.xml"_s));
    QString type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == u"row"_s) {
            rows.emplace_back();
        } else if (sheet.name() == u"c"_s) {
            // Cells left blank are not written: place each by its column letter.
            const QString ref = sheet.attributes().value(u"r"_s).toString();
            // Uses only the first letter of the reference, so it is right for columns A to Z. The
            // exported sheet has 16 columns and ends at P.
            const qsizetype column = ref.at(0).unicode() - u'A';
            // Adds empty cells up to the column at hand. If A and D are filled and B and C blank,
            // reaching D appends three entries, so the value lands in the fourth place and not in
            // the second.
            while (rows.back().size() <= column)
                rows.back() << QString();
            type = sheet.attributes().value(u"t"_s).toString();
        } else if (sheet.name() == u"v"_s) {
            const QString value = sheet.readElementText();
            // Type s means a position in the shared texts. Anything else is taken for a day number
            // counted from 30 December 1899, so 45173 becomes 04/09/2023. A plain number in the
            // sheet would be turned into a date too.
            rows.back().last() =
                type == u"s"_s
                    ? strings.value(value.toInt())
                    : QDate(1899, 12, 30).addDays(value.toLongLong()).toString(u"dd/MM/yyyy"_s);
        }
    }
    QByteArray csv;
    for (const QStringList &row : rows) {
        QStringList quoted;
        // Quotes inside a cell are doubled and each cell is wrapped in quotes, so commas and line
        // breaks in addresses and notes survive the way back through the import.
        for (const QString &cell : row)
            quoted << u"\""_s + QString(cell).replace(u"\""_s, u"\"\""_s) + u"\""_s;
        csv += quoted.join(u',').toUtf8() + "\r\n";
    }
    return csv;
}

TEST_F(StudentImportTest, ExportsTheFilteredListAsAWorkbookThatImportsAgain)
{
    StudentData binh = named(u"Nguyễn Thị Bình"_s);
    binh.date_of_birth = QDate(2012, 3, 5);
    binh.gender = u"female"_s;
    binh.phone = u"0911 222 333"_s;
    binh.email = u"binh@example.com"_s;
    binh.school = u"THCS Láng Hạ"_s;
    binh.grade = u"7"_s;
    binh.address = u"12 Chùa Láng, \"ngõ 3\""_s;
    binh.parent_name = u"Nguyễn Văn Đức"_s;
    binh.parent_phone = u"0912345678"_s;
    binh.parent_email = u"duc.nguyen@example.com"_s;
    binh.note = u"Học thêm\nToán"_s;
    binh.enrolled_at = QDate(2023, 9, 4);
    const QString binh_id = create(binh);
    enroll(add_class(u"A1"_s), binh_id);
    create(u"Trần Ngọc Ánh"_s);
    const QString left = create(u"Phạm Hùng"_s);
    ASSERT_TRUE(service_->change_status(left, u"left"_s, admin_).ok);

    const QString path = files_.filePath(u"học sinh.xlsx"_s);
    const auto result = service_->export_xlsx({{}, u"active"_s}, path, admin_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, u"Đã xuất 2 học sinh ra file học sinh.xlsx."_s);
    EXPECT_EQ(*result.value, 2);
    EXPECT_TRUE(workbook_part(path, u"xl/workbook.xml"_s).contains(u"name=\"Học sinh\""_s));
    // Hidden files are listed as well, so a temporary file left beside the workbook would be
    // noticed.
    EXPECT_EQ(QDir(files_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"học sinh.xlsx"_s});

    // The import's column names, and the days as dates in a dd/mm/yyyy format, not texts.
    const QByteArray csv = sheet_as_csv(path);
    EXPECT_TRUE(csv.startsWith(
        "\"Mã HS\",\"Họ tên\",\"Ngày sinh\",\"Giới tính\",\"Số điện "
        "thoại\",\"Email\",\"Trường\",\"Khối lớp\",\"Địa chỉ\",\"Phụ "
        "huynh\",\"SĐT phụ huynh\",\"Email phụ huynh\",\"Ghi chú\",\"Ngày nhập học\",\"Lớp "
        "đang học\",\"Trạng thái\"\r\n"))
        << csv.toStdString();
    // If the birthday had been written as text, it would stand among the shared strings. It must
    // be a number with a date format, which the two checks that follow confirm.
    EXPECT_FALSE(workbook_part(path, u"xl/sharedStrings.xml"_s).contains(u"05/03/2012"_s));
    EXPECT_TRUE(workbook_part(path, u"xl/styles.xml"_s).contains(u"formatCode=\"dd/mm/yyyy\""_s));
    EXPECT_TRUE(csv.contains("\"05/03/2012\",\"Nữ\""));
    EXPECT_TRUE(csv.contains("\"04/09/2023\",\"A1\",\"Đang học\""));
    EXPECT_FALSE(csv.contains("Phạm Hùng"));
    // The header and two students. The line break inside the note is a bare line feed, so it is
    // not counted as the end of a row.
    EXPECT_EQ(csv.count("\r\n"), 3);

    // Saved as CSV and imported into another center: the same students.
    const Actor other_admin = center_admin_actor(
        insert_user(u"admin.b"_s, UserRole::CENTER_ADMIN, other_center_), other_center_);
    // The sheet has columns the import does not need, such as the code, the classes and the
    // status, and they must not get in its way.
    const auto imported = service_->import_csv(write_file(csv, u"lại.csv"_s), other_admin);
    ASSERT_TRUE(imported.ok) << imported.message.toStdString();
    EXPECT_EQ(*imported.value, 2);
    // The center is part of the query because the original student with the same name is still
    // stored in the first center.
    const auto again = students_->find_one(
        {{u"center_id"_s, *models::to_object_id(other_center_)}, {u"full_name"_s, binh.full_name}});
    ASSERT_TRUE(again);
    models::StudentData read = models::student_data(*again);
    EXPECT_EQ(read.date_of_birth, binh.date_of_birth);
    EXPECT_EQ(read.gender, binh.gender);
    EXPECT_EQ(read.phone, binh.phone);
    EXPECT_EQ(read.email, binh.email);
    EXPECT_EQ(read.school, binh.school);
    EXPECT_EQ(read.grade, binh.grade);
    EXPECT_EQ(read.address, binh.address);
    EXPECT_EQ(read.parent_name, binh.parent_name);
    EXPECT_EQ(read.parent_phone, binh.parent_phone);
    EXPECT_EQ(read.parent_email, binh.parent_email);
    EXPECT_EQ(read.note, binh.note);
    EXPECT_EQ(read.enrolled_at, binh.enrolled_at);

    const auto refused = service_->export_xlsx({}, files_.filePath(u"không có/ds.xlsx"_s), admin_);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, u"Không ghi được file ds.xlsx."_s);
}

// Names stored by other programs: one longer than a cell, one with a NUL, one that a spreadsheet
// program would read as an escape.
TEST_F(StudentImportTest, TheExportSaysWhichTextsItHadToCut)
{
    // Inserted through the repository, so the service has no say in what these names contain. In a
    // workbook, the text _x0041_ would be read as the letter A, so its first underscore must
    // itself be written as _x005F_ to bring the name back unchanged.
    for (const QString &name : {QString(40000, u'x'), u"Bình"_s + QChar(0) + u"An"_s, u"_x0041_"_s})
        students_->insert(models::build_student_doc(
            center_, models::student_code(students_->count() + 1), named(name), TODAY));
    const QString path = files_.filePath(u"ds.xlsx"_s);
    const auto result = service_->export_xlsx({}, path, admin_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // Only the name of 40,000 characters counts as cut, since a cell holds at most 32,767. The NUL
    // is dropped from the second name without being mentioned.
    EXPECT_EQ(result.message,
              u"Đã xuất 3 học sinh ra file ds.xlsx. 1 ô dài quá 32.767 ký tự đã được cắt bớt."_s);
    const QString strings = workbook_part(path, u"xl/sharedStrings.xml"_s);
    EXPECT_TRUE(strings.contains(QString(32767, u'x') + u"<"_s));
    EXPECT_TRUE(strings.contains(u">BìnhAn<"_s));
    EXPECT_TRUE(strings.contains(u">_x005F_x0041_<"_s));
}

} // namespace
} // namespace vantora::testing

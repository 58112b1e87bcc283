/*
 * Exercises the booking, grading, listing and access rules of placement tests through the service,
 * against a test store server. The fixture builds two centers, with an admin, a teacher, a class
 * and a lead in the first, and the tests book against that shared data. Refusals are compared with
 * exact message texts, while stored documents, the lead's status, audit records and counts show
 * what a call did or did not write. The last two tests set two writers against each other for one
 * examiner, first by slipping a booking in through the clock hook, then by running two bookings
 * together.
 */
#include "service_fixture.h"

#include "models/base.h"
#include "models/lead.h"
#include "repositories/lead_repository.h"
#include "repositories/placement_test_repository.h"
#include "services/admission_service.h"
#include "services/placement_test_service.h"
#include "store/client.h"
#include "store/command_counter.h"
#include "support/installation_process.h"
#include "support/printers.h"
#include "support/study_records.h"
#include "support/test_server.h"
#include "utils/clock.h"
#include "utils/id_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using models::PlacementResult;
using models::PlacementTestData;

const QString NO_RIGHT = u"Bạn không có quyền quản lý test đầu vào."_s;
// This has to be a real Monday: it must fall on the class's weekly slot, it opens the week that is
// listed, and expected messages spell out 06/05/2024 and 07/05/2024.
const QDate MONDAY(2024, 5, 6);

QDateTime at(const QDate &day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute));
}

class PlacementTestServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        center_ = insert_center(u"Trung tâm A"_s, u"TTA"_s);
        other_center_ = insert_center(u"Trung tâm B"_s, u"TTB"_s);
        admin_ =
            center_admin_actor(insert_user(u"admin.a"_s, UserRole::CENTER_ADMIN, center_), center_);
        teacher_ = insert_user(u"gv.hoa"_s, UserRole::TEACHER, center_, u"Phạm Thị Hoa"_s);
        // Weekday 1 is Monday, shown to users as "Thứ 2". This 18:00–19:30 slot is what the
        // examiner clash cases run into.
        klass_ = insert_class(center_, u"TA6"_s, teacher_, {{1, u"18:00"_s, u"19:30"_s, {}}});
        models::LeadData data;
        data.full_name = u"Nguyễn Văn An"_s;
        data.parent_phone = u"0912345678"_s;
        lead_ = AdmissionService().create_lead(data, admin_).value.value_or(QString());
        // The optionals put off construction until the base SetUp has run; as plain members these
        // objects would be built together with the fixture, before it.
        service_.emplace();
        tests_.emplace();
    }

    // Names the lead and leaves the student empty, since a test is for exactly one of the two.
    // Cases for a student must clear lead_id as well as set student_id.
    PlacementTestData test_at(const QDateTime &when, const QString &examiner = {}) const
    {
        return {lead_, {}, when, u"Tiếng Anh"_s, examiner};
    }
    QString schedule(const QDateTime &when, const QString &examiner = {})
    {
        // EXPECT is used because gtest's ASSERT macros need a function returning void. After a
        // failure the caller goes on with an empty id.
        const auto result = service_->schedule_test(test_at(when, examiner), admin_);
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        return result.value.value_or(QString());
    }
    QString lead_status() const { return LeadRepository().find_by_id(lead_)->text(u"status"_s); }

    QString center_;
    QString other_center_;
    Actor admin_;
    QString teacher_;
    QString klass_;
    QString lead_;
    std::optional<PlacementTestService> service_;
    std::optional<PlacementTestRepository> tests_;
};

TEST_F(PlacementTestServiceTest, SchedulingChecksThePersonTheSubjectAndTheExaminersTime)
{
    const QString other_teacher =
        insert_user(u"gv.b"_s, UserRole::TEACHER, other_center_, u"Ở Nơi Khác"_s);
    // Creates a lead in the second center by switching center_id on a copy of the admin. If
    // creation failed, the empty id would draw the "nobody" refusal and the foreign lead case
    // would fail.
    const QString elsewhere = [&] {
        models::LeadData data;
        data.full_name = u"Khác"_s;
        data.parent_phone = u"0900000000"_s;
        Actor other = admin_;
        other.center_id = other_center_;
        return AdmissionService().create_lead(data, other).value.value_or(QString());
    }();
    schedule(at(MONDAY, 9), teacher_); // a test the clash below meets

    struct Case
    {
        const char *name;
        PlacementTestData data;
        QString refusal; // empty: scheduled
    };
    // The altered copies share a free hour and have no examiner, so the one changed field is what
    // causes the refusal.
    PlacementTestData nobody = test_at(at(MONDAY, 14));
    nobody.lead_id.clear();
    PlacementTestData both = test_at(at(MONDAY, 14));
    both.student_id = insert_student(center_, 1, u"Trần Bình"_s);
    PlacementTestData no_subject = test_at(at(MONDAY, 14));
    no_subject.subject = u"  "_s;
    PlacementTestData foreign = test_at(at(MONDAY, 14));
    foreign.lead_id = elsewhere;
    // The accepted cases pin down the length of a test: 17:00 fits before the 18:00 class but
    // 17:30 does not, so a test takes more than 30 and at most 60 minutes. Starting at 19:30, just
    // as the class ends, is no clash. Accepted cases stay stored while later ones run, so a new
    // one must not overlap them for the same examiner.
    const std::vector<Case> cases = {
        {"nobody", nobody, u"Vui lòng chọn người dự test."_s},
        {"both", both, u"Vui lòng chọn người dự test."_s},
        {"another center's lead", foreign, u"Không tìm thấy hồ sơ tuyển sinh."_s},
        {"no time", test_at(QDateTime()), u"Thời gian test không hợp lệ."_s},
        {"no subject", no_subject, u"Vui lòng nhập môn test."_s},
        {"another center's teacher", test_at(at(MONDAY, 14), other_teacher),
         u"Giáo viên không thuộc trung tâm."_s},
        {"during the class", test_at(at(MONDAY, 17, 30), teacher_),
         u"Trùng lịch: giáo viên Phạm Thị Hoa đã dạy lớp TA6 vào Thứ 2 18:00–19:30."_s},
        {"during another test", test_at(at(MONDAY, 9, 30), teacher_),
         u"Trùng lịch: giáo viên Phạm Thị Hoa đã có lịch test lúc 09:00 06/05/2024."_s},
        {"right before the class", test_at(at(MONDAY, 17), teacher_), {}},
        {"after the class", test_at(at(MONDAY, 19, 30), teacher_), {}},
        {"another weekday", test_at(at(MONDAY.addDays(1), 18), teacher_), {}},
    };
    for (const Case &c : cases) {
        const std::int64_t before = tests_->count();
        const auto result = service_->schedule_test(c.data, admin_);
        EXPECT_EQ(result.ok, c.refusal.isEmpty()) << c.name << ": " << result.message.toStdString();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(result.message, c.refusal) << c.name;
            // A refusal must also leave nothing behind, which the message alone would not show.
            EXPECT_EQ(tests_->count(), before) << c.name;
        }
    }
    // The newest audit record belongs to the last case, Tuesday 18:00, so that case has to stay
    // last in the table.
    EXPECT_EQ(audit_records().back().text(u"action"_s),
              u"Xếp lịch test Nguyễn Văn An 07/05/2024 18:00"_s);
}

TEST_F(PlacementTestServiceTest, AResultWithDecimalScoresMovesTheLeadToTested)
{
    const QString id = schedule(at(MONDAY, 9), teacher_);
    struct Case
    {
        QList<models::SkillScore> scores;
        QString refusal;
    };
    // The range runs from 0 to the skill's own maximum. 8.125 lies inside it and is refused for
    // its precision, whereas 7.25 is accepted further down. A maximum of 0 has its own message.
    const std::vector<Case> refused = {
        {{}, u"Vui lòng nhập điểm ít nhất một kỹ năng."_s},
        {{{u" "_s, 5, 10}}, u"Vui lòng nhập tên kỹ năng."_s},
        {{{u"Nghe"_s, 10.5, 10}}, u"Điểm Nghe không hợp lệ (0 – 10)."_s},
        {{{u"Nghe"_s, -1, 10}}, u"Điểm Nghe không hợp lệ (0 – 10)."_s},
        {{{u"Nghe"_s, 8.125, 10}}, u"Điểm Nghe không hợp lệ (0 – 10)."_s},
        {{{u"Nói"_s, 1, 0}}, u"Điểm tối đa của Nói không hợp lệ."_s},
    };
    for (const Case &c : refused) {
        const Result result = service_->record_result(id, {c.scores, u"A1"_s, {}, {}}, admin_);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.refusal);
    }
    EXPECT_EQ(tests_->find_by_id(id)->text(u"status"_s), u"scheduled"_s);
    EXPECT_EQ(
        service_->record_result(id, {{{u"Nghe"_s, 8, 10}}, {}, u"nope"_s, {}}, admin_).message,
        u"Lớp gợi ý không hợp lệ."_s);

    // 35 passes because its maximum is 50, so the limit is taken per skill. The spaces around the
    // level must be gone once it is stored.
    const PlacementResult result{{{u"Nghe"_s, 8.5, 10}, {u"Nói"_s, 7.25, 10}, {u"Viết"_s, 35, 50}},
                                 u" A2 "_s,
                                 klass_,
                                 u"Phát âm tốt"_s};
    ASSERT_TRUE(service_->record_result(id, result, admin_).ok);
    const store::Document stored = tests_->find_by_id(id).value();
    EXPECT_EQ(stored.text(u"status"_s), u"done"_s);
    EXPECT_EQ(stored.text(u"level"_s), u"A2"_s);
    const auto scores = models::placement_scores(stored);
    // Stops the test here on a wrong size, as the lines below index into the list.
    ASSERT_EQ(scores.size(), 3);
    EXPECT_DOUBLE_EQ(scores[1].score, 7.25);
    EXPECT_DOUBLE_EQ(scores[2].max, 50);
    EXPECT_EQ(lead_status(), u"tested"_s);
    // Moving the lead to a new status also appends a note to it, so the latest note has to
    // describe the change from new to tested.
    const store::Array notes = LeadRepository().find_by_id(lead_)->get(u"notes"_s).as_array();
    EXPECT_EQ(notes.at(notes.size() - 1).as_document().text(u"text"_s),
              u"Trạng thái: Mới → Đã test"_s);
    EXPECT_EQ(audit_records().back().text(u"action"_s), u"Nhập kết quả test Nguyễn Văn An"_s);
    // The refused attempts carried level A1, so its absence shows that they stored no level.
    EXPECT_EQ(service_->levels(admin_), QStringList{u"A2"_s});

    // A lead further on stays where it is.
    ASSERT_TRUE(AdmissionService()
                    .set_trial(lead_, klass_, MONDAY.addDays(2),
                               LeadRepository().find_by_id(lead_)->get(u"revision"_s).as_int64(),
                               admin_)
                    .ok);
    const QString second = schedule(at(MONDAY, 10));
    ASSERT_TRUE(service_->record_result(second, result, admin_).ok);
    EXPECT_EQ(lead_status(), u"trial"_s);
}

TEST_F(PlacementTestServiceTest, TheWeeksTestsComeWithTheirPeopleInTwoRoundTrips)
{
    // Booked out of order on purpose: Wednesday, Monday, then Sunday must come back as Monday,
    // Wednesday, Sunday. Sunday 12 May is still inside the week, while Monday 13 May is not.
    schedule(at(MONDAY.addDays(2), 9), teacher_);
    schedule(at(MONDAY, 15));
    PlacementTestData student = test_at(at(MONDAY.addDays(6), 8));
    student.lead_id.clear();
    student.student_id = insert_student(center_, 1, u"Trần Bình"_s);
    ASSERT_TRUE(service_->schedule_test(student, admin_).ok);
    schedule(at(MONDAY.addDays(7), 8)); // next week

    // Reset right before the call so that the bookings above do not count. Two commands have to
    // cover the tests together with the names of leads, students and examiners.
    store::CommandCounter::reset();
    const auto rows = service_->week(MONDAY, admin_);
    EXPECT_LE(store::CommandCounter::count(), 2u);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].person_name, u"Nguyễn Văn An"_s);
    // The Monday test was booked without an examiner, so its name stays empty and the row is still
    // listed.
    EXPECT_EQ(rows[0].examiner_name, QString());
    EXPECT_EQ(rows[1].examiner_name, u"Phạm Thị Hoa"_s);
    EXPECT_EQ(rows[2].person_name, u"Trần Bình"_s);
    EXPECT_FALSE(rows[2].is_lead);

    const auto classes = service_->open_classes(admin_);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].label, u"TA6 – Lớp TA6 (còn 20 chỗ)"_s);
}

TEST_F(PlacementTestServiceTest, AccessFollowsTheTestsKey)
{
    const QString id = schedule(at(MONDAY, 9));
    // The keys go into both the stored user and the Actor. They also form the username, such as
    // "nv.tests", which keeps the accounts for different keys apart.
    const auto staff = [&](const QStringList &keys) {
        const QString user =
            insert_user(u"nv.%1"_s.arg(keys.join(u'-')), UserRole::STAFF, center_, {}, {}, keys);
        return Actor{user, u"NV"_s, UserRole::STAFF, center_, keys};
    };
    Actor other = center_admin_actor(
        insert_user(u"admin.b"_s, UserRole::CENTER_ADMIN, other_center_), other_center_);
    const Actor teacher{teacher_, u"GV"_s, UserRole::TEACHER, center_};
    EXPECT_TRUE(service_->schedule_test(test_at(at(MONDAY, 11)), staff({u"tests"_s})).ok);
    EXPECT_EQ(service_->schedule_test(test_at(at(MONDAY, 12)), staff({u"admissions"_s})).message,
              NO_RIGHT);
    EXPECT_EQ(service_->schedule_test(test_at(at(MONDAY, 12)), teacher).message, NO_RIGHT);
    // This admin has the right but belongs to the other center, so the answer is "not found" and
    // not NO_RIGHT.
    EXPECT_EQ(service_->record_result(id, {{{u"Nghe"_s, 5, 10}}, {}, {}, {}}, other).message,
              u"Không tìm thấy lịch test."_s);
    EXPECT_TRUE(service_->week(MONDAY, other).empty());
    EXPECT_EQ(service_->set_status(id, u"absent"_s, admin_).message,
              u"Đã chuyển lịch test sang Vắng."_s);
}

TEST_F(PlacementTestServiceTest, AnExaminerBookedByAnotherInstallationAfterTheCheckIsNotBookedTwice)
{
    // The other installation books the examiner's same hour between this one's check and its
    // write (the clock is read while the test's document is built), as the service would.
    store::Client other(TestServer::get().uri(database_name_));
    bool booked = false;
    clock::set_clock_for_tests([&] {
        if (!booked) {
            // Set before the document is built, because building it reads the clock and enters
            // this hook again; otherwise the hook would call itself without end.
            booked = true;
            const auto database = other.database(database_name_);
            database.collection(u"placement_tests"_s)
                .insert_one(
                    models::build_placement_test_doc(center_, test_at(at(MONDAY, 9), teacher_)));
            // The rival booking also raises the center's schedule_revision by 1, in step with its
            // insert.
            database.collection(u"centers"_s)
                .update_many({{u"_id"_s, *models::to_object_id(center_)}},
                             {{u"$inc"_s, store::Document{{u"schedule_revision"_s, 1}}}});
        }
        return ServiceTest::fixed_now();
    });
    const auto result = service_->schedule_test(test_at(at(MONDAY, 9, 30), teacher_), admin_);
    // The hook holds references to locals of this test, so the fixed clock must be back before
    // they go out of scope.
    clock::set_clock_for_tests(&ServiceTest::fixed_now);
    EXPECT_TRUE(booked);
    EXPECT_FALSE(result.ok);
    // The refusal names the 09:00 test, which did not exist when the call began, so the service
    // must have looked at the schedule during the call.
    EXPECT_EQ(result.message,
              u"Trùng lịch: giáo viên Phạm Thị Hoa đã có lịch test lúc 09:00 06/05/2024."_s);
    EXPECT_EQ(tests_->count({}), 1);
}

TEST_F(PlacementTestServiceTest, TwoInstallationsBookingOneExaminerAtOnceLeaveOneTest)
{
    constexpr int ROUNDS = 10;
    for (int round = 0; round < ROUNDS; ++round) {
        // Gives each round a slot of its own: round 0 is Monday 08:00, round 5 Monday 13:00 and
        // round 9 Friday 17:00. Rounds on the same day are five hours apart and Monday's stay
        // clear of the 18:00 class, so the two bookings of a round can clash only with each other.
        const QString when = at(MONDAY.addDays(round % 5), 8 + round).toString(Qt::ISODate);
        const auto results =
            run_together(TestServer::get().uri(database_name_), database_name_, center_, admin_.id,
                         {{u"schedule-test"_s, lead_, teacher_, when},
                          {u"schedule-test"_s, lead_, teacher_, when}});
        const auto won =
            std::count_if(results.begin(), results.end(), [](const Result &r) { return r.ok; });
        EXPECT_EQ(won, 1) << "round " << round;
        for (const Result &result : results) {
            if (!result.ok) {
                // The loser has to be turned down for the clash and not for some other error. The
                // text is matched up to the time, which changes with the round.
                EXPECT_TRUE(result.message.startsWith(
                    u"Trùng lịch: giáo viên Phạm Thị Hoa đã có lịch test lúc "_s))
                    << result.message.toStdString();
            }
        }
    }
    // Counts stored tests as well as reported wins, which would reveal a loser that was refused
    // but still wrote its document.
    EXPECT_EQ(tests_->count({}), ROUNDS);
}

} // namespace
} // namespace vantora::testing

/*
 * Runs AttendanceService through its public calls and checks the results in three places: the
 * returned message or value, the stored lesson documents, and the audit records. The fixture
 * builds a centre with two teachers, two classes and two enrolled students, and the tests add
 * further students, classes or clock settings as their rule requires. Saves go through an input
 * that carries the updated_at the page last saw, so most cases first decide what the page knew and
 * then call save_attendance. Time comes from replaceable clocks, which lets lesson dates, edit
 * limits and version stamps be exact.
 */
#include "service_fixture.h"

#include "models/base.h"
#include "models/lesson.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "services/attendance_service.h"
#include "services/server_time.h"
#include "store/command_counter.h"
#include "support/study_records.h"
#include "utils/clock.h"
#include "utils/id_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

const QDate TODAY(2024, 5, 1); // a Wednesday: the fixture's clock
// The leading 3 is Wednesday in Qt's day numbering, where Monday is 1, so the slot falls on TODAY
// and on any date a multiple of seven days from it. Its times match those in input(), so a default
// save lands on this slot instead of adding a second session to the day.
const models::ClassSlot WEDNESDAY{3, u"18:00"_s, u"19:30"_s, u"P201"_s};

using Marks = QList<models::AttendanceMark>;

// The members are ids and helpers shared by the tests. Anything that edits the setup changes what
// many exact counts and lists below expect, such as a roster of two or the class codes a teacher
// sees.
class AttendanceServiceTest : public ServiceTest
{
protected:
    // The base SetUp comes first because the inserts and the two objects created at the end depend
    // on what it prepares. Class literature_ deliberately differs from math_: it has another
    // teacher, no weekly slot and no students, and several refusal tests rely on that.
    void SetUp() override
    {
        ServiceTest::SetUp();
        center_ = insert_center(u"Hà Nội"_s, u"HN"_s);
        other_center_ = insert_center(u"Đà Nẵng"_s, u"DN"_s);
        teacher_ = insert_user(u"gv.lan"_s, UserRole::TEACHER, center_, u"Trần Thị Lan"_s);
        other_teacher_ = insert_user(u"gv.minh"_s, UserRole::TEACHER, center_, u"Lê Minh"_s);
        admin_ = insert_user(u"hn.admin"_s, UserRole::CENTER_ADMIN, center_);
        math_ = insert_class(center_, u"TOAN6A"_s, teacher_, {WEDNESDAY});
        literature_ = insert_class(center_, u"VAN6A"_s, other_teacher_);
        an_ = insert_student(center_, 1, u"Nguyễn Văn An"_s);
        binh_ = insert_student(center_, 2, u"Phạm Thị Bình"_s);
        // Sixty days before TODAY is 2 March 2024. Lessons saved by the tests for An and Bình must
        // not fall before that date, or their marks would be refused as not on the roster.
        insert_enrollment(center_, math_, an_, TODAY.addDays(-60));
        insert_enrollment(center_, math_, binh_, TODAY.addDays(-60));
        // Held in optionals so that construction waits until the base fixture is ready; as plain
        // members they would be built before SetUp runs.
        service_.emplace();
        lessons_.emplace();
    }

    // Builds the caller's identity in memory only. Role, centre and permissions are whatever is
    // passed in, so a test can pair a stored user with a different centre without touching the
    // user record.
    Actor actor_for(const QString &id, UserRole role, const QString &center_id,
                    const QStringList &permissions = {}) const
    {
        return {id, u"Người điểm danh"_s, role, center_id, permissions};
    }
    Actor admin() const { return actor_for(admin_, UserRole::CENTER_ADMIN, center_); }
    Actor teacher() const { return actor_for(teacher_, UserRole::TEACHER, center_); }

    // The last field, seen, stays empty, which stands for a page that showed no stored lesson.
    // Saving this over an existing lesson of the same class, day and start is refused as stale;
    // use correction() for a second save.
    AttendanceInput input(const QString &class_id, const QDate &day, const Marks &marks) const
    {
        return {class_id, day, u"18:00"_s, u"19:30"_s, u"Ôn tập chương 1"_s, marks, {}};
    }
    // A save from a page that shows the lesson as it is stored now.
    AttendanceInput correction(const QString &class_id, const QDate &day, const Marks &marks) const
    {
        AttendanceInput fresh = input(class_id, day, marks);
        // The look-up key is class, day and start time, the same three values that make two saves
        // the same lesson. When nothing is stored, seen stays empty and the result equals input().
        // The stamp is read at the moment of this call, so when a test builds the input matters as
        // much as when it saves it.
        if (const auto stored = lessons_->find_lesson(class_id, day, fresh.start))
            fresh.seen = stored->get(u"updated_at"_s).as_datetime();
        return fresh;
    }
    Marks marks(const QString &an_status, const QString &binh_status) const
    {
        // Bình's note carries spaces on both sides on purpose: the storing test expects it back as
        // the bare word, which shows that notes are trimmed on save.
        return {{an_, an_status, {}}, {binh_, binh_status, u"  ốm  "_s}};
    }
    std::vector<store::Document> stored_lessons() const
    {
        // Sorting by _id gives the tests a fixed order to index into. The teacher-change test
        // depends on it, reading the earlier created lesson at 0 and the later one at 1.
        return lessons_->find_all({}, 0, 0, {{u"_id"_s, 1}});
    }

    QString center_, other_center_, teacher_, other_teacher_, admin_;
    QString math_, literature_, an_, binh_;
    std::optional<AttendanceService> service_;
    std::optional<LessonRepository> lessons_;
};

// Fixes the edges of an enrolment period: the joining day counts and the leaving day does not.
// Chi's period runs from 10 to 20 April, so the 10th and the 19th list her while the 9th and the
// 20th don't.
TEST_F(AttendanceServiceTest, TheRosterOfADayHoldsTheEnrollmentsOfThatDay)
{
    const QString chi = insert_student(center_, 3, u"Đỗ Chi"_s);
    insert_enrollment(center_, math_, chi, QDate(2024, 4, 10), QDate(2024, 4, 20));
    struct Case
    {
        QDate day;
        bool on_roster;
    };
    for (const Case &c : {Case{QDate(2024, 4, 9), false}, Case{QDate(2024, 4, 10), true},
                          Case{QDate(2024, 4, 19), true}, Case{QDate(2024, 4, 20), false},
                          Case{QDate(2024, 4, 30), false}}) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const auto sheet = service_->get_sheet(admin(), math_, c.day);
        ASSERT_TRUE(sheet);
        QStringList names;
        for (const RosterEntry &entry : sheet->roster)
            names << entry.full_name;
        EXPECT_EQ(names.contains(u"Đỗ Chi"_s), c.on_roster) << names.join(u", "_s).toStdString();
        // An is enrolled throughout these dates, so this shows that Chi's absence comes from her
        // period and not from an empty roster.
        EXPECT_TRUE(names.contains(u"Nguyễn Văn An"_s));
    }
}

// A roster is more than the enrolments of the day: a student who has a mark in the stored lesson
// must still appear after the enrolment is changed to exclude that day, or the mark would vanish
// from view.
TEST_F(AttendanceServiceTest, AStudentWhoLeftKeepsTheMarksOfPastLessons)
{
    const QString chi = insert_student(center_, 3, u"Đỗ Chi"_s);
    insert_enrollment(center_, math_, chi, QDate(2024, 4, 1));
    const QDate past(2024, 4, 17); // a Wednesday
    // Saved while Chi's enrolment is still open, since marks are accepted only for students on the
    // day's roster. The enrolment is then changed directly in the collection, with a leaving date
    // before this lesson.
    ASSERT_TRUE(service_->save_attendance(admin(), input(math_, past, {{chi, u"late"_s, {}}})).ok);
    // Chi leaves the class before the lesson of the 17th, as recorded later.
    EnrollmentRepository().collection().update_many(
        {{u"student_id"_s, *models::to_object_id(chi)}},
        {{u"$set"_s, store::Document{{u"left_at"_s, store::Date(QDate(2024, 4, 15))},
                                     {u"status"_s, u"left"_s}}}});

    const auto sheet = service_->get_sheet(admin(), math_, past);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->sessions.size(), 1);
    const AttendanceSession &session = sheet->sessions[0];
    EXPECT_TRUE(session.stored);
    // Three rows: An and Bình from their enrolments, although this save gave them no mark, and Chi
    // from her stored mark. She comes last, with enrolled false to set her apart from the current
    // members.
    ASSERT_EQ(session.roster.size(), 3);
    const RosterEntry &kept = session.roster.back();
    EXPECT_EQ(kept.full_name, u"Đỗ Chi"_s);
    EXPECT_EQ(kept.status, u"late"_s);
    EXPECT_FALSE(kept.enrolled);
}

TEST_F(AttendanceServiceTest, SavingStoresOneLessonAndAuditsIt)
{
    const auto result =
        service_->save_attendance(admin(), input(math_, TODAY, marks(u"present"_s, u"excused"_s)));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, u"Đã lưu điểm danh lớp TOAN6A ngày 01/05/2024."_s);

    const auto lessons = stored_lessons();
    ASSERT_EQ(lessons.size(), 1u);
    const store::Document &lesson = lessons[0];
    EXPECT_EQ(id_text(lesson.get(u"_id"_s)), *result.value);
    QStringList keys;
    for (std::size_t i = 0; i < lesson.size(); ++i)
        keys << lesson.key_at(i);
    // Comparing the whole ordered list catches a field that is added, dropped or moved. The page's
    // seen stamp is not among the keys: it serves the staleness check and is not stored.
    EXPECT_EQ(keys, (QStringList{u"_id"_s, u"created_at"_s, u"updated_at"_s, u"center_id"_s,
                                 u"class_id"_s, u"date"_s, u"start"_s, u"end"_s, u"teacher_id"_s,
                                 u"note"_s, u"attendance"_s, u"marked_by"_s, u"marked_at"_s}));
    // The two ids have different sources: teacher_id is the class's teacher, while marked_by is
    // the person who saved. Saving as the admin keeps them distinct, so a mix-up would show.
    EXPECT_EQ(id_text(lesson.get(u"teacher_id"_s)), teacher_);
    EXPECT_EQ(id_text(lesson.get(u"marked_by"_s)), admin_);
    EXPECT_EQ(lesson.get(u"date"_s).as_date()->to_qdate(), TODAY);
    const Marks stored = models::attendance_marks(lesson.get(u"attendance"_s));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].status, u"excused"_s);
    EXPECT_EQ(stored[1].note, u"ốm"_s);

    const auto audits = audit_records();
    ASSERT_EQ(audits.size(), 1u);
    EXPECT_EQ(audits[0].text(u"action"_s), u"Điểm danh lớp TOAN6A ngày 01/05/2024"_s);
    EXPECT_EQ(audits[0].text(u"module"_s), u"attendance"_s);
    EXPECT_EQ(id_text(audits[0].get(u"center_id"_s)), center_);
    // The audit record points back to the lesson by the same id that the save returned.
    EXPECT_EQ(audits[0].get(u"data"_s).as_document().text(u"lesson_id"_s), *result.value);
}

// A second save for the same class, day and start replaces the marks in place. The lesson keeps
// its id and created_at, takes a new updated_at and marked_by, and a further audit record is
// written.
TEST_F(AttendanceServiceTest, SavingAgainCorrectsTheSameLesson)
{
    const auto first =
        service_->save_attendance(admin(), input(math_, TODAY, marks(u"present"_s, u"absent"_s)));
    ASSERT_TRUE(first.ok);
    const store::Value created = stored_lessons()[0].get(u"created_at"_s);
    // The clock has to move between the two saves. With a still clock the new updated_at would
    // equal created_at and the comparison below could not tell a correction from an untouched
    // document.
    clock::set_clock_for_tests([] { return fixed_now().addSecs(3600); });

    const auto second = service_->save_attendance(
        teacher(), correction(math_, TODAY, marks(u"late"_s, u"present"_s)));
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    EXPECT_EQ(*second.value, *first.value);
    const auto lessons = stored_lessons();
    ASSERT_EQ(lessons.size(), 1u);
    EXPECT_EQ(lessons[0].get(u"created_at"_s), created);
    EXPECT_NE(lessons[0].get(u"updated_at"_s), created);
    EXPECT_EQ(lessons[0].key_at(0), u"_id"_s);
    EXPECT_EQ(id_text(lessons[0].get(u"marked_by"_s)), teacher_);
    const Marks stored = models::attendance_marks(lessons[0].get(u"attendance"_s));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].status, u"late"_s);
    EXPECT_EQ(stored[1].status, u"present"_s);
    EXPECT_EQ(audit_records().size(), 2u);

    // Another start time the same day is another lesson.
    auto evening = input(math_, TODAY, marks(u"present"_s, u"present"_s));
    evening.start = u"20:00"_s;
    evening.end = u"21:00"_s;
    ASSERT_TRUE(service_->save_attendance(admin(), evening).ok);
    EXPECT_EQ(stored_lessons().size(), 2u);
}

// Covers the gap between looking for a stored lesson and writing a new one. The look-up finds
// nothing, a rival lesson then appears, and the write must be refused with the stale message and
// not replace or duplicate it.
TEST_F(AttendanceServiceTest, ALessonStoredByAnotherInstallationMeanwhileIsNotOverwritten)
{
    // The rules read the clock for today; the next reading stamps the new lesson, after the
    // look-up of a stored one: there another installation stores the same lesson first.
    int readings = 0;
    clock::set_clock_for_tests([&] {
        // The equality makes the rival insert happen once. Any clock reading made inside this
        // block raises the count past 2, so it cannot trigger another insert.
        if (++readings == 2) {
            models::LessonData data{
                math_, TODAY, u"18:00"_s, u"19:30"_s, teacher_, {}, {{an_, u"absent"_s, {}}}};
            LessonRepository().insert(models::build_lesson_doc(center_, data, teacher_));
        }
        return fixed_now().addSecs(readings);
    });
    const auto result =
        service_->save_attendance(admin(), input(math_, TODAY, marks(u"present"_s, u"late"_s)));
    // Guards the setup: if the service read the clock fewer than twice, the rival lesson would
    // never have been inserted and the remaining checks would say nothing about the race.
    ASSERT_GE(readings, 2);
    EXPECT_EQ(result.message,
              u"Buổi học đã được điểm danh ở máy khác. Vui lòng tải lại trước khi sửa."_s);

    const auto lessons = stored_lessons();
    ASSERT_EQ(lessons.size(), 1u);
    const Marks stored = models::attendance_marks(lessons[0].get(u"attendance"_s));
    // The rival lesson has one mark and the refused save had two, so the size alone tells whose
    // version survived. The refused save leaves no audit record either.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].status, u"absent"_s);
    EXPECT_TRUE(audit_records().empty());
}

// A save must carry the updated_at of the lesson as it is stored now. Two ways of being out of
// date are tried, an empty stamp and an older one, and both must leave the document and the audit
// trail as they were.
TEST_F(AttendanceServiceTest, ASaveFromAPageThatDidNotSeeTheStoredLessonChangesNothing)
{
    const QString stale =
        u"Buổi học đã được điểm danh ở máy khác. Vui lòng tải lại trước khi sửa."_s;
    // The teacher's page saves first, with an absence and a note.
    const AttendanceInput page_before = correction(math_, TODAY, marks(u"present"_s, u"present"_s));
    // Built before the first save, as page_before is, so both have an empty seen. Whichever is
    // saved first is accepted, and the other is then out of date.
    auto teachers = correction(math_, TODAY, marks(u"present"_s, u"absent"_s));
    teachers.note = u"Bình nghỉ ốm"_s;
    ASSERT_TRUE(service_->save_attendance(teacher(), teachers).ok);
    const store::Document theirs = stored_lessons().at(0);
    // Moves time on before the accepted correction further down. That correction then gets a new
    // updated_at; without the step it would repeat the stamp in reloaded.seen, and the final save
    // could not be recognised as stale.
    clock::set_clock_for_tests([] { return fixed_now().addSecs(60); });

    struct Case
    {
        const char *name;
        AttendanceInput input;
    };
    AttendanceInput seen_older = correction(math_, TODAY, marks(u"late"_s, u"late"_s));
    // Five seconds earlier than the time the teacher's lesson was stamped with, so the page knew
    // of a lesson but not of this version.
    seen_older.seen = store::DateTime::from_qdatetime(fixed_now().addSecs(-5));
    const Case cases[] = {
        {"OpenedBeforeTheLessonWasStored", page_before},
        {"SawAnEarlierVersion", seen_older},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(service_->save_attendance(admin(), c.input).message, stale);
        // Compares the full document, so a refused save that only touched a timestamp or the note
        // would fail here too.
        EXPECT_EQ(stored_lessons().at(0), theirs);
    }
    ASSERT_EQ(audit_records().size(), 1u);

    // Reloaded, the page corrects it; the page that saw the first correction is then stale.
    const AttendanceInput reloaded = correction(math_, TODAY, marks(u"late"_s, u"absent"_s));
    ASSERT_TRUE(service_->save_attendance(admin(), reloaded).ok);
    clock::set_clock_for_tests([] { return fixed_now().addSecs(120); });
    // The same input is sent twice. The first save raised updated_at to 60 seconds past the fixed
    // time, while reloaded.seen still holds the teacher's original stamp, so repeating it is
    // refused.
    EXPECT_EQ(service_->save_attendance(admin(), reloaded).message, stale);
}

// The teacher is copied into the lesson when it is first stored, and later corrections keep that
// value. Taking it from the class again would move past lessons, and the monthly count drawn from
// them, to the new teacher.
TEST_F(AttendanceServiceTest, ACorrectionKeepsTheTeacherWhoTaughtTheLesson)
{
    const QDate last_week = TODAY.addDays(-7);
    ASSERT_TRUE(
        service_
            ->save_attendance(admin(), input(math_, last_week, marks(u"present"_s, u"absent"_s)))
            .ok);
    // The class changes teacher; last week's lesson is corrected afterwards.
    ClassRepository().collection().update_many(
        {{u"_id"_s, *models::to_object_id(math_)}},
        {{u"$set"_s, store::Document{{u"teacher_id"_s, *models::to_object_id(other_teacher_)}}}});
    clock::set_clock_for_tests([] { return fixed_now().addSecs(60); });
    ASSERT_TRUE(service_
                    ->save_attendance(
                        admin(), correction(math_, last_week, marks(u"present"_s, u"present"_s)))
                    .ok);
    EXPECT_EQ(id_text(stored_lessons().at(0).get(u"teacher_id"_s)), teacher_);
    // Last week is 24 April, so April is the month counted. The other teacher is asked for but has
    // no lesson there, and is then left out of the map, not listed with zero.
    EXPECT_EQ(service_->lessons_taught({teacher_, other_teacher_}, last_week),
              (std::map<QString, std::int64_t>{{teacher_, 1}}));
    // A new lesson goes to the class's teacher now.
    ASSERT_TRUE(
        service_->save_attendance(admin(), input(math_, TODAY, marks(u"present"_s, u"present"_s)))
            .ok);
    EXPECT_EQ(id_text(stored_lessons().at(1).get(u"teacher_id"_s)), other_teacher_);
}

// One student outside the roster makes the whole save fail; the valid marks beside it are not
// stored on their own. The four cases share one message, whether the student is in another centre,
// outside the class, not yet enrolled or does not exist.
TEST_F(AttendanceServiceTest, MarksAreTakenOnlyForTheDaysRoster)
{
    const QString elsewhere = insert_student(other_center_, 7, u"Hồ Khác"_s);
    const QString not_in_class = insert_student(center_, 8, u"Lý Ngoài"_s);
    const QString joins_later = insert_student(center_, 9, u"Mai Sau"_s);
    insert_enrollment(center_, math_, joins_later, TODAY.addDays(1));
    const QString refusal = u"Có học sinh không thuộc danh sách lớp ngày 01/05/2024."_s;
    struct Case
    {
        const char *name;
        QString student;
    };
    const Case cases[] = {
        {"AnotherCentersStudent", elsewhere},
        {"NotInTheClass", not_in_class},
        {"JoinsAfterTheDay", joins_later},
        {"NoStudentAtAll", u"64b7f0a1c2d3e4f5a6b7c8d9"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Marks with = marks(u"present"_s, u"present"_s);
        // Added to two valid marks, so the refusal can only come from this extra row.
        with.append({c.student, u"present"_s, {}});
        EXPECT_EQ(service_->save_attendance(admin(), input(math_, TODAY, with)).message, refusal);
        EXPECT_TRUE(stored_lessons().empty());
    }
}

// When a student leaves and comes back, both periods must stay known. Keeping only the latest
// would remove Chi from March rosters, and joining the two into one would list her in the gap
// between them.
TEST_F(AttendanceServiceTest, AReturningStudentIsOnTheRosterOfEveryDayOfEachPeriod)
{
    const QString chi = insert_student(center_, 3, u"Đỗ Chi"_s);
    insert_enrollment(center_, math_, chi, QDate(2024, 3, 1), QDate(2024, 3, 20));
    const QDate marked(2024, 3, 13); // a Wednesday of the first period
    ASSERT_TRUE(
        service_->save_attendance(admin(), input(math_, marked, {{chi, u"late"_s, {}}})).ok);
    EnrollmentRepository enrollments;
    EnrollmentRepository::Batch batch;
    // The return is recorded by passing the enrolment already found for this class and student,
    // with no new student ids, and 10 April as the new joining date.
    ASSERT_TRUE(enrollments.enroll(center_, math_, {},
                                   enrollments.find_by_class_and_students(math_, {chi}),
                                   QDate(2024, 4, 10), batch));
    struct Case
    {
        QDate day;
        bool on_roster;
    };
    // The days step through the edges: before the first period, inside it, its leaving day 20
    // March, the gap, the day of return and a later day. On 28 February nobody is enrolled, as An
    // and Bình start on 2 March, yet a sheet is still expected.
    for (const Case &c : {Case{QDate(2024, 2, 28), false}, Case{marked, true},
                          Case{QDate(2024, 3, 20), false}, Case{QDate(2024, 4, 3), false},
                          Case{QDate(2024, 4, 10), true}, Case{QDate(2024, 4, 24), true}}) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const auto sheet = service_->get_sheet(admin(), math_, c.day);
        ASSERT_TRUE(sheet);
        const bool listed = std::any_of(sheet->roster.begin(), sheet->roster.end(),
                                        [&](const RosterEntry &e) { return e.student_id == chi; });
        EXPECT_EQ(listed, c.on_roster);
    }
    // The stored lesson of the first period shows the student as enrolled that day.
    const auto sheet = service_->get_sheet(admin(), math_, marked);
    const auto &roster = sheet->sessions.at(0).roster;
    const auto entry = std::find_if(roster.begin(), roster.end(),
                                    [&](const RosterEntry &e) { return e.student_id == chi; });
    ASSERT_NE(entry, roster.end());
    // Unlike a student whose enrolment no longer covers the lesson, Chi was a member on 13 March,
    // so her row is marked as enrolled even though she left afterwards.
    EXPECT_TRUE(entry->enrolled);
    EXPECT_EQ(entry->status, u"late"_s);
}

// Finished classes appear only when the second argument asks for them. When no class is named,
// load_page picks the teacher's class whose slot is nearest to the current time.
TEST_F(AttendanceServiceTest, FinishedClassesAreLeftOutAndTheDefaultMeetsAtThatTime)
{
    auto codes = [](const std::vector<store::Document> &classes) {
        QStringList list;
        for (const store::Document &klass : classes)
            list << klass.text(u"code"_s);
        return list;
    };
    // An old course in the same slot, and a morning class of the same teacher.
    const QString old = insert_class(center_, u"CU5A"_s, teacher_, {WEDNESDAY});
    ClassRepository().collection().update_many(
        {{u"_id"_s, *models::to_object_id(old)}},
        {{u"$set"_s, store::Document{{u"status"_s, u"finished"_s}}}});
    insert_class(center_, u"TOAN7"_s, teacher_, {{3, u"08:00"_s, u"09:30"_s, {}}});
    EXPECT_EQ(codes(service_->classes_for(teacher())), (QStringList{u"TOAN6A"_s, u"TOAN7"_s}));
    EXPECT_EQ(codes(service_->classes_for(teacher(), true)),
              (QStringList{u"CU5A"_s, u"TOAN6A"_s, u"TOAN7"_s}));

    struct Case
    {
        QTime now;
        QString chosen;
    };
    // Noon is two and a half hours after TOAN7 ends at 09:30 and six hours before TOAN6A starts,
    // so TOAN7 is chosen. At 21:00 the evening class ended only an hour and a half ago and wins.
    for (const Case &c : {Case{QTime(8, 45), u"TOAN7"_s}, Case{QTime(17, 50), u"TOAN6A"_s},
                          Case{QTime(12, 0), u"TOAN7"_s}, Case{QTime(21, 0), u"TOAN6A"_s}}) {
        SCOPED_TRACE(c.now.toString().toStdString());
        // Slot times are local wall-clock times while the clock returns UTC. Converting from local
        // time keeps the cases valid whatever time zone the machine is in.
        clock::set_clock_for_tests([&] { return QDateTime(TODAY, c.now, Qt::LocalTime).toUTC(); });
        const AttendancePage page = service_->load_page(teacher(), {}, TODAY);
        ASSERT_TRUE(page.sheet);
        EXPECT_EQ(page.sheet->class_doc.text(u"code"_s), c.chosen);
    }
}

// The cases run in order against one store, and lessons saved by earlier ones remain. An admin's
// lesson for today is therefore corrected by the later teacher case, which is why the inputs come
// from correction().
TEST_F(AttendanceServiceTest, RulesByRoleAndDay)
{
    const QString staff =
        insert_user(u"nv.ha"_s, UserRole::STAFF, center_, {}, {}, {u"attendance"_s});
    const QString clerk =
        insert_user(u"nv.tu"_s, UserRole::STAFF, center_, {}, {}, {u"students"_s});
    const QString accountant = insert_user(u"kt.hoa"_s, UserRole::ACCOUNTANT, center_);
    const QString other_admin = insert_user(u"dn.admin"_s, UserRole::CENTER_ADMIN, other_center_);
    const QString root = insert_super_admin();
    const QString future = u"Không thể điểm danh cho ngày trong tương lai."_s;
    const QString too_old = u"Chỉ được sửa điểm danh trong vòng 7 ngày."_s;
    const QString not_found = u"Không tìm thấy lớp học."_s;
    const QString no_right = u"Bạn không có quyền điểm danh."_s;
    struct Case
    {
        const char *who;
        Actor actor;
        QString class_id;
        int days_back;
        QString refusal; // empty: saved
    };
    // days_back is subtracted from TODAY, so -1 means tomorrow. A teacher may edit up to and
    // including 7 days back: 24 April is accepted and 23 April refused. Admins and staff holding
    // the attendance key have no such limit here, but nobody is allowed a future day.
    const Case cases[] = {
        {"admin today", admin(), math_, 0, {}},
        {"admin a year back", admin(), math_, 365, {}},
        {"admin tomorrow", admin(), math_, -1, future},
        {"staff with the key, long ago",
         actor_for(staff, UserRole::STAFF, center_, {u"attendance"_s}),
         math_,
         40,
         {}},
        {"staff without the key", actor_for(clerk, UserRole::STAFF, center_, {u"students"_s}),
         math_, 0, no_right},
        {"accountant", actor_for(accountant, UserRole::ACCOUNTANT, center_), math_, 0, no_right},
        {"teacher today", teacher(), math_, 0, {}},
        {"teacher 7 days back", teacher(), math_, 7, {}},
        {"teacher 8 days back", teacher(), math_, 8, too_old},
        {"teacher tomorrow", teacher(), math_, -1, future},
        {"teacher of another class", teacher(), literature_, 0, u"Bạn không phụ trách lớp này."_s},
        {"admin of another center", actor_for(other_admin, UserRole::CENTER_ADMIN, other_center_),
         math_, 0, not_found},
        {"system administrator", super_actor(root), math_, 0, not_found},
        {"no class chosen", admin(), {}, 0, u"Chưa chọn lớp học."_s},
        {"a class that does not exist", admin(), u"64b7f0a1c2d3e4f5a6b7c8d9"_s, 0, not_found},
    };
    // An and Bình joined 60 days ago, Chi long before.
    const QString chi = insert_student(center_, 3, u"Đỗ Chi"_s);
    // The case 365 days back needs someone enrolled at that time. Chi's period covers 400 to 300
    // days ago, so beyond 60 days the loop marks her alone instead of An and Bình, who had not
    // joined yet.
    insert_enrollment(center_, math_, chi, TODAY.addDays(-400), TODAY.addDays(-300));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        // Counts are taken afresh for each case because earlier successes have already left
        // lessons and audit records behind.
        const std::size_t lessons_before = stored_lessons().size();
        const std::size_t audits_before = audit_records().size();
        // A page shows the lesson as stored now.
        const auto result = service_->save_attendance(
            c.actor, correction(c.class_id, TODAY.addDays(-c.days_back),
                                c.days_back > 60 ? Marks{{chi, u"present"_s, {}}}
                                                 : marks(u"present"_s, u"late"_s)));
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(result.ok) << result.message.toStdString();
            // Looks the lesson up rather than expecting one more: a case that corrects an existing
            // lesson succeeds without raising the lesson count, though it does add an audit
            // record.
            EXPECT_TRUE(lessons_->find_lesson(c.class_id, TODAY.addDays(-c.days_back), u"18:00"_s));
            EXPECT_EQ(audit_records().size(), audits_before + 1);
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.message, c.refusal);
            EXPECT_EQ(stored_lessons().size(), lessons_before);
            EXPECT_EQ(audit_records().size(), audits_before);
        }
    }
}

// Reading an old day is still allowed; only editing is barred. The sheet is returned with a reason
// text, and an empty reason means the day can be edited. Both ways of getting a sheet must agree
// on it.
TEST_F(AttendanceServiceTest, ATeachersDayBeyondTheLimitIsShownReadOnlyWithTheReason)
{
    struct Case
    {
        const char *who;
        Actor actor;
        int days_back;
        QString reason;
    };
    const Case cases[] = {
        {"admin a month back", admin(), 30, {}},
        {"teacher today", teacher(), 0, {}},
        {"teacher 7 days back", teacher(), 7, {}},
        {"teacher 8 days back", teacher(), 8, u"Chỉ được sửa điểm danh trong vòng 7 ngày."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        const auto sheet = service_->get_sheet(c.actor, math_, TODAY.addDays(-c.days_back));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->read_only_reason, c.reason);
        const AttendancePage page =
            service_->load_page(c.actor, math_, TODAY.addDays(-c.days_back));
        ASSERT_TRUE(page.sheet);
        EXPECT_EQ(page.sheet->read_only_reason, c.reason);
    }
}

TEST_F(AttendanceServiceTest, TheTeachersLimitAndTheFutureFollowTheServersDay)
{
    // This computer is a month behind; the server says TODAY.
    set_server_clock_for_tests([] { return QDateTime(TODAY, QTime(3, 0), Qt::UTC); });
    // By this computer's own date, 1 April, TODAY would lie 30 days in the future and be refused.
    // An empty reason for days_back 0 therefore shows that the server's day decides.
    clock::set_clock_for_tests([] { return QDateTime(TODAY.addDays(-30), QTime(3, 0), Qt::UTC); });
    for (const auto &[days_back, reason] :
         {std::pair{0, QString()}, std::pair{7, QString()},
          std::pair{8, u"Chỉ được sửa điểm danh trong vòng 7 ngày."_s}}) {
        const auto sheet = service_->get_sheet(teacher(), math_, TODAY.addDays(-days_back));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->read_only_reason, reason) << days_back;
    }
    // The server clock is set outside the service object, so it is put back here to keep the
    // override from reaching tests that run later.
    set_server_clock_for_tests({});
}

// With two slots on a day the sheet holds two sessions and chosen_session is the index of the one
// to open. The evening slot is listed first in the class, so taking the first slot as given would
// fail the morning cases.
TEST_F(AttendanceServiceTest, OfTwoLessonsOnADayTheOneNearestTheTimeIsChosen)
{
    const QString twice =
        insert_class(center_, u"ANH9"_s, teacher_,
                     {{3, u"18:00"_s, u"19:30"_s, {}}, {3, u"08:00"_s, u"09:30"_s, {}}}, u"P301"_s);
    struct Case
    {
        QTime now;
        QString start;
    };
    // Distance is measured to the nearer edge of a lesson. At 13:30 the morning lesson ended 4
    // hours ago and the evening one starts in 4.5, so 08:00 wins; at 14:00 the figures swap.
    // Comparing start times alone would already choose 18:00 at 13:30.
    for (const Case &c : {Case{QTime(6, 0), u"08:00"_s}, Case{QTime(9, 0), u"08:00"_s},
                          Case{QTime(13, 30), u"08:00"_s}, Case{QTime(14, 0), u"18:00"_s},
                          Case{QTime(18, 45), u"18:00"_s}, Case{QTime(22, 0), u"18:00"_s}}) {
        SCOPED_TRACE(c.now.toString().toStdString());
        clock::set_clock_for_tests([&] { return QDateTime(TODAY, c.now, Qt::LocalTime).toUTC(); });
        const auto sheet = service_->get_sheet(admin(), twice, TODAY);
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->sessions.size(), 2);
        EXPECT_EQ(sheet->sessions[sheet->chosen_session].start, c.start);
    }
}

// An empty class and an unmarked roster get different messages. A row with a note but no status
// does not count as a mark, so it cannot by itself create a lesson.
TEST_F(AttendanceServiceTest, ASaveWithoutMarksStoresNothing)
{
    struct Case
    {
        const char *what;
        QString class_id;
        Marks marks;
        QString refusal;
    };
    const Case cases[] = {
        {"a class without students",
         literature_,
         {},
         u"Lớp không có học sinh nào ngày 01/05/2024."_s},
        {"a roster left unmarked", math_, {}, u"Chưa điểm danh học sinh nào."_s},
        {"only rows without a state",
         math_,
         {{an_, {}, u"ghi chú"_s}},
         u"Chưa điểm danh học sinh nào."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto lesson = input(c.class_id, TODAY, c.marks);
        const auto result = service_->save_attendance(admin(), lesson);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.refusal);
    }
    EXPECT_TRUE(stored_lessons().empty());
    EXPECT_TRUE(audit_records().empty());
}

TEST_F(AttendanceServiceTest, TheCountsLineCountsLateStudentsAsPresent)
{
    struct Case
    {
        models::AttendanceCounts counts;
        int roster;
        QString text;
    };
    for (const Case &c : {
             // The counts are present, late, excused and absent. Here 2 present and 1 late give 3
             // of 4, and since the marks cover the whole roster the unmarked part is left out. In
             // the next case one mark for three students leaves 2 unmarked, which adds that part
             // to the line.
             Case{{2, 1, 0, 1},
                  4,
                  u"Có mặt: 3/4 (đi muộn 1) · Vắng có phép: 0 · Vắng không phép: 1"_s},
             Case{{0, 0, 1, 0},
                  3,
                  u"Có mặt: 0/3 (đi muộn 0) · Vắng có phép: 1 · Vắng không phép: 0 · "
                  "Chưa điểm danh: 2"_s},
         }) {
        EXPECT_EQ(attendance_counts_text(c.counts, c.roster), c.text);
    }
    // Four marks go in but the one with an empty status is skipped, so the total is 3: late and
    // present count as attended, excused as away. Counting is per mark, so repeating a student id
    // has no effect here.
    const auto counts = models::count_marks({{an_, u"late"_s, {}},
                                             {binh_, u"present"_s, {}},
                                             {an_, u"excused"_s, {}},
                                             {binh_, {}, {}}});
    EXPECT_EQ(counts.attended(), 2);
    EXPECT_EQ(counts.away(), 1);
    EXPECT_EQ(counts.total(), 3);
}

TEST_F(AttendanceServiceTest, TheLessonTimeIsChecked)
{
    struct Case
    {
        QString start, end, message;
    };
    // The end must be strictly later than the start, so equal times are refused. The pair 25:00
    // and 26:00 is in the right order and fails only because these are not valid times; an empty
    // start gets the same message.
    for (const Case &c : {Case{u"19:30"_s, u"18:00"_s, u"Giờ kết thúc phải sau giờ bắt đầu."_s},
                          Case{u"18:00"_s, u"18:00"_s, u"Giờ kết thúc phải sau giờ bắt đầu."_s},
                          Case{u"25:00"_s, u"26:00"_s, u"Giờ học không hợp lệ."_s},
                          Case{{}, u"19:30"_s, u"Giờ học không hợp lệ."_s}}) {
        auto lesson = input(math_, TODAY, marks(u"present"_s, u"present"_s));
        lesson.start = c.start;
        lesson.end = c.end;
        const auto result = service_->save_attendance(admin(), lesson);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_TRUE(stored_lessons().empty());
}

// Follows one class through a day with a stored lesson, a day with neither slot nor lesson, and
// two requests that give no sheet at all.
TEST_F(AttendanceServiceTest, TheSheetGivesTheDaysSlotsStoredMarksAndRecentLessons)
{
    ASSERT_TRUE(service_
                    ->save_attendance(
                        admin(), input(math_, TODAY.addDays(-7), marks(u"present"_s, u"absent"_s)))
                    .ok);
    ASSERT_TRUE(
        service_->save_attendance(admin(), input(math_, TODAY, marks(u"late"_s, u"present"_s))).ok);

    const auto today = service_->get_sheet(teacher(), math_, TODAY);
    ASSERT_TRUE(today);
    ASSERT_EQ(today->sessions.size(), 1);
    EXPECT_EQ(today->sessions[0].start, u"18:00"_s);
    EXPECT_TRUE(today->sessions[0].stored);
    EXPECT_EQ(today->sessions[0].note, u"Ôn tập chương 1"_s);
    ASSERT_EQ(today->sessions[0].roster.size(), 2);
    EXPECT_EQ(today->sessions[0].roster[0].full_name, u"Nguyễn Văn An"_s);
    // The code comes from the number 1 given to insert_student in SetUp, padded to five digits.
    EXPECT_EQ(today->sessions[0].roster[0].code, u"HS00001"_s);
    EXPECT_EQ(today->sessions[0].roster[0].status, u"late"_s);
    ASSERT_EQ(today->recent.size(), 2);
    // Recent lessons run from newest to oldest. Today's has one late and one present mark, so 2
    // attended; last week's has one present and one absent, so 1 attended of 2.
    EXPECT_EQ(today->recent[0].date, TODAY);
    EXPECT_EQ(today->recent[0].counts.attended(), 2);
    EXPECT_EQ(today->recent[0].counts.late, 1);
    EXPECT_EQ(today->recent[1].counts.attended(), 1);
    EXPECT_EQ(today->recent[1].counts.absent, 1);
    EXPECT_EQ(today->recent[1].counts.total(), 2);

    // Thursday: no slot and nothing stored, so the time is entered; the roster is unmarked.
    const auto thursday = service_->get_sheet(admin(), math_, TODAY.addDays(-6));
    ASSERT_TRUE(thursday);
    EXPECT_TRUE(thursday->sessions.isEmpty());
    ASSERT_EQ(thursday->roster.size(), 2);
    EXPECT_TRUE(thursday->roster[0].status.isEmpty());

    // Both refusals come back as an empty result, not as a read-only sheet. The second uses the
    // admin's own id with the other centre, so it is the centre in the Actor that decides.
    EXPECT_FALSE(service_->get_sheet(teacher(), literature_, TODAY));
    EXPECT_FALSE(service_->get_sheet(actor_for(admin_, UserRole::CENTER_ADMIN, other_center_),
                                     math_, TODAY));
}

TEST_F(AttendanceServiceTest, ATeacherListsOnlyTheClassesTaught)
{
    auto codes = [](const std::vector<store::Document> &classes) {
        QStringList list;
        for (const store::Document &klass : classes)
            list << klass.text(u"code"_s);
        return list;
    };
    insert_class(other_center_, u"ANH1"_s, {});
    EXPECT_EQ(codes(service_->classes_for(admin())), (QStringList{u"TOAN6A"_s, u"VAN6A"_s}));
    EXPECT_EQ(codes(service_->classes_for(teacher())), QStringList{u"TOAN6A"_s});
    // The system administrator gets no classes, in line with the save rules above, where the same
    // role is told the class was not found.
    EXPECT_TRUE(service_->classes_for(super_actor(insert_super_admin())).empty());

    // Asking load_page for a class the teacher does not teach falls back to one that is taught,
    // while get_sheet returns nothing for the same request.
    const AttendancePage page = service_->load_page(teacher(), literature_, TODAY);
    ASSERT_TRUE(page.sheet);
    EXPECT_EQ(page.sheet->class_doc.text(u"code"_s), u"TOAN6A"_s);
}

TEST_F(AttendanceServiceTest, TheRateIsComputedFromStoredLessons)
{
    // One status per week for An, starting from TODAY and going back. Present and late count as
    // attended, giving 4 of 6, and 66.7 percent is shown as 67. The sixth lesson is on 27 March,
    // still after An joined.
    const QString statuses[] = {u"present"_s, u"late"_s,    u"absent"_s,
                                u"excused"_s, u"present"_s, u"present"_s};
    for (int week = 0; week < 6; ++week)
        ASSERT_TRUE(service_
                        ->save_attendance(admin(), input(math_, TODAY.addDays(-7 * week),
                                                         marks(statuses[week], u"present"_s)))
                        .ok);
    const AttendanceRate rate = service_->attendance_rate(an_);
    EXPECT_EQ(rate.attended, 4);
    EXPECT_EQ(rate.total, 6);
    EXPECT_EQ(attendance_rate_text(rate), u"Chuyên cần: 4/6 buổi (67%)"_s);
    EXPECT_EQ(attendance_rate_text(service_->attendance_rate(binh_)),
              u"Chuyên cần: 6/6 buổi (100%)"_s);
    // With no marked lesson there is nothing to divide by, so the text says so instead of giving a
    // percentage.
    EXPECT_EQ(attendance_rate_text(service_->attendance_rate(insert_student(center_, 9, u"X"_s))),
              u"Chuyên cần: chưa có buổi học nào được điểm danh."_s);
}

TEST_F(AttendanceServiceTest, LessonsTaughtAreCountedPerTeacherInTheMonth)
{
    for (const QDate &day : {QDate(2024, 4, 3), QDate(2024, 4, 24), QDate(2024, 5, 1)})
        ASSERT_TRUE(
            service_->save_attendance(admin(), input(math_, day, marks(u"present"_s, u"present"_s)))
                .ok);
    // literature_ has no students from SetUp, and a mark is accepted only for an enrolled one. The
    // lesson on 30 April then tests the last day of the month.
    insert_enrollment(center_, literature_, an_, QDate(2024, 4, 1));
    ASSERT_TRUE(service_
                    ->save_attendance(
                        admin(), input(literature_, QDate(2024, 4, 30), {{an_, u"present"_s, {}}}))
                    .ok);
    // The date only selects its month. April holds the lessons of the 3rd and the 24th for one
    // teacher and that of the 30th for the other, while 1 May falls outside it.
    const auto april = service_->lessons_taught({teacher_, other_teacher_}, QDate(2024, 4, 17));
    EXPECT_EQ(april, (std::map<QString, std::int64_t>{{teacher_, 2}, {other_teacher_, 1}}));
    EXPECT_EQ(service_->lessons_taught({teacher_}, TODAY),
              (std::map<QString, std::int64_t>{{teacher_, 1}}));
}

// Guards against a query per student. The number of store commands must stay the same fixed figure
// with 25 students on the roster, for a first save, a correction and a page load.
TEST_F(AttendanceServiceTest, RoundTripsDoNotGrowWithTheClass)
{
    for (int n = 3; n <= 25; ++n)
        insert_enrollment(center_, math_, insert_student(center_, n, u"Học sinh %1"_s.arg(n)),
                          TODAY.addDays(-30));
    Marks all;
    const auto sheet = service_->get_sheet(admin(), math_, TODAY);
    for (const RosterEntry &entry : sheet->roster)
        all.append({entry.student_id, u"present"_s, {}});
    // The loop adds 23 students, numbers 3 to 25, to the two from SetUp. It also confirms that the
    // sheet exists with a full roster before anything is counted.
    ASSERT_EQ(all.size(), 25);

    store::CommandCounter::reset();
    ASSERT_TRUE(service_->save_attendance(admin(), input(math_, TODAY, all)).ok);
    // The class, the day's roster with the stored lesson, the write and the audit record.
    EXPECT_EQ(store::CommandCounter::count(), 4u);
    // Built before the counter is reset, because correction() reads the stored lesson itself and
    // that command would otherwise be charged to the save.
    const AttendanceInput again = correction(math_, TODAY, all);
    store::CommandCounter::reset();
    ASSERT_TRUE(service_->save_attendance(admin(), again).ok);
    EXPECT_EQ(store::CommandCounter::count(), 4u);

    store::CommandCounter::reset();
    const AttendancePage page = service_->load_page(admin(), math_, TODAY);
    // The count is checked straight after the call, so that no other store access can be added to
    // it.
    EXPECT_EQ(store::CommandCounter::count(), 3u);
    ASSERT_TRUE(page.sheet);
    EXPECT_EQ(page.sheet->sessions[0].roster.size(), 25);
}

} // namespace
} // namespace vantora::testing

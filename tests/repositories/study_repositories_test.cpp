/*
 * Exercises the student, class, enrollment and lesson repositories against a real database,
 * without any service in between. Documents are made by the models' build functions, written
 * through a repository, read back and compared with worked-out values. The fixture sets up the
 * database, a fixed clock and the indexes before it constructs the repositories that the tests
 * share. Several tests strip or alter fields before inserting, to stand for documents stored by an
 * older version. Others count the commands sent, or repeat a write with an outdated value to see
 * that it is refused.
 */
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"

#include "config/database.h"
#include "models/base.h"
#include "models/class.h"
#include "models/enrollment.h"
#include "models/lesson.h"
#include "models/student.h"
#include "store/command_counter.h"
#include "store/database_error.h"
#include "support/database_test.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "utils/text_order.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

using store::Document;

// Ids are written as 24 hex digits because the tests and builders turn them into object ids. The
// two centers differ only in the last digit.
const QString CENTER = u"64b7f0a1c2d3e4f5a6b7c8d9"_s;
const QString OTHER_CENTER = u"64b7f0a1c2d3e4f5a6b7c8da"_s;
const QDate DAY(2026, 12, 14);

// Tests reach the repositories through the accessors below and use the add helpers to insert
// documents with valid defaults.
class StudyRepositoriesTest : public testing::DatabaseTest
{
protected:
    // The order matters: the base class prepares the database first, the clock is fixed before any
    // document is built, and the indexes exist before the first insert.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Nine in the morning UTC on DAY, so whatever asks the clock for the current day in UTC
        // gets the same day as the tests pass explicitly.
        clock::set_clock_for_tests([] { return QDateTime(DAY, QTime(9, 0), Qt::UTC); });
        ensure_indexes();
        repositories_.emplace();
    }
    // Undoes SetUp in reverse: the repositories go while their database is still there, and the
    // empty function removes the test clock so that it does not leak into the next test.
    void TearDown() override
    {
        repositories_.reset();
        clock::set_clock_for_tests({});
        DatabaseTest::TearDown();
    }

    // Returns the id text of the new student. DAY is handed to the builder as its reference day.
    QString add_student(const QString &center, const QString &code, const QString &name)
    {
        models::StudentData data;
        data.full_name = name;
        return students().insert(models::build_student_doc(center, code, data, DAY));
    }
    // Classes always belong to CENTER. Without a teacher the id stays empty.
    QString add_class(const QString &code, const QString &teacher = {})
    {
        models::ClassData data;
        data.code = code;
        data.name = u"Lớp "_s + code;
        data.teacher_id = teacher;
        return classes().insert(models::build_class_doc(CENTER, data));
    }
    // Joining lies 30 days before DAY, on 14 November 2026, which leaves room for tests to end an
    // enrollment on a day between the two.
    QString enroll(const QString &class_id, const QString &student_id)
    {
        return enrollments().insert(
            models::build_enrollment_doc(CENTER, class_id, student_id, DAY.addDays(-30)));
    }
    // Every lesson has the same hours, so lessons of one class are told apart by their day. The
    // teacher goes both into the lesson data and into the builder's last argument.
    void add_lesson(const QString &class_id, const QDate &day, const QString &teacher,
                    const QList<models::AttendanceMark> &marks)
    {
        models::LessonData data{class_id, day, u"18:00"_s, u"19:30"_s, teacher, {}, marks};
        lessons().insert(models::build_lesson_doc(CENTER, data, teacher));
    }

    // Built after the fixture has pointed the settings at this test's database.
    struct Repositories
    {
        StudentRepository students;
        ClassRepository classes;
        EnrollmentRepository enrollments;
        LessonRepository lessons;
    };
    // Empty until SetUp fills it. The accessors dereference it without a check, so they may be
    // used only between SetUp and TearDown.
    std::optional<Repositories> repositories_;
    StudentRepository &students() { return repositories_->students; }
    ClassRepository &classes() { return repositories_->classes; }
    EnrollmentRepository &enrollments() { return repositories_->enrollments; }
    LessonRepository &lessons() { return repositories_->lessons; }
};

// No leaving day is given for a student whose status is "left"; the builder fills it with the DAY
// it receives.
TEST_F(StudyRepositoriesTest, StudentLayoutIsStoredInOrderWithDaysAsUtcMidnight)
{
    models::StudentData data;
    data.full_name = u"  Nguyễn Văn An "_s;
    data.date_of_birth = QDate(2012, 3, 9);
    data.status = u"left"_s;
    const QString id =
        students().insert(models::build_student_doc(CENTER, u"HS00001"_s, data, DAY));
    const Document stored = *students().find_by_id(id);
    // Compared as an ordered list, so a key that moves fails the test just like one that is
    // absent.
    const std::vector<QString> keys = {
        u"_id"_s,          u"created_at"_s, u"updated_at"_s,    u"center_id"_s,   u"code"_s,
        u"full_name"_s,    u"sort_name"_s,  u"date_of_birth"_s, u"gender"_s,      u"phone"_s,
        u"email"_s,        u"school"_s,     u"grade"_s,         u"address"_s,     u"parent_name"_s,
        u"parent_phone"_s, u"parent_email"_s, u"note"_s,    u"status"_s,      u"enrolled_at"_s,
        u"left_at"_s};
    EXPECT_EQ(stored.keys(), keys);
    EXPECT_EQ(stored.text(u"full_name"_s), u"Nguyễn Văn An"_s);
    EXPECT_EQ(stored.get(u"date_of_birth"_s).as_datetime()->to_qdatetime(),
              QDateTime(QDate(2012, 3, 9), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(stored.get(u"left_at"_s).as_date()->to_qdate(), DAY);
    // Reading back gives the same calendar day, so storing a day as UTC midnight does not shift it
    // by a time zone.
    EXPECT_EQ(models::student_data(stored).date_of_birth, QDate(2012, 3, 9));
}

TEST_F(StudyRepositoriesTest, StudentsStoredBeforeTheNameOrderGetTheirKeyOnce)
{
    // As an older version stored them: no sort_name, a decomposed name from another program.
    const QString decomposed = u"Trần Thị Ánh"_s.normalized(QString::NormalizationForm_D);
    // Built as a current document first and then set back, so that only the two fields under test
    // differ from today's layout.
    store::Document old = models::build_student_doc(CENTER, u"HS00001"_s, {}, DAY);
    old.remove(u"sort_name"_s);
    old.set(u"full_name"_s, decomposed);
    const QString old_id = students().insert(old);
    const QString current = add_student(CENTER, u"HS00002"_s, u"Lê An"_s);
    // Kept whole, to compare every field after the fill.
    const store::Document before = *students().find_by_id(current);

    // Only the document without the key is counted; the second student already has one.
    EXPECT_EQ(students().fill_missing_sort_names(), 1);
    const store::Document filled = *students().find_by_id(old_id);
    // The fill also stores the name in composed form. QString compares code units, so the
    // decomposed spelling would not equal this literal.
    EXPECT_EQ(filled.text(u"full_name"_s), u"Trần Thị Ánh"_s);
    EXPECT_EQ(filled.text(u"sort_name"_s), person_sort_key(u"Trần Thị Ánh"_s));
    EXPECT_EQ(*students().find_by_id(current), before);
    // A second run finds nothing left to fill and leaves the document as the first run made it.
    EXPECT_EQ(students().fill_missing_sort_names(), 0);
    EXPECT_EQ(*students().find_by_id(old_id), filled);
}

// Natural order compares the digits as a number: L9C comes before L10E, while plain text order
// would put L10E first because "1" sorts before "9".
TEST_F(StudyRepositoriesTest, ClassesComeInNaturalCodeOrderAlsoWhenStoredBeforeIt)
{
    for (const QString &code : {u"L10E"_s, u"L9D"_s, u"L12A"_s, u"L9C"_s})
        add_class(code);
    // One class as an older version stored it, without its sort key.
    store::Document old = models::build_class_doc(CENTER, {});
    // The code is set after building and the sort key removed, so the fill has to derive the key
    // from the stored code.
    old.set(u"code"_s, u"L11B"_s);
    old.remove(u"sort_code"_s);
    classes().insert(old);
    EXPECT_EQ(classes().fill_missing_sort_codes(), 1);
    EXPECT_EQ(classes().fill_missing_sort_codes(), 0);

    QStringList codes;
    for (const store::Document &klass : classes().find_by_center(CENTER))
        codes << klass.text(u"code"_s);
    EXPECT_EQ(codes, (QStringList{u"L9C"_s, u"L9D"_s, u"L10E"_s, u"L11B"_s, u"L12A"_s}));
    codes.clear();
    // Skips one row and takes two. From L9C, L9D, L10E, L11B, L12A that leaves L9D and L10E, which
    // shows that sorting happens before paging.
    for (const store::Document &klass :
         classes().find_page_filtered({CENTER, {}, {}, {}, {}}, 1, 2).rows)
        codes << klass.text(u"code"_s);
    EXPECT_EQ(codes, (QStringList{u"L9D"_s, u"L10E"_s}));
}

// Of HS00009, HS00010 and X99999 the highest counted number is 10: the X code does not have the
// expected prefix, and HS00500 belongs to the other center. A center without students gives 0.
TEST_F(StudyRepositoriesTest, MaxCodeNumberIsPerCenterAndIgnoresOtherCodes)
{
    EXPECT_EQ(students().max_code_number(CENTER), 0);
    add_student(CENTER, u"HS00009"_s, u"A"_s);
    add_student(CENTER, u"HS00010"_s, u"B"_s);
    add_student(CENTER, u"X99999"_s, u"C"_s);
    add_student(OTHER_CENTER, u"HS00500"_s, u"D"_s);
    EXPECT_EQ(students().max_code_number(CENTER), 10);
    // A code may be used once per center; the database refuses the second HS00010.
    EXPECT_THROW(add_student(CENTER, u"HS00010"_s, u"E"_s), store::DatabaseError);
}

TEST_F(StudyRepositoriesTest, FindPageGivesThePageAndTheTotalInOneRoundTrip)
{
    for (int i = 1; i <= 7; ++i)
        add_student(CENTER, models::student_code(i), u"Học sinh %1"_s.arg(i));
    add_student(OTHER_CENTER, models::student_code(1), u"Khác"_s);
    // Reset after the inserts, so that only the command of find_page is counted.
    store::CommandCounter::reset();
    // Sorted by code downwards, the seven students come as 7 6 5, 4 3 2, 1. Skipping three and
    // taking three gives the middle group, HS00004 to HS00002.
    const auto page = students().find_page({{u"center_id"_s, models::to_object_id(CENTER)}}, 3, 3,
                                           {{u"code"_s, -1}});
    EXPECT_EQ(store::CommandCounter::count(), 1u);
    EXPECT_EQ(page.total, 7);
    ASSERT_EQ(page.rows.size(), 3u);
    EXPECT_EQ(page.rows[0].text(u"code"_s), u"HS00004"_s);
    EXPECT_EQ(page.rows[2].text(u"code"_s), u"HS00002"_s);
    // A center nobody belongs to must still give a total of 0 with no rows, not a failure.
    const auto none =
        students().find_page({{u"center_id"_s, store::ObjectId::generate()}}, 0, 100, {});
    EXPECT_EQ(none.total, 0);
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(StudyRepositoriesTest, EnrollmentsCountEndAndDeletePerStudent)
{
    const QString a = add_student(CENTER, u"HS00001"_s, u"A"_s);
    const QString b = add_student(CENTER, u"HS00002"_s, u"B"_s);
    const QString math = add_class(u"TOAN1"_s);
    const QString english = add_class(u"ANH1"_s);
    enroll(math, a);
    enroll(math, b);
    enroll(english, a);
    // A student cannot have a second active enrollment in the same class.
    EXPECT_THROW(enroll(math, a), store::DatabaseError);

    const auto counts = enrollments().count_active_by_classes({math, english});
    EXPECT_EQ(counts, (std::map<QString, std::int64_t>{{math, 2}, {english, 1}}));
    EXPECT_EQ(enrollments().find_active_by_students({a}).size(), 2u);

    EXPECT_EQ(enrollments().end_active_for_student(a, DAY), 2);
    // A class with no active enrollment is left out of the map instead of being listed with 0, so
    // callers must treat an absent key as none.
    EXPECT_EQ(enrollments().count_active_by_classes({math, english}),
              (std::map<QString, std::int64_t>{{math, 1}}));
    const auto ended = enrollments().find_all({{u"student_id"_s, models::to_object_id(a)}});
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].text(u"status"_s), u"left"_s);
    EXPECT_EQ(ended[0].get(u"left_at"_s).as_date()->to_qdate(), DAY);
    // Deleting also takes enrollments that have already ended; only the other student's remains.
    EXPECT_EQ(enrollments().delete_by_student(a), 2);
    EXPECT_EQ(enrollments().count({}), 1);
}

TEST_F(StudyRepositoriesTest, LessonsGiveAttendanceCountsAndLessonsPerTeacher)
{
    const QString teacher = u"64b7f0a1c2d3e4f5a6b7c8e1"_s;
    const QString other_teacher = u"64b7f0a1c2d3e4f5a6b7c8e2"_s;
    const QString a = add_student(CENTER, u"HS00001"_s, u"A"_s);
    const QString b = add_student(CENTER, u"HS00002"_s, u"B"_s);
    const QString math = add_class(u"TOAN1"_s, teacher);
    EXPECT_FALSE(lessons().any_for_class(math));
    EXPECT_FALSE(lessons().any_for_student(a));
    add_lesson(math, QDate(2026, 11, 30), teacher, {{a, u"present"_s, {}}, {b, u"absent"_s, {}}});
    add_lesson(math, QDate(2026, 12, 1), teacher, {{a, u"late"_s, {}}, {b, u"present"_s, {}}});
    add_lesson(math, QDate(2026, 12, 8), other_teacher, {{a, u"present"_s, u"Ốm"_s}});
    add_lesson(math, QDate(2026, 12, 31), teacher, {{b, u"present"_s, {}}});

    EXPECT_TRUE(lessons().any_for_class(math));
    EXPECT_TRUE(lessons().any_for_student(a));
    // Student a was present on 30 November and 8 December and late on 1 December. The marks of b
    // in the same lessons are not counted, and "absent" has no entry because a has none.
    EXPECT_EQ(lessons().attendance_counts(a),
              (std::map<QString, std::int64_t>{{u"late"_s, 1}, {u"present"_s, 2}}));
    // Both ends of the range count: the lessons of 1 and 31 December give the first teacher 2,
    // while that of 30 November falls outside.
    EXPECT_EQ(lessons().count_by_teachers({teacher, other_teacher}, QDate(2026, 12, 1),
                                          QDate(2026, 12, 31)),
              (std::map<QString, std::int64_t>{{teacher, 2}, {other_teacher, 1}}));
}

TEST_F(StudyRepositoriesTest, ReplaceOneUpsertsOnceAndThenReplacesInPlace)
{
    const auto lesson_docs = lessons().collection();
    const QString math = add_class(u"TOAN1"_s);
    models::LessonData data{math, DAY, u"18:00"_s, u"19:30"_s, {}, {}, {}};
    // Class, day and start time identify the lesson, so both replacements aim at the same
    // document.
    const Document key{{u"class_id"_s, models::to_object_id(math)},
                       {u"date"_s, store::Date(DAY)},
                       {u"start"_s, u"18:00"_s}};
    const auto first =
        lesson_docs.replace_one(key, models::build_lesson_doc(CENTER, data, {}), true);
    ASSERT_TRUE(first.upserted_id.has_value());
    data.note = u"Bù"_s;
    const auto second =
        lesson_docs.replace_one(key, models::build_lesson_doc(CENTER, data, {}), true);
    // An upserted id is given only when a document was inserted. The second call matches the
    // stored one and replaces it.
    EXPECT_FALSE(second.upserted_id.has_value());
    EXPECT_EQ(second.matched, 1);
    const auto stored = lesson_docs.find({});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].text(u"note"_s), u"Bù"_s);
    // The replacement's keys keep their order (where a server puts the generated _id varies).
    std::vector<QString> keys = stored[0].keys();
    std::erase(keys, u"_id"_s);
    EXPECT_EQ(keys.front(), u"created_at"_s);
}

// Two students leave on 4 December, and the enrollments as read then serve as the expected state
// for each later reopening.
TEST_F(StudyRepositoriesTest, ReopeningKeepsThePeriodAndMissesWhatChangedSinceReading)
{
    const QString a = add_student(CENTER, u"HS00001"_s, u"A"_s);
    const QString b = add_student(CENTER, u"HS00002"_s, u"B"_s);
    const QString math = add_class(u"TOAN1"_s);
    enroll(math, a);
    enroll(math, b);
    const QDate left = DAY.addDays(-10);
    ASSERT_TRUE(enrollments().end_enrollment(math, a, left));
    ASSERT_TRUE(enrollments().end_enrollment(math, b, left));
    const auto read = enrollments().find_by_class_and_students(math, {a, b});
    ASSERT_EQ(read.size(), 2u);

    EnrollmentRepository::Batch batch;
    // The fourth argument holds enrollments to reopen. The old period, 14 November to 4 December,
    // is kept, and an open one starting on DAY is added after it.
    EXPECT_TRUE(enrollments().enroll(CENTER, math, {}, {read[0]}, DAY, batch));
    const auto reopened = enrollments().find_by_id(id_text(read[0].get(u"_id"_s)));
    EXPECT_EQ(models::enrollment_periods(*reopened),
              (QList<models::EnrollmentPeriod>{{DAY.addDays(-30), left}, {DAY, {}}}));
    // The same read a second time: the enrollment is no longer as it was, nothing is written.
    EnrollmentRepository::Batch again;
    // The day passed is one later than before, so a write that went through would show in
    // joined_at.
    EXPECT_FALSE(enrollments().enroll(CENTER, math, {}, {read[0]}, DAY.addDays(1), again));
    EXPECT_EQ(enrollments().find_by_id(id_text(read[0].get(u"_id"_s)))->get(u"joined_at"_s),
              store::Value(store::Date(DAY)));

    // Undone: the new enrollment goes, the reopened one is as it was read.
    const QString c = add_student(CENTER, u"HS00003"_s, u"C"_s);
    EnrollmentRepository::Batch undone;
    // Three are active now: the one reopened earlier, the new student c and the reopened read[1].
    // Undoing this batch takes back the last two only.
    ASSERT_TRUE(enrollments().enroll(CENTER, math, {c}, {read[1]}, DAY, undone));
    EXPECT_EQ(enrollments().count_active(math), 3);
    enrollments().undo(undone);
    EXPECT_EQ(enrollments().count_active(math), 1);
    EXPECT_EQ(*enrollments().find_by_id(id_text(read[1].get(u"_id"_s))), read[1]);

    // A day of the first period finds the returning student by that period.
    const auto during =
        enrollments().find_by_class_during(math, left.addDays(-1), left.addDays(-1));
    // On 3 December both students were in the class: one is found by the earlier period of a
    // reopened enrollment, the other by an enrollment that has ended.
    EXPECT_EQ(during.size(), 2u);
    // 13 November is the day before either student joined.
    EXPECT_EQ(enrollments().find_by_class_during(math, DAY.addDays(-31), DAY.addDays(-31)).size(),
              0u);
}

TEST_F(StudyRepositoriesTest, RevisionMovesOnOnlyFromTheValueRead)
{
    const QString math = add_class(u"TOAN1"_s);
    const auto stored = classes().find_by_id(math);
    // A document without the field counts as revision 0, so the first guarded update needs no
    // preparation.
    EXPECT_EQ(BaseRepository::revision(*stored, u"roster_revision"_s), 0);
    // Succeeds only if the stored revision is still the one passed, and moves it on by one: 0 to 1
    // here, then 1 to 2 with the name. The attempt that repeats 0 writes nothing, so "Lost" is not
    // stored.
    EXPECT_TRUE(classes().update_at_revision(math, u"roster_revision"_s, 0));
    EXPECT_FALSE(
        classes().update_at_revision(math, u"roster_revision"_s, 0, {{u"name"_s, u"Lost"_s}}));
    EXPECT_TRUE(
        classes().update_at_revision(math, u"roster_revision"_s, 1, {{u"name"_s, u"Kept"_s}}));
    const auto now = classes().find_by_id(math);
    EXPECT_EQ(BaseRepository::revision(*now, u"roster_revision"_s), 2);
    EXPECT_EQ(now->text(u"name"_s), u"Kept"_s);
}

} // namespace
} // namespace vantora

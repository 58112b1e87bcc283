/*
 * Stores students, enrollments and lessons through the repositories, then checks the numbers
 * StudyFigures draws from them per period, day, class and teacher. The fixture's helpers build
 * each record with the models' builders and share one running number, so every student they add
 * gets a new code. Records of a second center lie beside the counted ones in some tests, so a
 * query that lost its center filter would change the expected numbers. The last test needs no
 * database: it only checks how a rate is rounded.
 */
#include "repositories/study_figures.h"

#include "models/enrollment.h"
#include "models/lesson.h"
#include "models/student.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "store/command_counter.h"
#include "store/date.h"
#include "support/database_test.h"
#include "support/study_records.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

const QString CENTER = u"64b000000000000000000001"_s;
const QString OTHER_CENTER = u"64b000000000000000000002"_s;
const QString AN = u"64b0000000000000000000a1"_s;
const QString BINH = u"64b0000000000000000000a2"_s;

class StudyFiguresTest : public testing::DatabaseTest
{
protected:
    // Returns the new student's id. A leaving day also sets the status to left, so the stored
    // status and left_at agree; without one the record stays as the builder made it.
    QString add_student(const QString &center, const QDate &enrolled,
                        const std::optional<QDate> &left = std::nullopt)
    {
        models::StudentData data;
        // The number is raised here and read again for the code below, so name and code carry the
        // same number. Swapping the two steps would give the first student the code for 0.
        data.full_name = u"Học sinh %1"_s.arg(++number_);
        store::Document student =
            models::build_student_doc(center, models::student_code(number_), data, enrolled);
        if (left) {
            student.set(u"status"_s, u"left"_s);
            student.set(u"left_at"_s, store::Date(*left));
        }
        return StudentRepository().insert(student);
    }

    // Each status gets a new student of its own, so the number of statuses is the number of marks
    // in the lesson. The students are not enrolled in the class, as the attendance figures are
    // taken from the marks.
    void add_lesson(const QString &center, const QString &class_id, const QDate &day,
                    const QString &teacher, const QStringList &statuses)
    {
        QList<models::AttendanceMark> marks;
        for (const QString &status : statuses)
            marks.append({add_student(center, QDate(2026, 1, 1)), status, {}});
        LessonRepository().insert(models::build_lesson_doc(
            center, {class_id, day, u"18:00"_s, u"19:30"_s, teacher, {}, marks}, AN));
    }

    int number_ = 0;
    StudyFigures figures_;
};

TEST_F(StudyFiguresTest, CountsStudentsPerPeriodInOneAggregation)
{
    add_student(CENTER, QDate(2025, 12, 20));                    // active all year
    add_student(CENTER, QDate(2026, 3, 5));                      // joins in March
    add_student(CENTER, QDate(2026, 3, 31), QDate(2026, 5, 1));  // March to May
    add_student(CENTER, QDate(2026, 1, 10), QDate(2026, 1, 31)); // January only
    add_student(OTHER_CENTER, QDate(2026, 3, 5));

    const std::vector<Period> periods{Period::month(2026, 1), Period::month(2026, 3),
                                      Period::month(2026, 5), Period::month(2026, 12)};
    // Reset after the inserts, so the count of 1 below covers the query alone, however many
    // periods are asked for.
    store::CommandCounter::reset();
    const std::vector<StudentFigures> months = figures_.students_in_each(CENTER, periods);
    EXPECT_EQ(store::CommandCounter::count(), 1U);
    struct Expected
    {
        std::int64_t active, joined, left;
    };
    // Active means still there when the period ends. January: two students are present during it,
    // but the one who left on the 31st counts under joined and left, not active, which gives 1, 1,
    // 1. March: three active, two of them joined on the 5th and the 31st. May: the leaver of the
    // 1st counts as left, so two stay active.
    const Expected expected[] = {{1, 1, 1}, {3, 2, 0}, {2, 0, 1}, {2, 0, 0}};
    ASSERT_EQ(months.size(), 4U);
    for (std::size_t i = 0; i < months.size(); ++i) {
        EXPECT_EQ(months[i].active, expected[i].active) << i;
        EXPECT_EQ(months[i].joined, expected[i].joined) << i;
        EXPECT_EQ(months[i].left, expected[i].left) << i;
    }
}

TEST_F(StudyFiguresTest, CountsEachClassesStudentsOnADay)
{
    const QString a = testing::insert_class(CENTER, u"A1"_s, AN);
    const QString b = testing::insert_class(CENTER, u"B1"_s, AN);
    const QString s1 = add_student(CENTER, QDate(2026, 1, 1));
    const QString s2 = add_student(CENTER, QDate(2026, 1, 1));
    testing::insert_enrollment(CENTER, a, s1, QDate(2026, 2, 1));
    testing::insert_enrollment(CENTER, a, s2, QDate(2026, 2, 1), QDate(2026, 4, 1));
    testing::insert_enrollment(CENTER, b, s2, QDate(2026, 6, 1));

    // On 31 March both enrollments in a are running, while b starts in June and has no entry at
    // all rather than a zero. By 30 June s2 has moved from a to b. The map sits in extra
    // parentheses because the macro would split its braces at the commas.
    EXPECT_EQ(figures_.students_per_class(CENTER, QDate(2026, 3, 31)),
              (std::map<QString, std::int64_t>{{a, 2}}));
    EXPECT_EQ(figures_.students_per_class(CENTER, QDate(2026, 6, 30)),
              (std::map<QString, std::int64_t>{{a, 1}, {b, 1}}));
    EXPECT_TRUE(figures_.students_per_class(OTHER_CENTER, QDate(2026, 6, 30)).empty());
}

TEST_F(StudyFiguresTest, CountsAReturningStudentOnTheDaysOfAnEarlierPeriod)
{
    // In the class from February to April, back since June: the earlier period is kept under
    // past_periods, the current one at the top.
    const QString a = testing::insert_class(CENTER, u"A1"_s, AN);
    store::Document returning = models::build_enrollment_doc(
        CENTER, a, add_student(CENTER, QDate(2026, 1, 1)), QDate(2026, 2, 1));
    returning.set(u"past_periods"_s,
                  store::Array{store::Document{{u"joined_at"_s, store::Date(QDate(2026, 2, 1))},
                                               {u"left_at"_s, store::Date(QDate(2026, 4, 1))}}});
    returning.set(u"joined_at"_s, store::Date(QDate(2026, 6, 1)));
    EnrollmentRepository().insert(returning);

    // The days lie on both sides of each border: the joining day counts (1 February, 1 June), the
    // leaving day does not (1 April), so 31 March is the last day of the earlier period.
    const struct
    {
        QDate day;
        std::int64_t students;
    } cases[] = {{QDate(2026, 1, 31), 0}, {QDate(2026, 2, 1), 1},  {QDate(2026, 3, 31), 1},
                 {QDate(2026, 4, 1), 0},  {QDate(2026, 5, 15), 0}, {QDate(2026, 6, 1), 1}};
    for (const auto &c : cases) {
        const auto counts = figures_.students_per_class(CENTER, c.day);
        // A class with nobody on that day may be missing from the map, so a missing key is read as
        // 0.
        EXPECT_EQ(counts.contains(a) ? counts.at(a) : 0, c.students)
            << qPrintable(c.day.toString(Qt::ISODate));
    }
}

TEST_F(StudyFiguresTest, AttendanceAndLessonsByClassMonthAndTeacher)
{
    const QString a = testing::insert_class(CENTER, u"A1"_s, AN);
    const QString b = testing::insert_class(CENTER, u"B1"_s, BINH);
    add_lesson(CENTER, a, QDate(2026, 3, 2), AN, {u"present"_s, u"late"_s, u"absent"_s});
    add_lesson(CENTER, a, QDate(2026, 3, 9), BINH, {u"present"_s, u"excused"_s});
    add_lesson(CENTER, b, QDate(2026, 4, 1), BINH, {u"present"_s, u"present"_s, u"present"_s});
    // The same class id and month under another center: counted by mistake, it would add a second
    // class to the March figures.
    add_lesson(OTHER_CENTER, b, QDate(2026, 3, 2), AN, {u"absent"_s});

    const auto march = figures_.attendance_by_class(CENTER, Period::month(2026, 3));
    ASSERT_EQ(march.size(), 1U);
    // Present and late count as attended, absent and excused only as marked: 2 of 3 and 1 of 2
    // make 3 of 5, or 60 percent.
    EXPECT_EQ(march.at(a).attended, 3);
    EXPECT_EQ(march.at(a).marked, 5);
    EXPECT_EQ(march.at(a).lessons, 2);
    EXPECT_EQ(march.at(a).rate_percent(), 60);

    const std::vector<Period> months{Period::month(2026, 3), Period::month(2026, 4),
                                     Period::month(2026, 5)};
    // One result per period, in the order given. May has no lesson and still gets its place, with
    // a rate of 0 instead of a division by zero.
    const auto by_month = figures_.attendance_in_each(CENTER, months);
    EXPECT_EQ(by_month[0].rate_percent(), 60);
    EXPECT_EQ(by_month[1].rate_percent(), 100);
    EXPECT_EQ(by_month[1].lessons, 1);
    EXPECT_EQ(by_month[2].marked, 0);
    EXPECT_EQ(by_month[2].rate_percent(), 0);

    // Lessons go to the teacher named in the lesson, not to the teacher of the class: a belongs to
    // AN, yet BINH gets one of its two March lessons.
    const auto taught = figures_.lessons_by_teacher_in_each(CENTER, months);
    EXPECT_EQ(taught[0], (std::map<QString, std::int64_t>{{AN, 1}, {BINH, 1}}));
    EXPECT_EQ(taught[1], (std::map<QString, std::int64_t>{{BINH, 1}}));
    EXPECT_TRUE(taught[2].empty());
}

// Half a percent goes up: 1/8 is 12.5 and gives 13, 1/200 is 0.5 and gives 1, 199/200 is 99.5 and
// gives 100. Nothing marked gives 0.
TEST(AttendanceFigures, RateRoundsHalfUp)
{
    const struct
    {
        std::int64_t attended, marked;
        int percent;
    } cases[] = {{0, 0, 0},   {1, 3, 33},      {2, 3, 67}, {1, 8, 13},
                 {1, 200, 1}, {199, 200, 100}, {5, 5, 100}};
    for (const auto &c : cases)
        EXPECT_EQ((AttendanceFigures{c.attended, c.marked, 0}.rate_percent()), c.percent)
            << c.attended << "/" << c.marked;
}

} // namespace
} // namespace vantora

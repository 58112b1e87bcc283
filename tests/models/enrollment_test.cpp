/*
 * Checks how an enrollment document is read as a list of periods, how a day or a range of days is
 * tested against them, and how a return after leaving changes them. A period includes its
 * joined_at day and excludes its left_at day; a null left_at means it is still open. Two sample
 * documents, one with past_periods and one without, feed the table-driven tests. The reopening
 * tests merge the returned fields into the stored document and read the result back through
 * enrollment_periods.
 */
#include "models/enrollment.h"

#include "utils/study_constants.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::models {
namespace {

using store::Array;
using store::Document;
using store::Null;

// Fixes the year at 2025 and takes the month first, so d(3, 1) is 1 March.
QDate d(int month, int day)
{
    return {2025, month, day};
}

// joined 1 Mar, left 1 Apr (away from 1 Apr), back 1 Jun and still there.
Document returning_student()
{
    // The top-level dates hold the current period; closed earlier ones sit in past_periods.
    return {{u"joined_at"_s, store::Date(d(6, 1))},
            {u"left_at"_s, Null{}},
            {u"status"_s, ENROLLMENT_ACTIVE},
            {u"past_periods"_s, Array{Document{{u"joined_at"_s, store::Date(d(3, 1))},
                                               {u"left_at"_s, store::Date(d(4, 1))}}}}};
}

// The layout stored before periods were kept: joined 1 Mar, left 1 Apr.
Document stored_left()
{
    return {{u"joined_at"_s, store::Date(d(3, 1))},
            {u"left_at"_s, store::Date(d(4, 1))},
            {u"status"_s, ENROLLMENT_LEFT}};
}

TEST(EnrollmentPeriodsTest, PeriodsAreThePastOnesThenTheCurrent)
{
    // The empty second date, an invalid QDate, stands for a period without an end.
    EXPECT_EQ(enrollment_periods(returning_student()),
              (QList<EnrollmentPeriod>{{d(3, 1), d(4, 1)}, {d(6, 1), {}}}));
    EXPECT_EQ(enrollment_periods(stored_left()), (QList<EnrollmentPeriod>{{d(3, 1), d(4, 1)}}));
}

// One range of days, both ends included, with the expected answer for each of the two sample
// documents.
struct DayCase
{
    // Becomes part of the test name, so it may hold only letters, digits and underscores, and must
    // be unique within the table.
    const char *name;
    QDate first;
    QDate last;
    bool returning; // returning_student()
    bool left;      // stored_left()
};

class EnrolledDuringTest : public ::testing::TestWithParam<DayCase>
{
};

TEST_P(EnrolledDuringTest, DecidesOnEveryPeriod)
{
    const DayCase &c = GetParam();
    EXPECT_EQ(enrolled_during(returning_student(), c.first, c.last), c.returning);
    EXPECT_EQ(enrolled_during(stored_left(), c.first, c.last), c.left);
    // A range of one day must give the same answer as asking for that day, so those rows also
    // check enrolled_on.
    if (c.first == c.last) {
        EXPECT_EQ(enrolled_on(returning_student(), c.first), c.returning);
        EXPECT_EQ(enrolled_on(stored_left(), c.first), c.left);
    }
}

// The rows sit on both sides of each boundary. 15 March to 30 April overlaps the days 1 to 31
// March, so both documents match; 1 to 30 April starts on left_at itself, so neither does.
INSTANTIATE_TEST_SUITE_P(
    Days, EnrolledDuringTest,
    ::testing::Values(DayCase{"BeforeJoining", d(2, 28), d(2, 28), false, false},
                      DayCase{"OnTheFirstDay", d(3, 1), d(3, 1), true, true},
                      DayCase{"OnTheLastDayBeforeLeaving", d(3, 31), d(3, 31), true, true},
                      DayCase{"OnTheDayOfLeaving", d(4, 1), d(4, 1), false, false},
                      DayCase{"AwayBetweenPeriods", d(5, 15), d(5, 15), false, false},
                      DayCase{"BackAgain", d(6, 1), d(6, 1), true, false},
                      DayCase{"MonthOfLeaving", d(3, 15), d(4, 30), true, true},
                      DayCase{"MonthAfterLeaving", d(4, 1), d(4, 30), false, false},
                      DayCase{"MonthOfComingBack", d(5, 20), d(6, 10), true, false},
                      DayCase{"MonthBeforeJoining", d(2, 1), d(2, 28), false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Joined and left on 1 March is an empty period. A plain overlap check would still accept it for 1
// February to 1 April, since it starts before the range ends and ends after the range starts, so
// the empty case needs ruling out.
TEST(EnrolledDuringTest, AnEnrollmentLeftOnItsFirstDayCoversNoDay)
{
    const Document same_day{{u"joined_at"_s, store::Date(d(3, 1))},
                            {u"left_at"_s, store::Date(d(3, 1))},
                            {u"status"_s, ENROLLMENT_LEFT}};
    EXPECT_FALSE(enrolled_on(same_day, d(3, 1)));
    EXPECT_FALSE(enrolled_during(same_day, d(2, 1), d(4, 1)));
}

// The day of the return, and the complete list of periods expected once stored_left() has been
// reopened on it.
struct ReopenCase
{
    const char *name;
    QDate day;
    QList<EnrollmentPeriod> periods;
};

class ReopenTest : public ::testing::TestWithParam<ReopenCase>
{
};

TEST_P(ReopenTest, KeepsEveryPeriodWithoutOverlap)
{
    const ReopenCase &c = GetParam();
    Document stored = stored_left();
    const Document fields = reopened_fields(stored, c.day);
    // Lays the new fields over the stored ones, so a key that reopened_fields leaves out keeps its
    // old value.
    for (std::size_t i = 0; i < fields.size(); ++i)
        stored.set(fields.key_at(i), fields.value_at(i));
    EXPECT_EQ(stored.text(u"status"_s), ENROLLMENT_ACTIVE);
    EXPECT_EQ(enrollment_periods(stored), c.periods);
    // The list of earlier periods follows the status, also for documents stored without it.
    EXPECT_EQ(stored.key_at(3), u"past_periods"_s);
}

// The period left on 1 April covers days up to 31 March. Returning on 1 April leaves no gap, so
// the old period just continues from 1 March; returning on 2 April leaves one day uncovered, so a
// second period begins. A day before joining moves the start back instead.
INSTANTIATE_TEST_SUITE_P(
    Days, ReopenTest,
    ::testing::Values(
        ReopenCase{"LaterStartsANewPeriod", d(6, 1), {{d(3, 1), d(4, 1)}, {d(6, 1), {}}}},
        ReopenCase{"TheDayAfterLeaving", d(4, 2), {{d(3, 1), d(4, 1)}, {d(4, 2), {}}}},
        ReopenCase{"OnTheDayOfLeavingContinues", d(4, 1), {{d(3, 1), {}}}},
        ReopenCase{"BeforeLeavingContinues", d(3, 20), {{d(3, 1), {}}}},
        ReopenCase{"BeforeJoiningStartsEarlier", d(2, 1), {{d(2, 1), {}}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReopenTest, ASecondReturnKeepsBothEarlierPeriods)
{
    // Closing the current period on 1 July gives a document that already has one past period. The
    // return on 1 September must append to that list, not replace it.
    Document stored = returning_student();
    stored.set(u"left_at"_s, store::Date(d(7, 1)));
    stored.set(u"status"_s, ENROLLMENT_LEFT);
    const Document fields = reopened_fields(stored, d(9, 1));
    for (std::size_t i = 0; i < fields.size(); ++i)
        stored.set(fields.key_at(i), fields.value_at(i));
    EXPECT_EQ(enrollment_periods(stored),
              (QList<EnrollmentPeriod>{{d(3, 1), d(4, 1)}, {d(6, 1), d(7, 1)}, {d(9, 1), {}}}));
}

} // namespace
} // namespace vantora::models

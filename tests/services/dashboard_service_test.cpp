/*
 * Exercises the dashboard service's overview and chart records against stored data, for actors of
 * different roles and centers. A test inserts its records through fixture helpers, services,
 * repositories or the raw collection, builds an actor, requests a record and checks both its key
 * order and its figures. Several tests add rows for a second center, so a figure that leaked
 * across centers would show up as a wrong count. The command counter and the clock are state
 * shared with the code under test, so the counter is reset just before the measured call and a
 * replaced clock is put back.
 */
#include "service_fixture.h"

#include "config/database.h"
#include "models/base.h"
#include "models/center.h"
#include "models/class.h"
#include "models/student.h"
#include "repositories/class_repository.h"
#include "repositories/student_repository.h"
#include "services/assignment_service.h"
#include "services/center_service.h"
#include "services/class_service.h"
#include "services/dashboard_service.h"
#include "services/teacher_service.h"
#include "store/command_counter.h"
#include "support/study_records.h"
#include "utils/clock.h"
#include "utils/study_constants.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using DashboardServiceTest = ServiceTest;

// Copies the service's key list into a vector the callers can append to. Tests compare it with
// keys() as a whole vector, so a changed order fails as well as a missing key.
std::vector<QString> stats_keys()
{
    return {CenterService::STATS_KEYS.begin(), CenterService::STATS_KEYS.end()};
}

// Checks numeric fields at the top level only: text such as center_name and nested chart records
// are passed over. Keys in except are skipped because the caller asserts their values itself.
void expect_all_zero(const store::Document &record, const std::vector<QString> &except = {})
{
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (std::find(except.begin(), except.end(), record.key_at(i)) == except.end() &&
            record.value_at(i).is_number()) {
            EXPECT_EQ(record.value_at(i).as_int64(), 0) << record.key_at(i).toStdString();
        }
    }
}

TEST_F(DashboardServiceTest, SuperAdminOverviewCountsCentersByLockState)
{
    // With no centers stored, the super admin record must still carry its full key set, so the
    // expected keys are built as three center counts, then the shared statistics keys, then the
    // role flag.
    DashboardService service;
    std::vector<QString> keys = {u"total_centers"_s, u"active_centers"_s, u"locked_centers"_s};
    for (const QString &key : stats_keys())
        keys.push_back(key);
    keys.push_back(u"is_super_admin"_s);

    const store::Document empty = service.get_overview(role_actor(UserRole::SUPER_ADMIN));
    EXPECT_EQ(empty.keys(), keys);
    expect_all_zero(empty);
    EXPECT_EQ(empty.get(u"is_super_admin"_s), store::Value(true));

    insert_center(u"A"_s, u"A"_s);
    insert_center(u"B"_s, u"B"_s, true);
    // A center written without the flag counts as active.
    centers_->insert({{u"name"_s, u"C"_s}, {u"code"_s, u"C"_s}});
    // A is unlocked and C has no flag, so both count as active, and B is locked: 2 + 1 = 3. The
    // remaining statistics stay zero for this role even though centers now exist.
    const store::Document three = service.get_overview(role_actor(UserRole::SUPER_ADMIN));
    EXPECT_EQ(three.get(u"total_centers"_s).as_int64(), 3);
    EXPECT_EQ(three.get(u"active_centers"_s).as_int64(), 2);
    EXPECT_EQ(three.get(u"locked_centers"_s).as_int64(), 1);
    expect_all_zero(three, {u"total_centers"_s, u"active_centers"_s, u"locked_centers"_s});
}

TEST_F(DashboardServiceTest, OverviewAndCenterListReadOnePageOfAHundred)
{
    // Zero-padding to three digits makes text order match number order; without it "10" would sort
    // before "2" and the first and last names checked below would not be 000 and 099. With i % 4
    // == 0, 30 of the 120 centers are locked.
    for (int i = 0; i < 120; ++i)
        insert_center(u"Trung tâm %1"_s.arg(i, 3, 10, QChar(u'0')), u"C%1"_s.arg(i), i % 4 == 0);
    const store::Document overview =
        DashboardService().get_overview(role_actor(UserRole::SUPER_ADMIN));
    // 120 centers are stored but the count stops at 100. The two lock states must add up to that
    // same 100, which shows they are counted over the page and not over the whole collection.
    EXPECT_EQ(overview.get(u"total_centers"_s).as_int64(), 100);
    EXPECT_EQ(overview.get(u"active_centers"_s).as_int64() +
                  overview.get(u"locked_centers"_s).as_int64(),
              100);

    const auto centers = CenterService().get_all_centers();
    // ASSERT ends the test on a wrong size, so front() and back() are never called on an empty
    // list.
    ASSERT_EQ(centers.size(), 100u);
    EXPECT_EQ(centers.front().get(u"name"_s).as_text(), u"Trung tâm 000"_s);
    EXPECT_EQ(centers.back().get(u"name"_s).as_text(), u"Trung tâm 099"_s);
}

TEST_F(DashboardServiceTest, CenterUsersGetTheirCenterStatisticsAndName)
{
    const QString center = insert_center(u"Hà Nội"_s, u"HN"_s);
    insert_user(u"t1"_s, UserRole::TEACHER, center);
    insert_user(u"t2"_s, UserRole::TEACHER, center);
    insert_user(u"k1"_s, UserRole::ACCOUNTANT, center);
    DashboardService service;

    // A user tied to a center gets the shared statistics followed by the name and four chart
    // series, in this order.
    std::vector<QString> keys = stats_keys();
    keys.push_back(u"center_name"_s);
    keys.push_back(u"new_students_trend"_s);
    keys.push_back(u"revenue_by_month"_s);
    keys.push_back(u"expense_by_month"_s);
    keys.push_back(u"students_by_class"_s);
    const store::Document overview = service.get_overview(role_actor(UserRole::ACCOUNTANT, center));
    EXPECT_EQ(overview.keys(), keys);
    // The accountant inserted beside the two teachers must not raise this figure, so 2 and not 3
    // is expected.
    EXPECT_EQ(overview.get(u"total_teachers"_s).as_int64(), 2);
    expect_all_zero(overview, {u"total_teachers"_s});
    EXPECT_EQ(overview.get(u"center_name"_s).as_text(), u"Hà Nội"_s);

    // The id is well formed but matches no inserted center. The record keeps the same keys, with
    // zero figures and an empty name, so a reader of the record needs no separate case for a
    // center that is gone.
    const store::Document gone =
        service.get_overview(role_actor(UserRole::ACCOUNTANT, u"0123456789abcdef01234567"_s));
    EXPECT_EQ(gone.keys(), keys);
    expect_all_zero(gone);
    EXPECT_EQ(gone.get(u"center_name"_s).as_text(), u""_s);

    // An actor with no center at all gets the bare zero statistics, without the name or series
    // keys that the unknown center above still receives.
    const store::Document nobody = service.get_overview(role_actor(UserRole::TEACHER));
    EXPECT_EQ(nobody, CenterService::empty_stats());
    EXPECT_EQ(nobody.keys(), stats_keys());
}

TEST_F(DashboardServiceTest, ClassCountsComeWithTheTeachersInTheSameRead)
{
    const QString center = insert_center(u"Hà Nội"_s, u"HN"_s);
    const QString other = insert_center(u"Huế"_s, u"HUE"_s);
    insert_user(u"t1"_s, UserRole::TEACHER, center);
    insert_user(u"t2"_s, UserRole::TEACHER, other);
    insert_user(u"k1"_s, UserRole::ACCOUNTANT, center);
    ClassRepository classes;
    // Stores a class without a teacher, using the code as its name as well, since the counts
    // depend just on center and status.
    const auto add_class = [&classes](const QString &center_id, const QString &code,
                                      const QString &status) {
        models::ClassData data;
        data.code = code;
        data.name = code;
        data.status = status;
        classes.insert(models::build_class_doc(center_id, data));
    };
    add_class(center, u"A1"_s, CLASS_ACTIVE);
    add_class(center, u"A2"_s, CLASS_ACTIVE);
    add_class(center, u"U1"_s, CLASS_UPCOMING);
    add_class(center, u"F1"_s, CLASS_FINISHED);
    // Reuses code A1 in the second center; counting it would turn the expected 4 classes into 5
    // and the 2 active ones into 3.
    add_class(other, u"A1"_s, CLASS_ACTIVE);

    // Resetting here leaves the inserts above out of the count, so the bound covers the overview
    // request alone.
    store::CommandCounter::reset();
    const store::Document overview =
        DashboardService().get_overview(role_actor(UserRole::CENTER_ADMIN, center));
    // Every figure's read in one command, the lessons of the teachers it found in a second, and
    // now and then the server's day.
    EXPECT_LE(store::CommandCounter::count(), 3u);
    EXPECT_EQ(overview.get(u"total_classes"_s).as_int64(), 4);
    EXPECT_EQ(overview.get(u"active_classes"_s).as_int64(), 2);
    EXPECT_EQ(overview.get(u"total_teachers"_s).as_int64(), 1);
}

// Classes stored without a status, with one that is no text, or with a teacher that is no id
// are classes the list shows, not teachers.
TEST_F(DashboardServiceTest, FiguresAgreeWithTheListsWhateverIsStored)
{
    const QString center = insert_center(u"Hà Nội"_s, u"HN"_s);
    insert_user(u"t1"_s, UserRole::TEACHER, center);
    ClassRepository classes;
    const store::Value center_id = models::to_object_id(center);
    // These documents go straight to the repository instead of through build_class_doc, which lets
    // them hold missing or wrongly typed fields. X4 carries a _kind field reading "teacher" to
    // check that stored content cannot make a class pass for a teacher row.
    const store::Document stored[] = {
        {{u"center_id"_s, center_id}, {u"code"_s, u"X1"_s}, {u"teacher_id"_s, u"nobody"_s}},
        {{u"center_id"_s, center_id}, {u"code"_s, u"X2"_s}, {u"status"_s, 7}},
        {{u"center_id"_s, center_id},
         {u"code"_s, u"X3"_s},
         {u"status"_s, CLASS_ACTIVE},
         {u"teacher_id"_s, store::Value()}},
        {{u"center_id"_s, center_id}, {u"code"_s, u"X4"_s}, {u"_kind"_s, u"teacher"_s}},
    };
    for (const store::Document &klass : stored)
        classes.insert(klass);

    const Actor admin{.id = {},
                      .name = {},
                      .role = UserRole::CENTER_ADMIN,
                      .center_id = center,
                      .permissions = {}};
    const store::Document overview =
        DashboardService().get_overview(role_actor(UserRole::CENTER_ADMIN, center));
    // The figure is compared with the teacher list and then with the literal 1, so the two cannot
    // agree on a wrong number unnoticed.
    EXPECT_EQ(overview.get(u"total_teachers"_s).as_int64(),
              static_cast<std::int64_t>(TeacherService().list_teachers(admin).size()));
    EXPECT_EQ(overview.get(u"total_teachers"_s).as_int64(), 1);
    EXPECT_EQ(overview.get(u"total_classes"_s).as_int64(),
              ClassService().list_classes({}, admin).total);
    // Of the four classes, X3 alone has the active status. A missing status or the number 7 adds
    // to the total but not to the active count.
    EXPECT_EQ(overview.get(u"active_classes"_s).as_int64(), 1);
}

TEST_F(DashboardServiceTest, ChartDataShape)
{
    // The actor has no center, yet the full chart record comes back with twelve month labels and
    // zero values, so the shape does not depend on there being data.
    const store::Document charts =
        DashboardService().get_chart_data(role_actor(UserRole::CENTER_ADMIN));
    EXPECT_EQ(charts.keys(), (std::vector<QString>{u"revenue_by_month"_s, u"expense_by_month"_s,
                                                   u"students_by_class"_s, u"tuition_status"_s,
                                                   u"new_students_trend"_s, u"teacher_income"_s}));
    const QStringList months = {u"T1"_s, u"T2"_s, u"T3"_s, u"T4"_s,  u"T5"_s,  u"T6"_s,
                                u"T7"_s, u"T8"_s, u"T9"_s, u"T10"_s, u"T11"_s, u"T12"_s};
    for (const QString &series : {u"revenue_by_month"_s, u"expense_by_month"_s,
                                  u"new_students_trend"_s, u"teacher_income"_s}) {
        const store::Document record = charts.get(series).as_document();
        EXPECT_EQ(record.get(u"labels"_s).as_array().to_strings(), months);
        const store::Array values = record.get(u"values"_s).as_array();
        ASSERT_EQ(values.size(), 12u);
        for (const store::Value &v : values)
            EXPECT_EQ(v.as_int64(), 0);
    }
    // Unlike the monthly series, this one has no fixed labels: with no classes to show, both
    // arrays are empty instead of holding twelve zeros.
    const store::Document by_class = charts.get(u"students_by_class"_s).as_document();
    EXPECT_EQ(by_class.get(u"labels"_s), store::Value(store::Array{}));
    EXPECT_EQ(by_class.get(u"values"_s), store::Value(store::Array{}));
    const store::Document tuition = charts.get(u"tuition_status"_s).as_document();
    EXPECT_EQ(tuition.keys(), (std::vector<QString>{u"collected"_s, u"pending"_s}));
    // An unknown center must give exactly the same record as no center.
    EXPECT_EQ(DashboardService().get_chart_data(
                  role_actor(UserRole::CENTER_ADMIN, u"0123456789abcdef01234567"_s)),
              charts);
}

TEST_F(DashboardServiceTest, StudentFiguresOfThisMonthInLocalTimeAndTheYearsSeries)
{
    const QString center = insert_center(u"Hà Nội"_s, u"HN"_s);
    const QString other = insert_center(u"Huế"_s, u"HUE"_s);
    StudentRepository students;
    int number = 0;
    // Builds a student with a fresh number, used for both name and code, and writes left_at
    // explicitly: a date for someone who has left, a stored null otherwise.
    const auto add = [&](const QString &center_id, const QDate &enrolled, const QString &status,
                         const std::optional<QDate> &left = {}) {
        models::StudentData data;
        data.full_name = u"HS %1"_s.arg(++number);
        data.status = status;
        store::Document doc =
            models::build_student_doc(center_id, models::student_code(number), data, enrolled);
        doc.set(u"left_at"_s,
                left ? store::Value(store::Date(*left)) : store::Value(store::Null{}));
        students.insert(doc);
    };
    // Today is 15 June; days on both sides of the first of the month.
    clock::set_clock_for_tests([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0), Qt::UTC); });
    add(center, QDate(2024, 6, 1), u"active"_s);
    add(center, QDate(2024, 6, 14), u"active"_s);
    add(center, QDate(2024, 5, 31), u"paused"_s);
    add(center, QDate(2024, 2, 10), u"left"_s, QDate(2024, 6, 3));
    add(center, QDate(2023, 12, 1), u"left"_s, QDate(2024, 5, 30));
    add(center, QDate(2023, 6, 5), u"active"_s); // last year's June
    add(other, QDate(2024, 6, 2), u"active"_s);

    store::CommandCounter::reset();
    const store::Document overview =
        DashboardService().get_overview(role_actor(UserRole::CENTER_ADMIN, center));
    // Every figure's read in one command, the lessons of the teachers it found in a second, and
    // now and then the server's day.
    EXPECT_LE(store::CommandCounter::count(), 3u);
    // The total of 3 is the active students of this center: those enrolled on 1 June, 14 June and
    // in June 2023. The paused student and the two who left are not in it. Both June 2024
    // enrolments are new, and one departure, on 3 June, falls in this month.
    EXPECT_EQ(overview.get(u"total_students"_s).as_int64(), 3);
    EXPECT_EQ(overview.get(u"new_students"_s).as_int64(), 2);
    EXPECT_EQ(overview.get(u"left_students"_s).as_int64(), 1);
    std::vector<std::int64_t> series;
    for (const store::Value &v :
         overview.get(u"new_students_trend"_s).as_document().get(u"values"_s).as_array())
        series.push_back(v.as_int64());
    // Slots run from January to December of 2024: one enrolment in February, one in May, two in
    // June. Students who later paused or left still count in the month they enrolled, while
    // December 2023 and June 2023 add nothing.
    EXPECT_EQ(series, (std::vector<std::int64_t>{0, 1, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DashboardService()
                  .get_chart_data(role_actor(UserRole::CENTER_ADMIN, center))
                  .get(u"new_students_trend"_s),
              overview.get(u"new_students_trend"_s));
    // The replacement clock is not bound to this test's scope, so the fixture's time is restored
    // by hand. It has to come after the chart request above, which must see the same June 2024 as
    // the overview.
    clock::set_clock_for_tests(&ServiceTest::fixed_now);
}

// Money is neither read nor handed out for someone who does not work with it, whatever the
// screen then shows.
TEST_F(DashboardServiceTest, MoneyFiguresOnlyForThoseHoldingAMoneyKey)
{
    const QString center = insert_center(u"Hà Nội"_s, u"HN"_s);
    const store::Value center_id = models::to_object_id(center);
    // One valid income entry dated today falls in the current month, so an actor allowed to see
    // money has a non-zero figure to find.
    get_database()
        .collection(u"cash_entries"_s)
        .insert_one({
            {u"center_id"_s, center_id},
            {u"kind"_s, u"income"_s},
            {u"category"_s, u"Thu khác"_s},
            {u"amount"_s, std::int64_t{700'000}},
            {u"date"_s, store::Date(clock::today())},
            {u"status"_s, u"valid"_s},
        });
    const std::vector<QString> money = {
        u"tuition_collected"_s, u"tuition_pending"_s, u"revenue_month"_s,
        u"expense_month"_s,     u"profit"_s,          u"teacher_income"_s,
        u"revenue_by_month"_s,  u"expense_by_month"_s};
    // The chart record has its own list because its money keys differ: tuition_status is checked
    // there, and the single figures such as profit are checked in the overview.
    const std::vector<QString> series = {u"revenue_by_month"_s, u"expense_by_month"_s,
                                         u"tuition_status"_s, u"teacher_income"_s};
    // Center admins and accountants see money with an empty permission list and teachers do not.
    // For staff, any one of tuition, finance or income is enough, while students and reports
    // together are not.
    const struct
    {
        UserRole role;
        QStringList permissions;
        bool sees;
    } cases[] = {
        {UserRole::CENTER_ADMIN, {}, true},
        {UserRole::ACCOUNTANT, {}, true},
        {UserRole::TEACHER, {}, false},
        {UserRole::STAFF, {}, false},
        {UserRole::STAFF, {u"students"_s, u"reports"_s}, false},
        {UserRole::STAFF, {u"tuition"_s}, true},
        {UserRole::STAFF, {u"finance"_s}, true},
        {UserRole::STAFF, {u"income"_s}, true},
    };
    for (const auto &c : cases) {
        Actor actor = role_actor(c.role, center);
        actor.permissions = c.permissions;
        SCOPED_TRACE(role_value(c.role).toStdString() + " " +
                     c.permissions.join(u',').toStdString());
        const store::Document overview = DashboardService().get_overview(actor);
        const store::Document charts = DashboardService().get_chart_data(actor);
        EXPECT_EQ(overview.get(u"center_name"_s).as_text(), u"Hà Nội"_s);
        EXPECT_TRUE(overview.contains(u"students_by_class"_s));
        // The key itself must be absent for the others; a zero would fail this check, since it
        // still hands out a money field.
        for (const QString &key : money)
            EXPECT_EQ(overview.contains(key), c.sees) << key.toStdString();
        for (const QString &key : series)
            EXPECT_EQ(charts.contains(key), c.sees) << key.toStdString();
        EXPECT_TRUE(charts.contains(u"new_students_trend"_s));
        if (c.sees) {
            EXPECT_EQ(overview.get(u"revenue_month"_s).as_int64(), 700'000);
        }
    }
}

TEST_F(DashboardServiceTest, UnmarkedWorkIsCountedForHoldersOfAssignmentsOnly)
{
    const QString center = insert_center(u"Hà Nội"_s, u"HN"_s);
    const QString lan = insert_user(u"gv.lan"_s, UserRole::TEACHER, center);
    const QString mine = insert_class(center, u"TOAN6A"_s, lan);
    const QString other = insert_class(center, u"VAN6A"_s, {});
    const Actor admin = role_actor(UserRole::CENTER_ADMIN, center);
    AssignmentService assignments;
    const QDate today = clock::today();
    // Creates the assignment as the admin and returns the service's value, which the closing step
    // below passes back to name the assignment. A null due date means none was set, and an empty
    // max means there is no score to give.
    const auto give = [&](const QString &class_id, const QDate &given, const QDate &due,
                          std::optional<double> max = 10.0) {
        models::AssignmentData data;
        data.class_id = class_id;
        data.kind = u"homework"_s;
        data.title = u"Bài"_s;
        data.assigned_on = given;
        data.due_on = due;
        data.max_score = max;
        return *assignments.create_assignment(admin, data).value;
    };
    give(mine, today.addDays(-9), today.addDays(-2));               // due, open: counts
    give(mine, today.addDays(-9), {});                              // given before today: counts
    give(mine, today.addDays(-1), today.addDays(3));                // not due yet
    give(mine, today.addDays(-9), today.addDays(-2), std::nullopt); // nothing to mark
    const QString closed = give(mine, today.addDays(-9), today.addDays(-2));
    // Closing has to succeed before counting: this assignment is overdue like the first one, and
    // left open it would raise the admin's 3 to 4.
    ASSERT_TRUE(assignments.set_closed(admin, closed, true).ok);
    give(other, today.addDays(-9), today.addDays(-2));

    store::CommandCounter::reset();
    // The admin's 3 are the two counting assignments of the first class plus the one in the class
    // without a teacher. The command count is read before the next overview request, whose
    // commands would otherwise be added to it.
    EXPECT_EQ(DashboardService().get_overview(admin).get(u"unmarked_assignments"_s).as_int64(), 3);
    EXPECT_LE(store::CommandCounter::count(), 3u);
    // This actor carries the id of the inserted teacher, which links it to the first class, so the
    // other class's assignment drops out and 2 remain.
    const Actor teacher{lan, u"Lan"_s, UserRole::TEACHER, center};
    EXPECT_EQ(DashboardService().get_overview(teacher).get(u"unmarked_assignments"_s).as_int64(),
              2);
    // An accountant's overview lacks the key altogether instead of showing zero.
    EXPECT_FALSE(DashboardService()
                     .get_overview(role_actor(UserRole::ACCOUNTANT, center))
                     .contains(u"unmarked_assignments"_s));
}

} // namespace
} // namespace vantora::testing

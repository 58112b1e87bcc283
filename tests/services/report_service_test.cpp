/*
 * Checks ReportService against figures worked out by hand, against the tuition and dashboard
 * services, and against what its exports write. The fixture sets up one center with an admin and
 * two teachers, and seed_year fills it with classes, students, lessons, bills and receipts. A test
 * then builds a report for a year and month, finds a table by its title and compares cells as
 * display text or as raw values. Lessons and bills lie in 2026 while receipts carry the fixture's
 * pinned time, so the period asked for decides which figures appear.
 */
#include "services/report_service.h"

#include "models/base.h"
#include "models/lesson.h"
#include "models/receipt.h"
#include "models/student.h"
#include "repositories/class_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "repositories/tuition_bill_repository.h"
#include "services/dashboard_service.h"
#include "services/service_fixture.h"
#include "services/tuition_service.h"
#include "store/command_counter.h"
#include "store/date.h"
#include "support/study_records.h"
#include "support/workbook_part.h"
#include "utils/id_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// Rows are compared by what display() gives, so an expected row pins the formatting too, such as
// 1.700.000 đ or 75%.
QStringList shown(const QList<ReportCell> &cells)
{
    QStringList texts;
    for (const ReportCell &cell : cells)
        texts << cell.display();
    return texts;
}

// Looking a table up by title keeps the tests independent of the order of tables. The reference
// points into the report, which has to outlive it.
const ReportTable &table(const Report &report, const QString &title)
{
    for (const ReportTable &table : report.tables)
        if (table.title == title)
            return table;
    // Static, so the reference returned after a failed lookup stays valid. ADD_FAILURE marks the
    // test as failed without leaving the function, which still has to return something.
    static const ReportTable none;
    ADD_FAILURE() << "no table " << title.toStdString();
    return none;
}

// GoogleTest makes a new fixture object for each test, so number_ starts at 0 again and no service
// is carried over from another test.
class ReportServiceTest : public testing::ServiceTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the inserts below need its configured database.
        ServiceTest::SetUp();
        center_ = insert_center(u"Trung tâm Sao Mai"_s, u"SM"_s);
        admin_ =
            center_admin_actor(insert_user(u"admin"_s, UserRole::CENTER_ADMIN, center_), center_);
        an_ = insert_user(u"gv.an"_s, UserRole::TEACHER, center_, u"Nguyễn Văn An"_s);
        binh_ = insert_user(u"gv.binh"_s, UserRole::TEACHER, center_, u"Lê Thị Bình"_s);
        // The optional lets the service be constructed here, after the database is configured, and
        // not together with the fixture object.
        service_.emplace();
    }

    // Returns the id of the inserted student. number_ is raised before its first use, so codes and
    // names count from 1 and differ within a test.
    QString add_student(const QDate &enrolled, const std::optional<QDate> &left = std::nullopt)
    {
        models::StudentData data;
        data.full_name = u"Học sinh %1"_s.arg(++number_);
        store::Document student =
            models::build_student_doc(center_, models::student_code(number_), data, enrolled);
        // The builder is given the enrolment date only, so a student who has left gets the status
        // and the leaving date here, before the single insert.
        if (left) {
            student.set(u"status"_s, u"left"_s);
            student.set(u"left_at"_s, store::Date(*left));
        }
        return StudentRepository().insert(student);
    }

    // The teacher is passed separately from the class, so a lesson can be given by someone other
    // than the class's own teacher.
    void add_lesson(const QString &class_id, const QDate &day, const QString &teacher,
                    const QList<models::AttendanceMark> &marks)
    {
        LessonRepository().insert(models::build_lesson_doc(
            center_, {class_id, day, u"18:00"_s, u"19:30"_s, teacher, {}, marks}, admin_.id));
    }

    // A small year: two classes, four students, three lessons.
    void seed_year()
    {
        const QString a = testing::insert_class(center_, u"L9D"_s, an_);
        const QString b = testing::insert_class(center_, u"L10E"_s, binh_);
        // Enrolled in 2025, s1 is part of the 2026 head counts but not of those who joined in
        // 2026.
        const QString s1 = add_student(QDate(2025, 9, 1));
        const QString s2 = add_student(QDate(2026, 3, 2));
        // s3 leaves on the last day of June, and June's row already expects 2 students: someone
        // leaving on a month's last day is not in that month's closing count.
        const QString s3 = add_student(QDate(2026, 3, 20), QDate(2026, 6, 30));
        // This student joins no class: November's head count rises to 3, while the class figures
        // stay as they are.
        add_student(QDate(2026, 11, 5));
        testing::insert_enrollment(center_, a, s1, QDate(2026, 1, 5));
        testing::insert_enrollment(center_, a, s2, QDate(2026, 3, 2));
        testing::insert_enrollment(center_, b, s3, QDate(2026, 3, 20), QDate(2026, 6, 30));
        // s1 in a second class from July: two classes, one student.
        testing::insert_enrollment(center_, b, s1, QDate(2026, 7, 1));
        // Present and late count as attended, absent and excused do not. L9D therefore gets 3 of 4
        // marks and L10E 0 of 1.
        add_lesson(a, QDate(2026, 3, 9), an_, {{s1, u"present"_s, {}}, {s2, u"absent"_s, {}}});
        add_lesson(a, QDate(2026, 3, 16), binh_, {{s1, u"late"_s, {}}, {s2, u"present"_s, {}}});
        add_lesson(b, QDate(2026, 4, 6), binh_, {{s3, u"excused"_s, {}}});

        // Tuition of March and April: L9D 500.000 đ a month for s1 and s2, L10E 300.000 đ for
        // s3; s2's April bill has 100.000 đ off.
        for (const auto &[klass, fee] : {std::pair{a, 500'000}, std::pair{b, 300'000}}) {
            // The fees have to be stored before the bills are made, as the expected amounts follow
            // from them: 2 × 500.000 + 300.000 = 1.300.000 đ for each billed month.
            store::Document change{{u"tuition_fee"_s, std::int64_t{fee}}};
            ClassRepository().update(klass, change);
        }
        // s1 enters L10E only in July, so these three months bring s1 bills for L9D alone.
        TuitionService tuition;
        for (const QString &month : {u"2026-03"_s, u"2026-04"_s, u"2026-05"_s})
            ASSERT_TRUE(tuition.make_month_bills(month, {}, admin_).ok);
        // Student and month are enough to find a bill here, as nobody is in two classes during the
        // billed months. The text is empty when there is no such bill.
        const auto bill = [&](const QString &student, const QString &month) {
            const auto found = TuitionBillRepository().find_one(
                {{u"student_id"_s, models::to_object_id(student)}, {u"month"_s, month}});
            return found ? id_text(found->get(u"_id"_s)) : QString();
        };
        // ASSERT_TRUE leaves the function it stands in, which is why seed_year returns void. It
        // ends the seeding, not the test that called it.
        ASSERT_TRUE(
            tuition.update_bill(bill(s2, u"2026-04"_s), {500'000, 100'000, u"Anh em"_s, {}}, admin_)
                .ok);
        // Returns the receipt's id so that it can be voided later. A lambda with a return value
        // cannot use ASSERT_TRUE, so a failed collection is recorded by EXPECT_TRUE and gives an
        // empty id.
        const auto pay = [&](const QString &student, const QList<models::ReceiptLine> &lines) {
            models::ReceiptData data;
            data.student_id = student;
            data.payer_name = u"Phụ huynh"_s;
            data.lines = lines;
            const auto result = tuition.collect(data, admin_);
            EXPECT_TRUE(result.ok) << result.message.toStdString();
            return result.value ? result.value->id : QString();
        };
        pay(s1, {{bill(s1, u"2026-03"_s), 500'000}, {bill(s1, u"2026-04"_s), 500'000}});
        // A part payment: 300.000 đ of this March bill stays owed.
        pay(s2, {{bill(s2, u"2026-03"_s), 200'000}});
        pay(s1, {{bill(s1, u"2026-05"_s), 500'000}}); // May counts in the year, not in March
        // Collected and then voided, so s3's March bill has to count as unpaid again and L10E's
        // paid figure stays 0.
        const QString voided = pay(s3, {{bill(s3, u"2026-03"_s), 300'000}});
        ASSERT_TRUE(tuition.void_receipt(voided, u"Thu nhầm"_s, admin_).ok);
    }

    QString center_;
    Actor admin_;
    QString an_, binh_;
    int number_ = 0;
    std::optional<ReportService> service_;
};

TEST_F(ReportServiceTest, TheYearsFiguresMatchHandCountedValues)
{
    seed_year();
    // Seeding sends commands of its own, so the counter is reset just before the build and read
    // straight after it.
    store::CommandCounter::reset();
    // Month 0 asks for the whole year.
    const auto result = service_->build({2026, 0}, admin_);
    const auto trips = store::CommandCounter::count();
    // Every section's read in one command; then what is built from its answers: the years since
    // the center was created, and the lessons of its teachers for their pay.
    EXPECT_LE(trips, 3u);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const Report &report = *result.value;
    EXPECT_EQ(report.center_name, u"Trung tâm Sao Mai"_s);
    EXPECT_EQ(report.period_label, u"năm 2026"_s);

    const ReportTable &students = table(report, u"Học sinh theo tháng"_s);
    // There is a row for every month, even one where nothing changes, so rows[n] is month n + 1.
    ASSERT_EQ(students.rows.size(), 12);
    EXPECT_EQ(shown(students.rows[0]), (QStringList{u"01/2026"_s, u"1"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(shown(students.rows[2]), (QStringList{u"03/2026"_s, u"3"_s, u"2"_s, u"0"_s}));
    EXPECT_EQ(shown(students.rows[5]), (QStringList{u"06/2026"_s, u"2"_s, u"0"_s, u"1"_s}));
    EXPECT_EQ(shown(students.rows[10]), (QStringList{u"11/2026"_s, u"3"_s, u"1"_s, u"0"_s}));
    // The first figure is the head count at the end of the period, not a sum of the months. Joined
    // (2 in March, 1 in November) and left (1 in June) are sums.
    EXPECT_EQ(shown(students.totals), (QStringList{u"Cả kỳ"_s, u"3"_s, u"3"_s, u"1"_s}));

    // Adding the two rows would give 3 students at the end and 4 joined, but the totals expect 2
    // and 3 because s1 is in both classes. Lessons and marks do add up: 2 + 1 and 4 + 1.
    const ReportTable &classes = table(report, u"Lớp học"_s);
    ASSERT_EQ(classes.rows.size(), 2);
    // Class codes in natural order would put L9D first; the stored order is by code text.
    QStringList rows;
    for (const auto &row : classes.rows)
        rows << shown(row).join(u'|');
    // At the year's end, joined and left within it, then the lessons.
    EXPECT_TRUE(rows.contains(u"L9D|Lớp L9D|2|2|0|2|4|3|75%"_s))
        << rows.join(u"; "_s).toStdString();
    EXPECT_TRUE(rows.contains(u"L10E|Lớp L10E|1|2|1|1|1|0|0%"_s))
        << rows.join(u"; "_s).toStdString();
    // Each student once: s1 is in both classes.
    EXPECT_EQ(
        shown(classes.totals),
        (QStringList{u"Tổng"_s, {}, u"2"_s, u"3"_s, u"1"_s, u"3"_s, u"5"_s, u"3"_s, u"60%"_s}));

    const ReportTable &attendance = table(report, u"Chuyên cần theo tháng"_s);
    // The year: L9D 6 bills of 500.000 (March to May), 100.000 off, 1.700.000 paid.
    const ReportTable &tuition = table(report, u"Học phí theo lớp"_s);
    ASSERT_EQ(tuition.rows.size(), 2);
    QStringList tuition_rows;
    for (const auto &row : tuition.rows)
        tuition_rows << shown(row).join(u'|');
    // The rate is what was paid over the amount less the discount: 1.700.000 / 2.900.000 gives
    // 59%.
    EXPECT_TRUE(
        tuition_rows.contains(u"L9D|Lớp L9D|3.000.000 đ|100.000 đ|1.700.000 đ|1.200.000 đ|59%"_s))
        << tuition_rows.join(u"; "_s).toStdString();
    EXPECT_TRUE(tuition_rows.contains(u"L10E|Lớp L10E|900.000 đ|0 đ|0 đ|900.000 đ|0%"_s))
        << tuition_rows.join(u"; "_s).toStdString();
    // The total rate is worked out from the summed money, 1.700.000 / 3.800.000 = 45%, and is not
    // the average of 59% and 0%.
    EXPECT_EQ(shown(tuition.totals), (QStringList{u"Tổng"_s,
                                                  {},
                                                  u"3.900.000 đ"_s,
                                                  u"100.000 đ"_s,
                                                  u"1.700.000 đ"_s,
                                                  u"2.100.000 đ"_s,
                                                  u"45%"_s}));
    EXPECT_EQ(shown(attendance.rows[2]),
              (QStringList{u"03/2026"_s, u"2"_s, u"4"_s, u"3"_s, u"75%"_s}));
    EXPECT_EQ(shown(attendance.rows[3]),
              (QStringList{u"04/2026"_s, u"1"_s, u"1"_s, u"0"_s, u"0%"_s}));

    const ReportTable &teachers = table(report, u"Giáo viên – số buổi dạy"_s);
    ASSERT_EQ(teachers.rows.size(), 2);
    // The teacher's name, twelve months and a total. With the name at index 0, a month's number is
    // also its cell index.
    EXPECT_EQ(teachers.columns.size(), 14);
    // Vietnamese order by given name: "Nguyễn Văn An" before "Lê Thị Bình".
    EXPECT_EQ(shown(teachers.rows[1]).mid(0, 1), QStringList{u"Lê Thị Bình"_s});
    EXPECT_EQ(shown(teachers.rows[1])[3], u"1"_s); // March: the lesson Bình stood in for
    EXPECT_EQ(shown(teachers.rows[1])[4], u"1"_s); // April
    EXPECT_EQ(shown(teachers.rows[1]).last(), u"2"_s);
    EXPECT_EQ(shown(teachers.totals).last(), u"3"_s);

    // The same round trips for a year whatever the data: another center has none of it.
    const QString other = insert_center(u"Trung tâm trống"_s, u"TR"_s);
    const Actor empty =
        center_admin_actor(insert_user(u"admin.tr"_s, UserRole::CENTER_ADMIN, other), other);
    insert_user(u"gv.tr"_s, UserRole::TEACHER, other);
    store::CommandCounter::reset();
    ASSERT_TRUE(service_->build({2026, 0}, empty).ok);
    // An exact match and not just an upper bound: the number of commands must not grow with the
    // classes, students and bills a center has.
    EXPECT_EQ(store::CommandCounter::count(), trips);
}

TEST_F(ReportServiceTest, AMonthsReportHasThatMonthOnly)
{
    seed_year();
    const auto result = service_->build({2026, 3}, admin_);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.value->period_label, u"03/2026"_s);
    const ReportTable &students = table(*result.value, u"Học sinh theo tháng"_s);
    // A month's report keeps the table but with that month's row alone, and the totals then equal
    // March's figures.
    ASSERT_EQ(students.rows.size(), 1);
    EXPECT_EQ(shown(students.totals), (QStringList{u"Cả kỳ"_s, u"3"_s, u"2"_s, u"0"_s}));
    // March only: its three bills, s1 and s2 paying 700.000 đ, the voided receipt not.
    const ReportTable &tuition = table(*result.value, u"Học phí theo lớp"_s);
    EXPECT_EQ(
        shown(tuition.totals),
        (QStringList{
            u"Tổng"_s, {}, u"1.300.000 đ"_s, u"0 đ"_s, u"700.000 đ"_s, u"600.000 đ"_s, u"54%"_s}));
    // For a single month the table has no total column after the month, unlike the year's 14
    // columns.
    EXPECT_EQ(table(*result.value, u"Giáo viên – số buổi dạy"_s).columns,
              (QStringList{u"Giáo viên"_s, u"03/2026"_s}));
}

// Compares the report with the tuition page for each billed month, so a change to how only one of
// them counts discounts, part payments or voided receipts shows up here.
TEST_F(ReportServiceTest, TuitionFiguresAreTheTuitionPagesForTheSameMonth)
{
    seed_year();
    for (int month = 3; month <= 5; ++month) {
        const auto page =
            TuitionService().get_month(u"2026-%1"_s.arg(month, 2, 10, QChar(u'0')), {}, admin_);
        ASSERT_TRUE(page.ok);
        const auto report = service_->build({2026, month}, admin_);
        ASSERT_TRUE(report.ok);
        const QList<ReportCell> totals = table(*report.value, u"Học phí theo lớp"_s).totals;
        // Raw values are compared, so the check does not depend on how money is formatted.
        EXPECT_EQ(totals[2].value, page.value->amount) << month;
        EXPECT_EQ(totals[3].value, page.value->discount) << month;
        EXPECT_EQ(totals[4].value, page.value->paid) << month;
        EXPECT_EQ(totals[5].value, page.value->left) << month;
    }
}

// Income belongs to the month a receipt was paid in, while the tuition table goes by the month of
// the bill. The same 1.700.000 đ thus appears under 2026 there and under May 2024 here.
TEST_F(ReportServiceTest, MoneyFiguresAreTheDashboardsForTheSameMonth)
{
    seed_year();
    // The receipts were paid at the fixture's now, in May 2024; the voided one counts nowhere.
    const auto result = service_->build({2024, 5}, admin_);
    ASSERT_TRUE(result.ok);
    const ReportTable &money = table(*result.value, u"Thu chi theo tháng"_s);
    EXPECT_EQ(shown(money.totals),
              (QStringList{u"Tổng"_s, u"1.700.000 đ"_s, u"0 đ"_s, u"1.700.000 đ"_s}));
    // The dashboard's month follows the pinned time, so May 2024 is the report month its figures
    // can be compared with.
    const store::Document overview =
        DashboardService().get_overview(testing::role_actor(UserRole::CENTER_ADMIN, center_));
    EXPECT_EQ(money.totals[1].value, overview.get(u"revenue_month"_s).as_int64());
    EXPECT_EQ(money.totals[2].value, overview.get(u"expense_month"_s).as_int64());
    const ReportTable &categories = table(*result.value, u"Thu chi theo khoản mục"_s);
    ASSERT_EQ(categories.rows.size(), 1);
    EXPECT_EQ(shown(categories.rows[0]), (QStringList{u"Thu"_s, u"Học phí"_s, u"1.700.000 đ"_s}));
    ASSERT_EQ(result.value->charts.size(), 1);
    EXPECT_EQ(result.value->charts[0].series[0], QList<std::int64_t>{1'700'000});
    // Nobody has a rate: what the teachers are owed is 0, as on the dashboard.
    EXPECT_EQ(table(*result.value, u"Giáo viên – tiền lương"_s).totals.last().value,
              overview.get(u"teacher_income"_s).as_int64());

    // A year adds the trend since the center began.
    const auto year = service_->build({2024, 0}, admin_);
    ASSERT_TRUE(year.ok);
    const ReportTable &trend = table(*year.value, u"Thu chi qua các năm"_s);
    ASSERT_EQ(trend.rows.size(), 1);
    EXPECT_EQ(shown(trend.rows[0])[1], u"1.700.000 đ"_s);
}

TEST_F(ReportServiceTest, AccessFollowsTheReportsKey)
{
    const QString other = insert_center(u"Trung tâm khác"_s, u"KH"_s);
    const struct
    {
        const char *who;
        Actor actor;
        bool allowed;
    } cases[] = {
        {"center admin", admin_, true},
        {"accountant",
         {insert_user(u"kt"_s, UserRole::ACCOUNTANT, center_), u"Kế Toán"_s, UserRole::ACCOUNTANT,
          center_},
         true},
        {"staff with reports",
         {insert_user(u"nv1"_s, UserRole::STAFF, center_),
          u"NV"_s,
          UserRole::STAFF,
          center_,
          {u"reports"_s}},
         true},
        {"staff without",
         {insert_user(u"nv2"_s, UserRole::STAFF, center_),
          u"NV"_s,
          UserRole::STAFF,
          center_,
          {u"tuition"_s}},
         false},
        {"teacher", {an_, u"An"_s, UserRole::TEACHER, center_}, false},
        {"super admin", super_actor(insert_super_admin()), false},
        {"admin of another center",
         center_admin_actor(insert_user(u"admin2"_s, UserRole::CENTER_ADMIN, other), other), true},
    };
    for (const auto &c : cases) {
        // The period is a valid one, so a refusal can come only from the actor's rights. The
        // request names no center, which is why an admin of another center is allowed as well.
        const auto result = service_->build({2026, 12}, c.actor);
        EXPECT_EQ(result.ok, c.allowed) << c.who;
        if (!c.allowed) {
            EXPECT_EQ(result.message, u"Bạn không có quyền xem báo cáo."_s) << c.who;
        }
    }
    // Month 0 is valid on its own, as it means the year, so {0, 0} has to be refused for its year.
    for (const ReportRequest bad : {ReportRequest{2026, 13}, ReportRequest{2026, -1},
                                    ReportRequest{1999, 1}, ReportRequest{0, 0}})
        EXPECT_EQ(service_->build(bad, admin_).message, u"Kỳ báo cáo không hợp lệ."_s);
}

TEST_F(ReportServiceTest, TheWorkbookHasASheetPerTableWithNumbersAndIsAudited)
{
    seed_year();
    const Report report = *service_->build({2026, 3}, admin_).value;
    QTemporaryDir folder;
    const QString path = folder.filePath(u"BaoCao_03-2026.xlsx"_s);
    const Result result = service_->export_xlsx(report, path, admin_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // The message names the file without its folder.
    EXPECT_EQ(result.message, u"Đã xuất báo cáo 03/2026 ra file BaoCao_03-2026.xlsx."_s);
    const QString workbook = testing::workbook_part(path, u"xl/workbook.xml"_s);
    for (const ReportTable &t : report.tables)
        EXPECT_TRUE(workbook.contains(u"name=\"%1\""_s.arg(t.title))) << t.title.toStdString();
    const QString first = testing::workbook_part(path, u"xl/worksheets/sheet1.xml"_s);
    EXPECT_EQ(first.count(u"<row "_s), 3); // header, March, totals
    EXPECT_TRUE(first.contains(u"<v>3</v>"_s));
    // Rates as numbers in a percent format: March's 75% attendance of L9D.
    qsizetype classes = 0;
    while (report.tables[classes].title != u"Lớp học"_s)
        ++classes;
    const QString rates =
        testing::workbook_part(path, u"xl/worksheets/sheet%1.xml"_s.arg(classes + 1));
    EXPECT_TRUE(rates.contains(u"<v>0.75</v>"_s)) << rates.toStdString();
    EXPECT_FALSE(testing::workbook_part(path, u"xl/sharedStrings.xml"_s).contains(u"75%"_s));
    EXPECT_TRUE(testing::workbook_part(path, u"xl/styles.xml"_s).contains(u"formatCode=\"0%\""_s));
    // Records come oldest first, so back() is the one the export has just written.
    const auto records = audit_records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().text(u"action"_s), u"Xuất báo cáo 03/2026"_s);
    EXPECT_EQ(records.back().text(u"module"_s), u"reports"_s);

    // The rights are checked again on export: a teacher is refused even with a report that an
    // admin has built, and no file is left behind.
    Actor teacher{an_, u"An"_s, UserRole::TEACHER, center_};
    EXPECT_EQ(service_->export_xlsx(report, folder.filePath(u"x.xlsx"_s), teacher).message,
              u"Bạn không có quyền xem báo cáo."_s);
    EXPECT_FALSE(QFile::exists(folder.filePath(u"x.xlsx"_s)));
}

TEST_F(ReportServiceTest, AnExportWrittenElsewhereIsAuditedOnlyWhenWrittenAndAllowed)
{
    const Report report = *service_->build({2026, 3}, admin_).value;
    const std::size_t before = audit_records().size();
    int writes = 0;
    const auto writer = [&](Result outcome) {
        return [&writes, outcome](const QString &) {
            ++writes;
            return outcome;
        };
    };
    // The writer's own failure has to come back unchanged, with no audit record added. The writer
    // ignores its path, so /x need not exist.
    const Result failed = service_->export_file(report, u"/x/BaoCao.pdf"_s, admin_,
                                                writer(Result::failure(u"Không thể lưu file"_s)));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, u"Không thể lưu file"_s);
    EXPECT_EQ(audit_records().size(), before);

    Actor teacher{an_, u"An"_s, UserRole::TEACHER, center_};
    EXPECT_EQ(service_->export_file(report, u"/x/BaoCao.pdf"_s, teacher, writer(Result::success()))
                  .message,
              u"Bạn không có quyền xem báo cáo."_s);
    // The one call is from the failed export above, so the rights are checked before the writer is
    // run.
    EXPECT_EQ(writes, 1); // the refused export wrote nothing

    const Result written = service_->export_file(report, u"/x/BaoCao_03-2026.pdf"_s, admin_,
                                                 writer(Result::success()));
    EXPECT_EQ(written.message, u"Đã xuất báo cáo 03/2026 ra file BaoCao_03-2026.pdf."_s);
    const auto records = audit_records();
    // Exactly one record for three attempts: the failed and the refused export add none.
    ASSERT_EQ(records.size(), before + 1);
    EXPECT_EQ(records.back().text(u"action"_s), u"Xuất báo cáo 03/2026"_s);
    EXPECT_EQ(records.back().get(u"data"_s).as_document().text(u"file"_s), u"BaoCao_03-2026.pdf"_s);
}

} // namespace
} // namespace vantora

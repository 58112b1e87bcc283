/*
 * Exercises LearningService on one class where two students start in March and a third joins on 20
 * April. Items and marks go in through AssignmentService and lessons straight into their
 * repository; together they form one April example that feeds the grade book, the workbook and the
 * report cards. Comments are tested apart, first one call after another and then with commands run
 * together on the same database, where the revision sent decides who may write. Expected averages
 * are worked out by hand, so a change to the example has to be carried into several tests.
 */
#include "service_fixture.h"

#include "models/base.h"
#include "models/lesson.h"
#include "models/tuition_bill.h"
#include "repositories/learning_review_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/submission_repository.h"
#include "repositories/tuition_bill_repository.h"
#include "services/assignment_service.h"
#include "services/learning_service.h"
#include "store/command_counter.h"
#include "support/installation_process.h"
#include "support/study_records.h"
#include "support/test_server.h"
#include "support/workbook_part.h"
#include "utils/id_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Comments and report cards take the month as this text, while grade book calls first turn it into
// a Period.
const QString APRIL = u"2024-04"_s;

class LearningServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        center_ = insert_center(u"Hà Nội"_s, u"HN"_s);
        teacher_ = insert_user(u"gv.lan"_s, UserRole::TEACHER, center_, u"Trần Thị Lan"_s);
        other_teacher_ = insert_user(u"gv.minh"_s, UserRole::TEACHER, center_, u"Lê Minh"_s);
        admin_ = insert_user(u"hn.admin"_s, UserRole::CENTER_ADMIN, center_);
        // Bound to teacher_, which is why the other teacher of the same center is refused further
        // down.
        math_ = insert_class(center_, u"TOAN6A"_s, teacher_);
        an_ = insert_student(center_, 1, u"Nguyễn Văn An"_s);
        binh_ = insert_student(center_, 2, u"Phạm Thị Bình"_s);
        chi_ = insert_student(center_, 3, u"Đỗ Chi"_s);
        insert_enrollment(center_, math_, an_, QDate(2024, 3, 1));
        insert_enrollment(center_, math_, binh_, QDate(2024, 3, 1));
        // The date falls between the test of 15 April and the homework of 25 April, so just the
        // last item of the month applies to Chi.
        insert_enrollment(center_, math_, chi_, QDate(2024, 4, 20));
        service_.emplace();
        assignments_.emplace();
    }

    Actor admin() const { return {admin_, u"Quản lý"_s, UserRole::CENTER_ADMIN, center_}; }
    // The name given here is not the stored one. Report cards are expected to show "Trần Thị Lan",
    // the name of the user record.
    Actor teacher() const { return {teacher_, u"Cô Lan"_s, UserRole::TEACHER, center_}; }

    // Creates an item as the administrator and returns its id. The value is read without looking
    // at the reply, so the arguments must be ones the service accepts.
    QString give(const QString &title, const QString &kind, const QDate &given, const QDate &due,
                 double max)
    {
        models::AssignmentData data;
        data.class_id = math_;
        data.kind = kind;
        data.title = title;
        data.assigned_on = given;
        data.due_on = due;
        data.max_score = max;
        // The averages below rest on these defaults: 1 for homework and 2 for a test.
        data.weight = models::default_weight(kind);
        return *assignments_->create_assignment(admin(), data).value;
    }
    // A failed ASSERT leaves this helper but not the test that called it, so later checks may fail
    // as a consequence of the first.
    void mark(const QString &item, const QList<MarkInput> &marks)
    {
        const auto saved = assignments_->save_marks(admin(), item, marks);
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    }
    void lesson(const QDate &day, const QString &an, const QString &binh) const
    {
        models::LessonData data;
        data.class_id = math_;
        data.date = day;
        data.start = u"18:00"_s;
        data.end = u"19:30"_s;
        data.teacher_id = teacher_;
        // Chi is never listed, so her attendance has nothing to count and shows as a dash, not as
        // 0%.
        data.attendance = {{an_, an, {}}, {binh_, binh, {}}};
        LessonRepository().insert(models::build_lesson_doc(center_, data, teacher_));
    }
    // The worked example: four items around April, marks, two lessons.
    void arrange_april()
    {
        // Given in March but due on 2 April: it has no column in the April grade book, yet it
        // counts in April's homework rate. Items belong to a month by the day given, homework
        // rates by the day due.
        const QString before = give(u"Bài 0"_s, u"homework"_s, {2024, 3, 28}, {2024, 4, 2}, 10);
        const QString hw1 = give(u"Bài 1"_s, u"homework"_s, {2024, 4, 3}, {2024, 4, 10}, 10);
        // Has no due date, and a scale of 20, so 15 has to be brought to 7.5 out of ten before it
        // is weighed.
        const QString test = give(u"Kiểm tra 15 phút"_s, u"test"_s, {2024, 4, 15}, {}, 20);
        // The reverse of the first item: a column in April, but due in May and so outside April's
        // homework rate.
        const QString hw2 = give(u"Bài 2"_s, u"homework"_s, {2024, 4, 25}, {2024, 5, 2}, 10);
        mark(before, {{an_, u"late"_s, 6}});
        mark(hw1, {{an_, u"done"_s, 8}, {binh_, u"missing"_s}});
        mark(test, {{an_, u"done"_s, 15}, {binh_, u"done"_s, 19}});
        // Bình gets no mark here, which leaves the item out instead of counting it as zero: 19 / 3
        // = 6.33, not 19 / 4 = 4.75. A "missing" mark, as in the first April homework, does count
        // as zero.
        mark(hw2, {{an_, u"excused"_s}, {chi_, u"done"_s, 9}});
        lesson({2024, 4, 10}, u"present"_s, u"absent"_s);
        // Late still counts as attended, which gives An 2 of 2.
        lesson({2024, 4, 17}, u"late"_s, u"excused"_s);
    }

    QString center_, teacher_, other_teacher_, admin_, math_, an_, binh_, chi_;
    std::optional<AssignmentService> assignments_;
    std::optional<LearningService> service_;
};

TEST_F(LearningServiceTest, TheGradeBookOfAMonthWeighsMarksAttendanceAndHomework)
{
    arrange_april();
    store::CommandCounter::reset();
    const LearningPage page = service_->load_page(teacher(), math_, *Period::from_month_key(APRIL));
    // The limit covers the whole page with its three students and three items, so a read for each
    // student on top of the others would soon pass it.
    EXPECT_LE(store::CommandCounter::count(), 3u);
    ASSERT_TRUE(page.book);
    const GradeBook &book = *page.book;
    QStringList titles;
    for (const store::Document &item : book.items)
        titles << item.text(u"title"_s);
    // The columns follow the day given, and the March item is absent although it is due in April.
    EXPECT_EQ(titles, (QStringList{u"Bài 1"_s, u"Kiểm tra 15 phút"_s, u"Bài 2"_s}));
    struct Expected
    {
        QString name;
        QString average;
        QString homework;
        QString attendance;
        std::vector<bool> counts;
    };
    const Expected expected[] = {
        // (8×1 + 15/20×10×2) / 3 = 7.67; the excused Bài 2 left out. Due in April: Bài 0 late,
        // Bài 1 done.
        {u"Nguyễn Văn An"_s, u"7,7"_s, u"100%"_s, u"100%"_s, {true, true, true}},
        // (0 + 9.5×2) / 3 = 6.33; due: Bài 0 pending, Bài 1 missing.
        {u"Phạm Thị Bình"_s, u"6,3"_s, u"0%"_s, u"0%"_s, {true, true, true}},
        // Joined on the 20th: only Bài 2 is hers, nothing was due.
        {u"Đỗ Chi"_s, u"9,0"_s, u"—"_s, u"—"_s, {false, false, true}},
    };
    ASSERT_EQ(book.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < book.rows.size(); ++i) {
        const GradeRow &row = book.rows[i];
        SCOPED_TRACE(row.full_name.toStdString());
        EXPECT_EQ(row.full_name, expected[i].name);
        EXPECT_EQ(marks::format_average(row.average), expected[i].average);
        EXPECT_EQ(marks::format_rate(row.homework), expected[i].homework);
        EXPECT_EQ(attendance_percent(row.attendance), expected[i].attendance);
        // Tells whether an item applies to the student, not whether it enters the average: An's
        // excused item is still true, while the two items given before Chi joined are false.
        std::vector<bool> counts;
        for (const GradeCell &cell : row.cells)
            counts.push_back(cell.counts);
        EXPECT_EQ(counts, expected[i].counts);
    }
    EXPECT_EQ(book.rows[0].attendance.late, 1);
    EXPECT_EQ(book.rows[1].attendance.excused, 1);

    // A score stored by another tool outside the item's scale counts as none.
    SubmissionRepository().collection().update_many(
        {{u"student_id"_s, *models::to_object_id(chi_)}},
        {{u"$set"_s, store::Document{{u"score"_s, 90.0}}}});
    // That was the single item that applies to Chi, so dropping 90 out of 10 leaves nothing to
    // average. The result is a dash, not a score capped at 10.
    const auto stray = service_->grade_book(admin(), math_, *Period::from_month_key(APRIL));
    EXPECT_EQ(marks::format_average(stray.value->rows[2].average), u"—"_s);

    // The whole year counts Bài 0 too: (6 + 8 + 7.5×2) / 4 = 7.25 for An, half up.
    const auto year =
        service_->grade_book(admin(), math_, *Period::range({2024, 1, 1}, {2024, 12, 31}));
    ASSERT_TRUE(year.ok);
    // The sum is 6 + 8 + 15 = 29 over a weight of 4, and the late homework keeps its full 6. As
    // 7.25 is exact in binary, rounding half to even would give 7,2 and fail here.
    EXPECT_EQ(marks::format_average(year.value->rows[0].average), u"7,3"_s);
}

// Checks the parts inside the saved file: numeric cells hold their value in the sheet, while texts
// are kept in the shared strings.
TEST_F(LearningServiceTest, TheWorkbookHoldsMarksAndAveragesAsNumbers)
{
    arrange_april();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bang_diem.xlsx"_s);
    const auto exported =
        service_->export_grade_book(teacher(), math_, *Period::from_month_key(APRIL), path);
    ASSERT_TRUE(exported.ok) << exported.message.toStdString();
    EXPECT_EQ(exported.message, u"Đã xuất bảng điểm lớp TOAN6A 04/2024 ra file bang_diem.xlsx."_s);
    const QString sheet = workbook_part(path, u"xl/worksheets/sheet1.xml"_s);
    const QString strings = workbook_part(path, u"xl/sharedStrings.xml"_s);
    // Scores keep the scale of their item, so 15 stays 15. Averages are rounded to one decimal and
    // written with a point, where the screen shows 7,7.
    for (const char *number : {"<v>8</v>", "<v>15</v>", "<v>7.7</v>", "<v>6.3</v>"})
        EXPECT_TRUE(sheet.contains(QLatin1StringView(number))) << number;
    // The column heading joins the title, the day given and the largest score. States without a
    // score are written as words, and rates as text with the percent sign.
    for (const QString &text : {u"Kiểm tra 15 phút (15/04, /20)"_s, u"Không nộp"_s, u"Được miễn"_s,
                                u"Điểm TB"_s, u"100%"_s})
        EXPECT_TRUE(strings.contains(text)) << text.toStdString();
}

// A comment is saved along with the revision its writer last saw, 0 meaning that there was none.
// The first save makes it 1, and a save is taken only if the number sent still matches.
TEST_F(LearningServiceTest, CommentsAreKeptPerStudentAndMonthWithTheirRevision)
{
    const auto saved = service_->save_comments(
        teacher(), math_, APRIL,
        {{an_, u"  Chăm chỉ, tiến bộ. "_s, 0}, {binh_, u"Cần cố gắng."_s, 0}});
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(*saved.value, 2);
    EXPECT_EQ(audit_records().back().text(u"action"_s),
              u"Nhận xét tháng 04/2024 lớp TOAN6A: 2 học sinh"_s);
    auto book = service_->grade_book(teacher(), math_, *Period::from_month_key(APRIL));
    EXPECT_EQ(book.value->rows[0].comment, u"Chăm chỉ, tiến bộ."_s);
    EXPECT_EQ(book.value->rows[0].comment_revision, 1);

    struct Case
    {
        QList<CommentInput> input;
        QString message;
    };
    // An stands at revision 1, so the first case has the right revision and fails on length alone.
    // Sending 0 for An is stale, and sending 1 for Chi, who has no comment, is refused in the same
    // way.
    const Case refusals[] = {
        {{{an_, QString(1001, u'a'), 1}}, u"Nhận xét không được quá 1.000 ký tự."_s},
        {{{an_, u"Cũ"_s, 0}}, u"Nhận xét vừa được sửa ở máy khác. Vui lòng tải lại."_s},
        {{{chi_, u"Mới"_s, 1}}, u"Nhận xét vừa được sửa ở máy khác. Vui lòng tải lại."_s},
    };
    for (const Case &c : refusals)
        EXPECT_EQ(service_->save_comments(teacher(), math_, APRIL, c.input).message, c.message);
    // Exactly 1,000 characters are allowed. That revision 1 is still accepted also shows that the
    // refused saves did not move it.
    EXPECT_TRUE(
        service_->save_comments(teacher(), math_, APRIL, {{an_, QString(1000, u'a'), 1}}).ok);
    // An's second save replaced the first instead of adding a record, and Chi's refused one left
    // none.
    EXPECT_EQ(LearningReviewRepository().count(), 2);

    const Actor other{other_teacher_, u"Thầy Minh"_s, UserRole::TEACHER, center_};
    EXPECT_EQ(service_->save_comments(other, math_, APRIL, {{chi_, u"x"_s, 0}}).message,
              u"Bạn không phụ trách lớp này."_s);
    // Carries the administrator's user id, so the refusal has to come from the role.
    const Actor accountant{admin_, u"Kế toán"_s, UserRole::ACCOUNTANT, center_};
    EXPECT_EQ(service_->grade_book(accountant, math_, *Period::from_month_key(APRIL)).message,
              u"Bạn không có quyền xem kết quả học tập."_s);
}

TEST_F(LearningServiceTest, ReportCardsShowTheTuitionLineOnlyToHoldersOfTuition)
{
    arrange_april();
    ASSERT_TRUE(service_->save_comments(teacher(), math_, APRIL, {{an_, u"Rất tốt."_s, 0}}).ok);
    const TuitionBillRepository bills;
    // The three states of a bill: An owes the whole amount as no payment is recorded, Bình's bill
    // of 0 reads as fully paid, and Chi has no bill and so gets no line.
    bills.insert(models::build_tuition_bill_doc(center_, an_, math_, APRIL, 1'500'000));
    bills.insert(models::build_tuition_bill_doc(center_, binh_, math_, APRIL, 0));

    store::CommandCounter::reset();
    const auto cards = service_->report_cards(admin(), math_, APRIL);
    // Three cards with their marks, attendance, comments and tuition must fit in five commands,
    // which leaves no room for separate reads per student.
    EXPECT_LE(store::CommandCounter::count(), 5u);
    ASSERT_TRUE(cards.ok) << cards.message.toStdString();
    ASSERT_EQ(cards.value->size(), 3u);
    const ReportCardRecord &an = cards.value->at(0);
    EXPECT_EQ(an.student_name, u"Nguyễn Văn An"_s);
    EXPECT_EQ(an.teacher_name, u"Trần Thị Lan"_s);
    EXPECT_EQ(an.average, u"7,7"_s);
    EXPECT_EQ(an.homework, u"100%"_s);
    EXPECT_EQ(an.comment, u"Rất tốt."_s);
    EXPECT_EQ(an.attendance.attended(), 2);
    ASSERT_EQ(an.items.size(), 3);
    // Marks on a card are shown on the item's own scale, 15/20 and not 7,5, unlike the average
    // above them.
    EXPECT_EQ(an.items[0].mark, u"8/10"_s);
    EXPECT_EQ(an.items[1].mark, u"15/20"_s);
    EXPECT_EQ(an.items[2].mark, u"Được miễn"_s);
    EXPECT_EQ(an.tuition, u"Học phí tháng 04/2024: còn 1.500.000 đ"_s);
    EXPECT_EQ(cards.value->at(1).tuition, u"Học phí tháng 04/2024: đã đóng đủ"_s);
    EXPECT_TRUE(cards.value->at(2).tuition.isEmpty());

    // Bình has a bill and the administrator saw its line above, so it is empty here because of who
    // asks. The list of ids also narrows the cards to one.
    const auto teachers = service_->report_cards(teacher(), math_, APRIL, {binh_});
    ASSERT_TRUE(teachers.ok);
    ASSERT_EQ(teachers.value->size(), 1u);
    EXPECT_TRUE(teachers.value->at(0).tuition.isEmpty());
}

class LearningRaceTest : public LearningServiceTest
{
protected:
    // Each round takes a month of its own starting from March, so 10 rounds end at December; an
    // eleventh would ask for month 13.
    static constexpr int ROUNDS = 10;
    // Hands the commands to run_together with this test's own database, so that they compete for
    // the same records, all in the administrator's name.
    std::vector<Result> together(const std::vector<QStringList> &commands) const
    {
        return run_together(TestServer::get().uri(database_name_), database_name_, center_, admin_,
                            commands);
    }
};

TEST_F(LearningRaceTest, TwoScreensCommentingAtOnceKeepOneAnotherOrRefuseTheStale)
{
    for (int round = 0; round < ROUNDS; ++round) {
        // Pads to two digits: round 0 gives 2024-03 and round 9 gives 2024-12. A month not used
        // before lets both writers start from revision 0.
        const QString month = u"2024-%1"_s.arg(round + 3, 2, 10, QChar(u'0'));
        // Two students of the same class and month: neither write may block or overwrite the
        // other, so both must succeed.
        auto results = together({{u"comment"_s, math_, month, an_, u"0"_s, u"Máy một"_s},
                                 {u"comment"_s, math_, month, binh_, u"0"_s, u"Máy hai"_s}});
        for (const Result &result : results)
            EXPECT_TRUE(result.ok) << result.message.toStdString();
        // Both screens showed the first comment; the one that writes second is told.
        results = together({{u"comment"_s, math_, month, an_, u"1"_s, u"Sửa một"_s},
                            {u"comment"_s, math_, month, an_, u"1"_s, u"Sửa hai"_s}});
        const auto won =
            std::count_if(results.begin(), results.end(), [](const Result &r) { return r.ok; });
        // Two successes would mean that one comment silently replaced the other, and none that
        // both writers were turned away. Which of the two wins is left open.
        EXPECT_EQ(won, 1) << "round " << round;
        const auto reviews = LearningReviewRepository().find_month(math_, month);
        EXPECT_EQ(reviews.size(), 2u) << "round " << round;
        for (const store::Document &review : reviews) {
            // An's comment was created and then changed once, so it stands at 2 whoever won; a
            // refused write must not raise it. Bình's was left alone and stays at 1.
            EXPECT_EQ(review.get(u"revision"_s).as_int64(),
                      id_text(review.get(u"student_id"_s)) == an_ ? 2 : 1);
        }
    }
}

} // namespace
} // namespace vantora::testing

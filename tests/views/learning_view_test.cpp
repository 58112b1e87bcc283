/*
 * Checks the grade book as a teacher sees it: marks, averages, comments, exports and the sending
 * of report cards. The fixture creates a class with two students and one marked test, and leaves
 * the teacher signed in. Each test then calls open(), which builds the view on that data and loads
 * it. File choices and questions are answered from lists filled before the button is pressed, and
 * results are read from the table, the boxes, the files and the message queue.
 */
#include "view_test.h"

#include "models/message.h"
#include "repositories/learning_review_repository.h"
#include "repositories/message_repository.h"
#include "repositories/student_repository.h"
#include "services/assignment_service.h"
#include "services/message_settings_service.h"
#include "store/command_counter.h"
#include "support/pdf_tools.h"
#include "support/study_records.h"
#include "support/widget_lookup.h"
#include "views/learning/learning_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

const QDate TODAY(2025, 3, 5); // the fixture's clock

class LearningViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        center_ = add_center(u"Hà Nội"_s, u"HN"_s);
        lan_ = add_user(u"gv.lan"_s, u"TEACHER"_s, center_);
        math_ = insert_class(center_, u"TOAN6A"_s, lan_);
        int number = 0;
        // An gets number 1 and Bình number 2. The tests rely on this order: students_[0] is table
        // row 0 and students_[1] is row 1.
        for (const QString &name : {u"Nguyễn Văn An"_s, u"Phạm Thị Bình"_s})
            students_ << insert_student(center_, ++number, name);
        for (const QString &student : students_)
            insert_enrollment(center_, math_, student, TODAY.addDays(-30));
        // The sign-in comes before the assignment because the service calls below act as the
        // current actor.
        ASSERT_TRUE(auth().login(u"gv.lan"_s, TEST_PASSWORD).ok);
        AssignmentService assignments;
        models::AssignmentData data;
        data.class_id = math_;
        data.kind = u"test"_s;
        data.title = u"Kiểm tra 15 phút"_s;
        // Two days before 5 March is 3 March, which gives the "03/03" in the column heading;
        // max_score gives its "/10".
        data.assigned_on = TODAY.addDays(-2);
        data.max_score = 10;
        data.weight = 2;
        const QString item = *assignments.create_assignment(auth().current_actor(), data).value;
        // An has a mark of 8.5 and Bình handed nothing in. Bình's entry has no score, yet it must
        // count as zero in the average.
        ASSERT_TRUE(assignments
                        .save_marks(auth().current_actor(), item,
                                    {{students_[0], u"done"_s, 8.5}, {students_[1], u"missing"_s}})
                        .ok);
    }
    void open()
    {
        // Resetting before the view is built makes the count cover both its construction and its
        // first load.
        store::CommandCounter::reset();
        view_.emplace(auth());
        view_->refresh();
    }
    QTableWidget *table() const { return view_->findChild<QTableWidget *>(u"gradeBookTable"_s); }

    QString center_, lan_, math_;
    QStringList students_;
    // Empty until open(), so a test can still change settings or students before the view reads
    // them.
    std::optional<LearningView> view_;
};

TEST_F(LearningViewTest, TheGradeBookShowsMarksAndAveragesAndSavesComments)
{
    open();
    // The bound is on the whole load. A query added per student or per assignment would soon
    // exceed it.
    EXPECT_LE(store::CommandCounter::count(), 3u);
    ASSERT_EQ(table()->rowCount(), 2);
    // The one assignment sits in column 2, its average in column 3 and the comment in column 6. A
    // second assignment in the fixture would shift these indexes.
    ASSERT_EQ(table()->columnCount(), 8);
    EXPECT_EQ(table()->horizontalHeaderItem(2)->text(), u"Kiểm tra 15 phút\n03/03 · /10"_s);
    EXPECT_EQ(table()->item(0, 2)->text(), u"8,5"_s);
    EXPECT_EQ(table()->item(1, 2)->text(), u"Không nộp"_s);
    // With a single assignment the average equals its mark whatever the weight: 8.5 × 2 / 2 = 8.5
    // for An and 0 for Bình. Numbers are shown with a decimal comma.
    EXPECT_EQ(table()->item(0, 3)->text(), u"8,5"_s);
    EXPECT_EQ(table()->item(1, 3)->text(), u"0,0"_s);

    table()->item(0, 6)->setText(u"Tiến bộ rõ."_s);
    view_->findChild<QPushButton *>(u"saveCommentsButton"_s)->click();
    EXPECT_EQ(box_texts().last(), u"Thành công: Đã lưu nhận xét 1 học sinh."_s);
    EXPECT_EQ(table()->item(0, 6)->text(), u"Tiến bộ rõ."_s);
    // A screen that showed no comment yet is refused and keeps what was typed.
    LearningView stale(auth());
    // The second view loads before the save below, so it still believes that Bình has no comment.
    stale.refresh();
    ASSERT_TRUE(LearningService()
                    .save_comments(auth().current_actor(), math_, u"2025-03"_s,
                                   {{students_[1], u"Từ máy khác"_s, 0}})
                    .ok);
    auto *stale_table = stale.findChild<QTableWidget *>(u"gradeBookTable"_s);
    stale_table->item(1, 6)->setText(u"Cố gắng hơn."_s);
    stale.findChild<QPushButton *>(u"saveCommentsButton"_s)->click();
    EXPECT_EQ(box_texts().last(), u"Lỗi: Nhận xét vừa được sửa ở máy khác. Vui lòng tải lại."_s);
    EXPECT_EQ(stale_table->item(1, 6)->text(), u"Cố gắng hơn."_s);
    // One comment for An and one for Bình from the service call; the refused save added no third.
    EXPECT_EQ(LearningReviewRepository().count(), 2);
}

TEST_F(LearningViewTest, TheClassReportCardsAreSavedAsOnePdfAndTheBookAsAWorkbook)
{
    configure_data_folder();
    open();
    const QString pdf = files_dir_.filePath(u"phieu.pdf"_s);
    // The answer is queued before the menu entry is chosen, as the file chooser is asked during
    // that call.
    chooser_->answers = {pdf};
    choose_from_menu(view_->findChild<QPushButton *>(u"printReportCardsButton"_s), u"Lưu PDF"_s);
    // On failure the boxes shown so far are printed, since they hold the reason the file was not
    // written.
    ASSERT_TRUE(QFile::exists(pdf)) << box_texts().join(u'\n').toStdString();
    // One page for each of the two students, all in the same file.
    EXPECT_EQ(pdf_page_count(pdf), 2);
    // The name offered to the user is built from the class code and the month, whatever path the
    // chooser then returns.
    EXPECT_TRUE(chooser_->calls.last().dir.endsWith(u"PLL_TOAN6A_03-2025.pdf"_s));
    // A teacher does not hold tuition: no tuition line.
    EXPECT_FALSE(pdf_text(pdf).contains(u"Học phí"_s));

    const QString xlsx = files_dir_.filePath(u"bang_diem.xlsx"_s);
    chooser_->answers = {xlsx};
    view_->findChild<QPushButton *>(u"exportGradeBookButton"_s)->click();
    EXPECT_TRUE(QFile::exists(xlsx));
    EXPECT_EQ(box_texts().last(),
              u"Thành công: Đã xuất bảng điểm lớp TOAN6A 03/2025 ra file bang_diem.xlsx."_s);

    // The whole year: comments and report cards are the month's.
    view_->findChild<QCheckBox *>(u"wholeYearBox"_s)->setChecked(true);
    EXPECT_FALSE(view_->findChild<QPushButton *>(u"saveCommentsButton"_s)->isEnabled());
    // The rows are students, so widening the period to the year leaves two of them.
    EXPECT_EQ(table()->rowCount(), 2);
}

TEST_F(LearningViewTest, TheMonthsReportCardsAreQueuedForTheFamiliesByTheChannelChosen)
{
    models::MessageSettingsData settings;
    settings.smtp_host = u"mail.example.vn"_s;
    settings.sender_address = u"hocvu@example.vn"_s;
    // The signed-in user is a teacher, so the settings are saved by an administrator's actor built
    // by hand. The session itself does not change.
    const Actor admin{add_user(u"admin.hn"_s, u"CENTER_ADMIN"_s, center_), u"Quản Trị"_s,
                      UserRole::CENTER_ADMIN, center_};
    ASSERT_TRUE(MessageSettingsService().save_settings(settings, 0, admin).ok);
    // Only An's family gets an address. That leaves one card to queue and one student to name in
    // the message.
    store::Document email{{u"parent_email"_s, u"ph.an@example.vn"_s}};
    StudentRepository().update(students_[0], email);
    open();
    // Two different prompts follow one click: a choice of channel, then a yes or no question. Both
    // replies must be waiting before the click.
    presenter_->choices.push_back(0);     // by e-mail
    presenter_->answers.push_back(false); // not now
    view_->findChild<QPushButton *>(u"sendReportCardsButton"_s)->click();
    EXPECT_EQ(box_texts(),
              (QStringList{u"Gửi phiếu liên lạc: Gửi phiếu liên lạc qua kênh nào?"_s,
                           u"Gửi phiếu liên lạc: Đã xếp 1 tin vào hàng gửi; 1 học sinh chưa có "
                           "email phụ huynh: Phạm Thị Bình.\nGửi ngay bây giờ?"_s}));
    // Declining to send now keeps the message in the queue, where it can be inspected.
    const std::vector<store::Document> queued = MessageRepository().find_all({});
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].text(u"kind"_s), models::MESSAGE_REPORT_CARD);
    // The message refers to its report card by a key made from the class and the month.
    EXPECT_EQ(queued[0].text(u"attachment_of"_s),
              models::report_card_attachment_of(math_, u"2025-03"_s));
    // The whole year has no report card to send.
    view_->findChild<QCheckBox *>(u"wholeYearBox"_s)->setChecked(true);
    EXPECT_FALSE(view_->findChild<QPushButton *>(u"sendReportCardsButton"_s)->isEnabled());
}

} // namespace
} // namespace vantora::testing

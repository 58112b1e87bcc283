/*
 * Plays a teacher's work with assignments: giving one with a file, marking it, editing, and
 * closing it. A UiScript holds steps queued by widget type before the call that opens the dialog,
 * and pending() must be 0 afterwards, which shows that all steps were played. After a refused save
 * a second step for the same dialog type finds what was typed before, which is how keeping the
 * input is checked. Results are read from the table, the box texts and the stored submissions.
 */
#include "view_test.h"

#include "repositories/assignment_repository.h"
#include "repositories/submission_repository.h"
#include "services/assignment_service.h"
#include "store/command_counter.h"
#include "support/study_records.h"
#include "support/ui_script.h"
#include "support/widget_lookup.h"
#include "utils/id_text.h"
#include "views/assignments/assignment_dialog.h"
#include "views/assignments/assignments_view.h"
#include "views/assignments/marking_dialog.h"
#include "views/assignments/marking_table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

const QDate TODAY(2025, 3, 5); // the fixture's clock

// Sets up one center with two classes of different teachers and three students enrolled in the
// first class. Nobody is signed in yet; open_as_teacher() does that and builds the view.
class AssignmentsViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        center_ = add_center(u"Hà Nội"_s, u"HN"_s);
        lan_ = add_user(u"gv.lan"_s, u"TEACHER"_s, center_);
        math_ = insert_class(center_, u"TOAN6A"_s, lan_);
        // A class of another teacher: it must stay out of the class list shown to gv.lan.
        insert_class(center_, u"VAN6A"_s, add_user(u"gv.minh"_s, u"TEACHER"_s, center_));
        // Incremented before use, so the students get the numbers 1, 2 and 3.
        int number = 0;
        for (const QString &name : {u"Nguyễn Văn An"_s, u"Phạm Thị Bình"_s, u"Đỗ Minh Chi"_s})
            students_ << insert_student(center_, ++number, name);
        // Enrolled since 3 February 2025, before the assignments given on TODAY, so all three
        // belong to the "0/3" the table shows.
        for (const QString &student : students_)
            insert_enrollment(center_, math_, student, TODAY.addDays(-30));
    }

    // The view needs a signed-in user, so the login comes first. A failed login returns from this
    // helper only and leaves view_ empty.
    void open_as_teacher()
    {
        ASSERT_TRUE(auth().login(u"gv.lan"_s, TEST_PASSWORD).ok);
        view_.emplace(auth());
        view_->refresh();
    }
    // Creates homework for the first class with a maximum of 10 and returns its id. It needs a
    // signed-in user, and an open view shows the new item only after another refresh().
    QString give(const QString &title)
    {
        models::AssignmentData data;
        data.class_id = math_;
        data.kind = u"homework"_s;
        data.title = title;
        data.assigned_on = TODAY;
        data.max_score = 10;
        const auto created = AssignmentService().create_assignment(auth().current_actor(), data);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function returning a QString. A failure gives an empty id.
        EXPECT_TRUE(created.ok) << created.message.toStdString();
        return created.value.value_or(QString());
    }
    QTableWidget *table() const { return view_->findChild<QTableWidget *>(u"assignmentsTable"_s); }
    // The first key opens the cell's editor, which takes the rest and Enter.
    static void type_into(MarkingTable *marking, int row, int column, const QString &text)
    {
        // Typing goes to the current cell, so it is set first.
        marking->setCurrentCell(row, column);
        QTest::keyClicks(marking, text.left(1));
        // Qt deletes a closed cell editor later, not at once, so one from an earlier cell may
        // still be a child of the viewport. Visibility tells the open one apart.
        QLineEdit *editor = nullptr;
        for (auto *open : marking->viewport()->findChildren<QLineEdit *>())
            if (open->isVisible())
                editor = open;
        // Returns from this helper only, before a null editor would be used below.
        ASSERT_NE(editor, nullptr);
        // Empty for a one-character text such as "9", in which case just Enter is sent.
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on the next pass of the event loop.
        QCoreApplication::processEvents();
    }
    // One document for each student with a saved result, a "missing" one included.
    std::vector<store::Document> marks(const QString &item) const
    {
        return SubmissionRepository().find_by_assignment(item);
    }

    QString center_, lan_, math_;
    // In the order of the rows in the marking table: students_[0] is An, row 0.
    QStringList students_;
    // Empty until open_as_teacher() runs; table() dereferences it without a check.
    std::optional<AssignmentsView> view_;
};

// Follows a file from the chooser through a refused save to the row's file menu, where it can be
// opened.
TEST_F(AssignmentsViewTest, ATeacherGivesAnItemWithAFileAndOpensIt)
{
    // The data folder is set before the file is written and attached.
    configure_data_folder();
    const QString file = write_file(u"de-bai.pdf"_s);
    open_as_teacher();
    ASSERT_EQ(view_->findChild<QComboBox *>(u"assignmentClassCombo"_s)->count(), 1);
    EXPECT_EQ(table()->rowCount(), 0);

    // Read when the script clicks the attachment button, so it must be queued before the dialog
    // opens.
    chooser_->answers = {file};
    UiScript script;
    script.on<AssignmentDialog>([](AssignmentDialog &dialog) {
        // Refused without a title: the dialog stays with what was typed.
        dialog.findChild<QPushButton *>(u"addAttachmentButton"_s)->click();
        find_button(dialog, u"Giao bài"_s)->click();
    });
    script.on<AssignmentDialog>([](AssignmentDialog &dialog) {
        // The file attached before the refusal is still there and need not be chosen again.
        EXPECT_EQ(dialog.attachment_paths().size(), 1);
        dialog.findChild<QLineEdit *>(u"titleEdit"_s)->setText(u"Bài tập chương 1"_s);
        find_button(dialog, u"Giao bài"_s)->click();
    });
    view_->findChild<QPushButton *>(u"giveAssignmentButton"_s)->click();
    ASSERT_EQ(script.pending(), 0);
    EXPECT_EQ(box_texts(),
              (QStringList{u"Lỗi: Vui lòng nhập tên bài."_s,
                           u"Thành công: Đã giao bài Bài tập chương 1 cho lớp TOAN6A."_s}));
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(table()->item(0, 0)->text(), u"Bài tập chương 1  📎 1"_s);
    // Nothing handed in yet, out of three enrolled students.
    EXPECT_EQ(table()->item(0, 4)->text(), u"0/3"_s);

    UiScript menu_script;
    menu_script.on<QMenu>([](QMenu &menu) {
        ASSERT_EQ(menu.actions().size(), 1);
        EXPECT_EQ(menu.actions()[0]->text(), u"de-bai.pdf"_s);
        // trigger() runs the action without closing the popup as a mouse click would, so the menu
        // is closed by hand.
        menu.actions()[0]->trigger();
        menu.close();
    });
    find_button(*table()->cellWidget(0, 7), u"Tệp"_s)->click();
    ASSERT_EQ(menu_script.pending(), 0);
    ASSERT_EQ(opener_->opened.size(), 1);
    // The opened path must lie in an assignments folder.
    EXPECT_TRUE(opener_->opened[0].contains(u"/assignments/"_s))
        << opener_->opened[0].toStdString();
}

// Covers the keyboard path of the marking table and the rule that one bad mark holds back the
// whole save.
TEST_F(AssignmentsViewTest, MarksAreTypedByKeyboardAndAMarkOutOfRangeKeepsTheDialogOpen)
{
    open_as_teacher();
    const QString item = give(u"Bài 1"_s);
    view_->refresh();

    UiScript script;
    script.on<MarkingDialog>([](MarkingDialog &dialog) {
        MarkingTable *marking = dialog.table();
        ASSERT_EQ(marking->rowCount(), 3);
        // An: 8.5 typed with a point; Enter goes on to Bình.
        type_into(marking, 0, MarkingTable::SCORE, u"8.5"_s);
        EXPECT_EQ(marking->currentRow(), 1);
        // The typed point is rewritten as a comma, and the score alone sets the status to "done".
        EXPECT_EQ(marking->item(0, MarkingTable::SCORE)->text(), u"8,5"_s);
        EXPECT_EQ(marking->status_at(0), u"done"_s);
        // The cell accepts 11; the range is checked at saving, and the refusal names the student.
        type_into(marking, 1, MarkingTable::SCORE, u"11"_s);
        // Chi did not hand it in: "3" in the status column.
        marking->setCurrentCell(2, MarkingTable::STATUS);
        QTest::keyClick(marking, Qt::Key_3);
        EXPECT_EQ(marking->status_at(2), u"missing"_s);
        dialog.findChild<QPushButton *>(u"saveMarksButton"_s)->click();
    });
    script.on<MarkingDialog>([](MarkingDialog &dialog) {
        MarkingTable *marking = dialog.table();
        // Still there, as typed.
        EXPECT_EQ(marking->item(1, MarkingTable::SCORE)->text(), u"11"_s);
        // Set on the item directly this time; the comma is accepted as well.
        marking->item(1, MarkingTable::SCORE)->setText(u"7,25"_s);
        // An and Bình handed in, Chi is missing: 2 of 3.
        EXPECT_EQ(dialog.findChild<QLabel *>(u"markingCountsLabel"_s)->text(), u"Đã nộp: 2/3"_s);
        dialog.findChild<QPushButton *>(u"saveMarksButton"_s)->click();
    });
    view_->open_marking(item);
    ASSERT_EQ(script.pending(), 0);
    EXPECT_EQ(box_texts(), (QStringList{u"Lỗi: Phạm Thị Bình: Điểm không hợp lệ (0 – 10)."_s,
                                        u"Thành công: Đã lưu kết quả 3 học sinh."_s}));
    // Chi's missing work is stored too, so there are three records although two have a score.
    EXPECT_EQ(marks(item).size(), 3u);
    EXPECT_EQ(table()->item(0, 4)->text(), u"2/3"_s);
    // The mean of the scores given: (8.5 + 7.25) / 2 = 7.875, rounded to 7,88. Counting Chi as
    // zero would give 5.25.
    EXPECT_EQ(table()->item(0, 5)->text(), u"7,88/10"_s);
}

// A save based on an outdated reading must not overwrite a newer mark. The test goes on with that
// marked item to see what may still be done with it: editing and closing, but not deleting.
TEST_F(AssignmentsViewTest, AStaleTableIsRefusedAndKeepsWhatWasTyped)
{
    open_as_teacher();
    const QString item = give(u"Bài 1"_s);
    view_->refresh();
    UiScript script;
    script.on<MarkingDialog>([&](MarkingDialog &dialog) {
        type_into(dialog.table(), 0, MarkingTable::SCORE, u"9"_s);
        // Another installation marks An meanwhile.
        ASSERT_TRUE(AssignmentService()
                        .save_marks(auth().current_actor(), item, {{students_[0], u"done"_s, 4}})
                        .ok);
        // The dialog read the marks before the service stored a 4 for An, so this save is refused.
        dialog.findChild<QPushButton *>(u"saveMarksButton"_s)->click();
    });
    script.on<MarkingDialog>([](MarkingDialog &dialog) {
        EXPECT_EQ(dialog.table()->item(0, MarkingTable::SCORE)->text(), u"9"_s);
        // Leaves without saving, so the stored mark stays the 4 written from elsewhere.
        dialog.reject();
    });
    view_->open_marking(item);
    ASSERT_EQ(script.pending(), 0);
    EXPECT_EQ(box_texts().last(), u"Lỗi: Bài này vừa được chấm ở máy khác. Vui lòng tải lại."_s);
    // One record with a score of 4: the typed 9 never reached the store.
    ASSERT_EQ(marks(item).size(), 1u);
    EXPECT_EQ(marks(item)[0].get(u"score"_s).as_double(), 4);

    // Its details change from "Sửa"; its files stay.
    UiScript edit;
    edit.on<AssignmentDialog>([](AssignmentDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Sửa bài"_s);
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"titleEdit"_s)->text(), u"Bài 1"_s);
        dialog.findChild<QLineEdit *>(u"titleEdit"_s)->setText(u"Bài 1 (sửa)"_s);
        find_button(dialog, u"Lưu"_s)->click();
    });
    find_button(*table()->cellWidget(0, 7), u"Sửa"_s)->click();
    ASSERT_EQ(edit.pending(), 0);
    EXPECT_EQ(box_texts().last(), u"Thành công: Đã cập nhật bài Bài 1 (sửa)."_s);
    EXPECT_EQ(table()->item(0, 0)->text(), u"Bài 1 (sửa)"_s);

    // Marked, it is not deleted.
    presenter_->answers = {true};
    // The question is answered with yes, so it is the existing mark and not the user that stops
    // the deletion.
    find_button(*table()->cellWidget(0, 7), u"Xóa"_s)->click();
    EXPECT_EQ(box_texts().last(), u"Lỗi: Bài đã có điểm, không thể xóa."_s);
    // The row is still there after the refusal, and closing the item is allowed although it has a
    // mark.
    find_button(*table()->cellWidget(0, 7), u"Đóng"_s)->click();
    EXPECT_EQ(table()->item(0, 6)->text(), u"Đã đóng"_s);
}

} // namespace
} // namespace vantora::testing

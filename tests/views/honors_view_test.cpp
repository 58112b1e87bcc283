/*
 * Drives the honors screen through its dialogs on a seeded center and reads the results back from
 * the widgets, the message boxes, the repository and the written PDFs. The fixture gives one
 * student a full month of attendance, which the screen turns into a suggestion. Dialog steps are
 * queued in a UiScript before the action that opens the dialogs, and they run while that action is
 * still in progress. After it, pending() shows whether the queued steps were all used, and
 * box_texts() gives the messages in the order they appeared.
 */
#include "view_test.h"

#include "models/lesson.h"
#include "repositories/honor_repository.h"
#include "repositories/lesson_repository.h"
#include "services/server_time.h"
#include "support/pdf_tools.h"
#include "support/study_records.h"
#include "support/ui_script.h"
#include "views/honors/honor_card_widget.h"
#include "views/honors/honor_dialog.h"
#include "views/honors/honors_view.h"
#include "views/honors/suggestions_dialog.h"
#include "widgets/dialog_footer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

class HonorsViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        center_ = add_center(u"Trung tâm Ánh Dương"_s, u"AD"_s);
        klass_ = insert_class(center_, u"TA6"_s, {});
        an_ = insert_student(center_, 1, u"Nguyễn Văn An"_s);
        // The month comes from the server's date, the one the view is expected to open on.
        // Enrolling a month earlier puts all eight lessons below inside the enrollment, whatever
        // day the test runs.
        const QDate first = Period::month_of(server_today()).first;
        insert_enrollment(center_, klass_, an_, first.addMonths(-1));
        // Eight lessons on days 1 to 8 of the month, An present at each: this is where the "8/8
        // buổi" of the suggestion comes from. Changing the count changes that text.
        for (int day = 0; day < 8; ++day) {
            models::LessonData lesson{klass_, first.addDays(day),       u"18:00"_s, u"19:30"_s, {},
                                      {},     {{an_, u"present"_s, {}}}};
            LessonRepository().insert(models::build_lesson_doc(center_, lesson, {}));
        }
    }

    QString center_, klass_, an_;
};

TEST_F(HonorsViewTest, ASuggestionFillsTheDialogAndItsCertificateGoesToTheCertificates)
{
    sign_in(u"CENTER_ADMIN"_s, center_);
    HonorsView view(auth());
    view.resize(1200, 750);
    view.refresh();
    EXPECT_FALSE(view.findChild<QLabel *>(u"honorsEmptyLabel"_s)->isHidden());
    EXPECT_TRUE(view.shown_cards().empty());
    // With no honor in the month there is no job, and the refusal puts up a box. That box is the
    // first text in the list checked further down.
    EXPECT_FALSE(view.certificates_job());

    const QString month = month_label(view.month());
    UiScript script;
    // Steps are used in the order they are added: the suggestions, the honor dialog opened from
    // row 0, then the suggestions again once the honor is saved.
    script.on<SuggestionsDialog>([](SuggestionsDialog &dialog) {
        auto *table = dialog.findChild<QTableWidget *>(u"suggestionsTable"_s);
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->item(0, 0)->text(), u"Chuyên cần"_s);
        EXPECT_EQ(table->item(0, 1)->text(), u"Nguyễn Văn An (HS00001)"_s);
        EXPECT_EQ(table->item(0, 3)->text(), u"Đi học đầy đủ 8/8 buổi."_s);
        // After this step, so that the script drives the dialog it opens.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.add_row(0); });
    });
    script.on<HonorDialog>([&](HonorDialog &dialog) {
        // The dialog arrives already filled from the suggestion, so student, class, category and
        // title are checked before anything is typed.
        const models::HonorData data = dialog.get_data();
        EXPECT_EQ(data.student_id, an_);
        EXPECT_EQ(data.class_id, klass_);
        EXPECT_EQ(data.category, u"attendance"_s);
        EXPECT_EQ(data.title, u"Học sinh chuyên cần tháng %1"_s.arg(month));
        // An empty title makes the first confirm fail. The dialog has to stay open, as the second
        // confirm is made on this same dialog.
        dialog.findChild<QLineEdit *>(u"honorTitleEdit"_s)->clear();
        dialog.findChild<DialogFooter *>()->confirm_button()->click();
        EXPECT_TRUE(dialog.isVisible()); // refused, what was typed stays
        dialog.findChild<QLineEdit *>(u"honorTitleEdit"_s)->setText(u"Chuyên cần xuất sắc"_s);
        dialog.findChild<DialogFooter *>()->confirm_button()->click();
    });
    // The suggestions dialog is still open after the save, and its row now carries the honored
    // mark. Accepting it here lets the click below return.
    script.on<SuggestionsDialog>([](SuggestionsDialog &dialog) {
        auto *table = dialog.findChild<QTableWidget *>(u"suggestionsTable"_s);
        EXPECT_EQ(table->item(0, 4)->text(), u"Đã vinh danh"_s);
        dialog.accept();
    });
    // This click runs the whole chain of dialogs before it returns, so the checks can follow at
    // once.
    view.findChild<QPushButton *>(u"suggestHonorsButton"_s)->click();
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(box_texts(),
              (QStringList{u"Lỗi: Tháng %1 chưa có vinh danh nào để in giấy khen."_s.arg(month),
                           u"Lỗi: Vui lòng nhập danh hiệu."_s,
                           u"Thành công: Đã vinh danh Nguyễn Văn An."_s}));
    EXPECT_EQ(HonorRepository().count({}), 1);

    ASSERT_EQ(view.shown_cards().size(), 1u);
    auto *card = view.findChild<HonorCardWidget *>(u"honorCard"_s);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QLabel *>(u"honorTitle"_s)->text(), u"Chuyên cần xuất sắc"_s);
    // The label holds letters in place of a picture: N from Nguyễn and A from An, the middle name
    // left out.
    EXPECT_EQ(card->findChild<QLabel *>(u"honorPhoto"_s)->text(), u"NA"_s);
    // One card is selected, which matches the single page expected of the certificates PDF.
    view.select_card(0);

    const auto job = view.certificates_job();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->subfolder, u"certificates"_s);
    // The folder and both PDFs in it are deleted when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(job->file_name);
    ASSERT_TRUE(job->document.write_pdf(path).ok);
    EXPECT_EQ(pdf_page_count(path), 1);
    const QString text = pdf_text(path);
    EXPECT_TRUE(text.contains(u"GIẤY KHEN"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Nguyễn Văn An"_s));

    const auto board = view.board_job();
    ASSERT_TRUE(board);
    const QString board_path = dir.filePath(board->file_name);
    ASSERT_TRUE(board->document.write_pdf(board_path).ok);
    EXPECT_TRUE(pdf_text(board_path).contains(u"BẢNG VINH DANH"_s));
}

TEST_F(HonorsViewTest, TheDialogListsTheClassesStudentsAndRefusesNoStudent)
{
    // Bình is enrolled in no class, so the student list has two names without a class and one once
    // TA6 is chosen.
    const QString binh = insert_student(center_, 2, u"Trần Thị Bình"_s);
    sign_in(u"CENTER_ADMIN"_s, center_);
    HonorsView view(auth());
    view.refresh();
    UiScript script;
    script.on<HonorDialog>([&](HonorDialog &dialog) {
        auto *students = dialog.findChild<QComboBox *>(u"honorStudentCombo"_s);
        EXPECT_EQ(students->count(), 2); // no class chosen: every active student
        // The title is filled in first so that the missing student is the one thing left to
        // refuse.
        dialog.findChild<QLineEdit *>(u"honorTitleEdit"_s)->setText(u"Giỏi"_s);
        dialog.findChild<DialogFooter *>()->confirm_button()->click();
        EXPECT_TRUE(dialog.isVisible());
        auto *classes = dialog.findChild<QComboBox *>(u"honorClassCombo"_s);
        // The class is found by the id stored with the entry, so the order of the list does not
        // matter.
        classes->setCurrentIndex(classes->findData(klass_));
        EXPECT_EQ(students->count(), 1); // only An is in TA6
        students->setCurrentIndex(0);
        EXPECT_EQ(dialog.get_data().student_id, an_);
        dialog.reject();
    });
    // Rejecting the dialog makes the call return false, and the count below shows that nothing was
    // stored.
    EXPECT_FALSE(view.open_honor_dialog());
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(box_texts(), QStringList{u"Lỗi: Vui lòng chọn học sinh."_s});
    EXPECT_EQ(HonorRepository().count({}), 0);
    Q_UNUSED(binh);
}

} // namespace
} // namespace vantora::testing

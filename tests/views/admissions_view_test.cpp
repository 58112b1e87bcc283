/*
 * Drives the admissions screens through their real widgets and compares what the tables, message
 * boxes and printed sheet show with what the repositories hold. The fixture fixes the clock and
 * signs in a center administrator; a test then adds its records and builds the screen. A dialog's
 * script is queued with dialogs_.on_next before the click that opens it, and dialogs_.ran()
 * afterwards confirms that it was played. Answers for confirmation boxes go into presenter_ before
 * the click that asks, and boxes() gives back the texts shown.
 */
#include "views/account_screen_test.h"

#include "models/class.h"
#include "models/lead.h"
#include "models/student.h"
#include "models/user.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lead_repository.h"
#include "repositories/placement_test_repository.h"
#include "repositories/student_repository.h"
#include "repositories/user_repository.h"
#include "services/admission_service.h"
#include "services/class_service.h"
#include "support/pdf_tools.h"
#include "support/printers.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "views/admissions/admissions_view.h"
#include "views/admissions/lead_dialog.h"
#include "views/admissions/lead_status_dialog.h"
#include "views/classes/roster_dialog.h"
#include "views/dashboard/admissions_today_panel.h"
#include "views/placement_tests/placement_tests_view.h"
#include "views/placement_tests/schedule_test_dialog.h"
#include "views/placement_tests/test_result_dialog.h"
#include "views/students/student_dialog.h"
#include "widgets/stat_card.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Positions in leadsTable, used as plain column indexes, so the order must match the table: STATUS
// is 4 and ACTIONS, whose cells hold buttons, is 6.
enum LeadColumn { NAME, CONTACT, INTEREST, SOURCE, STATUS, NEXT_CONTACT, ACTIONS };

// The expected texts are worked out from this day: one day later reads "T4 11/03", two days later
// "12/03/2026". Changing it means changing those strings too.
const QDate TODAY(2026, 3, 10); // a Tuesday

// Leaves the view unbuilt after set-up, so that a test can store its leads first and then call
// open(). Tests of the other screens build their own widget and never fill view_.
class AdmissionsViewTest : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the steps below already use the auth_ it provides.
        AccountScreenTest::SetUp();
        // The clock hands out UTC, so 09:00 local time is converted here; read back as local time
        // it is still TODAY.
        clock::set_clock_for_tests([] { return QDateTime(TODAY, QTime(9, 0)).toUTC(); });
        center_ = add_center(u"Trung tâm A"_s, u"TTA"_s);
        // Written straight to the repository with the hash that belongs to TEST_PASSWORD, so the
        // login below is a real one. The full name matters as well: it is the author expected in
        // the automatic note of a status change.
        UserRepository().insert(models::build_user_doc(
            u"tu.van"_s, TEST_PASSWORD_HASH, u"Lê Tư Vấn"_s, u"CENTER_ADMIN"_s, center_, {}, {}));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // signed-in user.
        ASSERT_TRUE(auth_->login(u"tu.van"_s, TEST_PASSWORD).ok);
    }
    void TearDown() override
    {
        // The view goes before the base tears down what the view was built on.
        view_.reset();
        // The clock is set through a free function, not a member, so the replacement must be
        // undone here or it would outlast this test.
        clock::set_clock_for_tests({});
        AccountScreenTest::TearDown();
    }
    void open()
    {
        // Needs a signed-in auth_. Leads stored before this point reach the table through
        // refresh(); calling open() again replaces the earlier view.
        view_.emplace(*auth_);
        view_->resize(1200, 750);
        view_->refresh();
    }
    // Creates the lead through the service as the signed-in user and returns its id. A refused
    // creation gives an empty string and no failure of its own, so it shows up later as a missing
    // row or record.
    QString add_lead(const QString &name, const QString &phone)
    {
        models::LeadData data;
        data.full_name = name;
        data.parent_phone = phone;
        data.parent_name = u"Phụ huynh "_s + name;
        data.interest = u"Tiếng Anh 6"_s;
        return AdmissionService()
            .create_lead(data, auth_->current_actor())
            .value.value_or(QString());
    }
    // Dereferences view_, so open() must have run first; the same holds for the row helpers below.
    QTableWidget *table() const { return view_->findChild<QTableWidget *>(u"leadsTable"_s); }
    // The steps of the row's "Thao tác" menu.
    QMenu *row_menu(int row) const { return button(table(), row, ACTIONS, u"Thao tác"_s)->menu(); }
    QStringList menu_texts(int row) const
    {
        QStringList texts;
        for (const QAction *action : row_menu(row)->actions())
            texts << action->text();
        return texts;
    }
    // Runs the step whose text matches exactly. A step that is not offered is recorded as a
    // failure without stopping the test, and the dialogs_.ran() that follows then fails too. Queue
    // the dialog's script before calling this.
    void trigger(int row, const QString &text) const
    {
        for (QAction *action : row_menu(row)->actions())
            if (action->text() == text)
                return action->trigger();
        ADD_FAILURE() << "no step " << text.toStdString();
    }
    // Reads the lead afresh from the repository. An unknown id gives an empty document, so the
    // comparison fails instead of an empty optional being dereferenced.
    store::Document stored(const QString &id) const
    {
        return LeadRepository().find_by_id(id).value_or(store::Document{});
    }

    QString center_;
    std::optional<AdmissionsView> view_;
};

// One dialog is submitted three times: without a phone, with a known phone and the answer no, then
// with the answer yes. The first two must leave it open with its fields kept, since the later
// clicks build on them.
TEST_F(AdmissionsViewTest, ANewLeadIsRefusedWithoutAPhoneAndAskedAboutAKnownOne)
{
    add_lead(u"Nguyễn Văn An"_s, u"0912345678"_s);
    open();
    dialogs_.on_next<LeadDialog>([&](LeadDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"fullNameEdit"_s)->setText(u"Trần Thị Bình"_s);
        button(&dialog, u"Thêm hồ sơ"_s)->click();
        // Typed with spaces, while the stored number is 0912345678: the match must not depend on
        // spacing.
        dialog.findChild<QLineEdit *>(u"parentPhoneEdit"_s)->setText(u"0912 345 678"_s);
        // The answer has to be in place before the click, because the question about the duplicate
        // is asked during it.
        presenter_->answers = {false};
        button(&dialog, u"Thêm hồ sơ"_s)->click();
        EXPECT_TRUE(dialog.isVisible());
        presenter_->answers = {true};
        button(&dialog, u"Thêm hồ sơ"_s)->click();
    });
    view_->findChild<QPushButton *>(u"addLeadButton"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    // Boxes are listed as "title|message" in the order shown. The duplicate question appears twice
    // because the refused attempt and the accepted one both ask it.
    EXPECT_EQ(
        boxes(),
        (QStringList{
            u"Lỗi|Vui lòng nhập số điện thoại liên hệ."_s,
            u"Trùng số điện thoại|Số điện thoại này đã có ở hồ sơ tuyển sinh Nguyễn Văn An. Vẫn lưu?"_s,
            u"Trùng số điện thoại|Số điện thoại này đã có ở hồ sơ tuyển sinh Nguyễn Văn An. Vẫn lưu?"_s,
            u"Thành công|Thêm hồ sơ tuyển sinh thành công."_s}));
    // The new lead is expected above the older one.
    EXPECT_EQ(column_texts(table(), NAME), (QStringList{u"Trần Thị Bình"_s, u"Nguyễn Văn An"_s}));
    // One lead from the start plus one saved: the two refused clicks wrote nothing.
    EXPECT_EQ(LeadRepository().count({}), 2);
    EXPECT_EQ(button_texts(table(), 0, ACTIONS), (QStringList{u"Ghi chú"_s, u"Thao tác"_s}));
    // A new lead offers all four steps; the test of a lost lead expects this list to shrink to
    // one.
    EXPECT_EQ(menu_texts(0), (QStringList{u"Đổi trạng thái"_s, u"Lịch test"_s, u"Học thử"_s,
                                          u"Chuyển thành học sinh"_s}));
}

// Follows one lead through two dialogs: the status change writes a note by itself, and the lead's
// own dialog then shows that note and adds another.
TEST_F(AdmissionsViewTest, ALostLeadNeedsItsReasonAndKeepsTheNoteOfTheChange)
{
    const QString id = add_lead(u"Nguyễn Văn An"_s, u"0912345678"_s);
    open();
    dialogs_.on_next<LeadStatusDialog>([&](LeadStatusDialog &dialog) {
        auto *status = dialog.findChild<QComboBox *>(u"statusCombo"_s);
        // Selected by its stored value, not its position, so reordering the combo does not break
        // the test. A value that is absent would give -1 and clear the selection.
        status->setCurrentIndex(status->findData(models::LEAD_LOST));
        // The first save has no reason yet and must be refused; the second, with the reason typed,
        // goes through.
        button(&dialog, u"Lưu"_s)->click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QLineEdit *>(u"reasonEdit"_s)->setText(u"Học phí cao"_s);
        button(&dialog, u"Lưu"_s)->click();
    });
    trigger(0, u"Đổi trạng thái"_s);
    ASSERT_TRUE(dialogs_.ran());
    // Just the first box is compared here; the table below shows that the second save took effect.
    EXPECT_EQ(boxes().first(), u"Lỗi|Vui lòng nhập lý do."_s);
    EXPECT_EQ(column_texts(table(), STATUS), QStringList{u"Không theo học"_s});
    EXPECT_EQ(menu_texts(0), QStringList{u"Đổi trạng thái"_s});

    // The lead's dialog shows the automatic note and takes a new one.
    dialogs_.on_next<LeadDialog>([&](LeadDialog &dialog) {
        auto *notes = dialog.findChild<QListWidget *>(u"notesList"_s);
        // ASSERT_EQ leaves the lambda only, not the test. It is needed because item(0) would be
        // null on an empty list.
        ASSERT_EQ(notes->count(), 1);
        // Compares the end of the line, from the author's name on, and leaves whatever stands
        // before it unchecked.
        EXPECT_TRUE(
            notes->item(0)->text().endsWith(u"Lê Tư Vấn: Trạng thái: Mới → Không theo học"_s));
        dialog.findChild<QPlainTextEdit *>(u"newNoteEdit"_s)
            ->setPlainText(u"Hẹn gọi lại tháng sau"_s);
        button(&dialog, u"Thêm ghi chú"_s)->click();
        EXPECT_EQ(notes->count(), 2);
    });
    button(table(), 0, ACTIONS, u"Ghi chú"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    // The automatic note and the typed one, both read from the stored lead, not from the list
    // widget.
    EXPECT_EQ(stored(id).get(u"notes"_s).as_array().size(), 2u);
}

// Checks the conversion at both ends: the dialog opens filled with the lead's name and phone, and
// saving creates a student, an enrollment and a link back from the lead.
TEST_F(AdmissionsViewTest, ConversionFillsTheStudentDialogFromTheLeadAndPlacesItInTheClass)
{
    const QString id = add_lead(u"Nguyễn Văn An"_s, u"0912345678"_s);
    models::ClassData klass;
    klass.code = u"TA6"_s;
    klass.name = u"Tiếng Anh 6"_s;
    klass.capacity = 12;
    klass.status = u"active"_s;
    const QString class_id = ClassRepository().insert(models::build_class_doc(center_, klass));
    open();
    dialogs_.on_next<StudentDialog>([&](StudentDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Chuyển thành học sinh"_s);
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"fullNameEdit"_s)->text(), u"Nguyễn Văn An"_s);
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"parentPhoneEdit"_s)->text(), u"0912345678"_s);
        auto *classes = dialog.findChild<QComboBox *>(u"conversionClassCombo"_s);
        // The class is entry 1, not 0. Its capacity is 12 and nobody is enrolled, so 12 places are
        // left.
        EXPECT_EQ(classes->itemText(1), u"TA6 – Tiếng Anh 6 (còn 12 chỗ)"_s);
        classes->setCurrentIndex(1);
        button(&dialog, u"Thêm học sinh"_s)->click();
    });
    trigger(0, u"Chuyển thành học sinh"_s);
    ASSERT_TRUE(dialogs_.ran());
    // HS00001 is the code of the first student stored in this test.
    EXPECT_EQ(boxes(), QStringList{u"Thành công|Đã tạo học sinh HS00001 và xếp vào lớp TA6."_s});
    EXPECT_EQ(column_texts(table(), STATUS), QStringList{u"Đã nhập học"_s});
    EXPECT_EQ(StudentRepository().count({}), 1);
    EXPECT_EQ(EnrollmentRepository().count_active(class_id), 1);
    // The lead keeps the id of the student it became.
    EXPECT_FALSE(id_text(stored(id).get(u"student_id"_s)).isEmpty());
}

// Uses the tests page by itself, so the columns are given as plain numbers; LeadColumn describes a
// different table.
TEST_F(AdmissionsViewTest, TheTestsPageTakesAResultAndPrintsItsSheet)
{
    const QString lead = add_lead(u"Nguyễn Văn An"_s, u"0912345678"_s);
    // Stored directly, without the scheduling dialog. The lambda is called on the spot to build
    // the document passed to insert().
    PlacementTestRepository().insert([&] {
        models::PlacementTestData data{
            lead, {}, QDateTime(TODAY.addDays(1), QTime(9, 30)), u"Tiếng Anh"_s, {}};
        return models::build_placement_test_doc(center_, data);
    }());
    PlacementTestsView tests(*auth_);
    tests.resize(1200, 750);
    tests.refresh();
    auto *table = tests.findChild<QTableWidget *>(u"testsTable"_s);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), u"T4 11/03"_s);
    EXPECT_EQ(table->item(0, 1)->text(), u"09:30"_s);

    dialogs_.on_next<TestResultDialog>([&](TestResultDialog &dialog) {
        QTableWidget *scores = dialog.scores_table();
        // Column 1 takes the scores. Row 0 is typed with a comma and row 1, after the refused 11,
        // with a point: both are accepted as decimal marks, and 11 lies outside 0 to 10.
        scores->item(0, 1)->setText(u"8,5"_s);
        scores->item(1, 1)->setText(u"11"_s);
        button(&dialog, u"Lưu kết quả"_s)->click();
        EXPECT_TRUE(dialog.isVisible());
        scores->item(1, 1)->setText(u"7.25"_s);
        dialog.findChild<QComboBox *>(u"levelCombo"_s)->setCurrentText(u"A2"_s);
        button(&dialog, u"Lưu kết quả"_s)->click();
    });
    button(table, 0, 6, u"Nhập kết quả"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(boxes(), (QStringList{u"Lỗi|Điểm Nói không hợp lệ (0 – 10)."_s,
                                    u"Thành công|Đã lưu kết quả test."_s}));
    EXPECT_EQ(table->item(0, 5)->text(), u"Đã test · A2"_s);
    // Saving a result also moves the lead itself on to "tested".
    EXPECT_EQ(stored(lead).text(u"status"_s), u"tested"_s);

    const auto job = tests.result_job(0);
    ASSERT_TRUE(job);
    // The name is written without accents, joined by underscores, and carries the day of the test,
    // 11 March, not today's 10 March.
    EXPECT_EQ(job->file_name, u"KQ_Nguyen_Van_An_11-03-2026.pdf"_s);
    // The folder and the PDF in it are removed when dir goes out of scope, so the text must be
    // read before the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(job->file_name);
    ASSERT_TRUE(job->document.write_pdf(path).ok);
    const QString text = pdf_text(path);
    EXPECT_TRUE(text.contains(u"PHIẾU KẾT QUẢ TEST ĐẦU VÀO"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"8,5 / 10"_s));
    EXPECT_EQ(pdf_page_count(path), 1);
}

// Both leads are offered at first; typing part of a phone number narrows the list to one, which is
// then scheduled.
TEST_F(AdmissionsViewTest, ATestIsScheduledForALeadFoundByItsPhone)
{
    add_lead(u"Nguyễn Văn An"_s, u"0912345678"_s);
    add_lead(u"Trần Bình"_s, u"0987654321"_s);
    const QString teacher = add_user(u"gv.hoa"_s, u"TEACHER"_s, center_, u"Phạm Thị Hoa"_s);
    PlacementTestsView tests(*auth_);
    tests.refresh();
    dialogs_.on_next<ScheduleTestDialog>([&](ScheduleTestDialog &dialog) {
        auto *people = dialog.findChild<QComboBox *>(u"personCombo"_s);
        EXPECT_EQ(people->count(), 2);
        dialog.findChild<QLineEdit *>(u"personSearchEdit"_s)->setText(u"0987"_s);
        QTest::qWait(400); // the search waits for typing to pause
        // If the search found another number of people, this leaves the lambda before anything is
        // scheduled, and the checks after the click fail.
        ASSERT_EQ(people->count(), 1);
        EXPECT_EQ(people->itemText(0), u"Trần Bình – 0987654321"_s);
        dialog.findChild<QDateTimeEdit *>(u"testTimeEdit"_s)
            ->setDateTime(QDateTime(TODAY, QTime(15, 0)));
        dialog.findChild<QLineEdit *>(u"subjectEdit"_s)->setText(u"Toán"_s);
        auto *examiner = dialog.findChild<QComboBox *>(u"examinerCombo"_s);
        // Found by user id, so the examiner's place in the list does not matter.
        examiner->setCurrentIndex(examiner->findData(teacher));
        button(&dialog, u"Xếp lịch"_s)->click();
    });
    tests.findChild<QPushButton *>(u"scheduleTestButton"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(boxes(),
              QStringList{u"Thành công|Đã xếp lịch test Trần Bình lúc 10/03/2026 15:00."_s});
    auto *table = tests.findChild<QTableWidget *>(u"testsTable"_s);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 2)->text(), u"Trần Bình"_s);
    EXPECT_EQ(table->item(0, 4)->text(), u"Phạm Thị Hoa"_s);
}

// A trial lead gets a row in the roster without becoming an enrolled student.
TEST_F(AdmissionsViewTest, ALeadOnTrialShowsInTheClassRosterAsAGuestOfItsDay)
{
    const QString id = add_lead(u"Nguyễn Văn An"_s, u"0912345678"_s);
    models::ClassData data;
    data.code = u"TA6"_s;
    data.name = u"Tiếng Anh 6"_s;
    const QString class_id = ClassRepository().insert(models::build_class_doc(center_, data));
    // Two days after 10 March is the 12/03/2026 expected in the roster.
    ASSERT_TRUE(
        AdmissionService().set_trial(id, class_id, TODAY.addDays(2), 0, auth_->current_actor()).ok);
    // Declared before the dialog that is given it, so it is destroyed after the dialog.
    ClassService classes;
    RosterDialog roster(classes, *ClassRepository().find_by_id(class_id), auth_->current_actor(),
                        false);
    QTableWidget *table = roster.table();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), u"Học thử"_s);
    EXPECT_EQ(table->item(0, 1)->text(), u"Nguyễn Văn An"_s);
    EXPECT_EQ(table->item(0, 4)->text(), u"12/03/2026"_s);
    // The guest's row does not count: 0 enrolled. No capacity was given to this class, so the 20
    // comes from a default.
    EXPECT_EQ(roster.findChild<QLabel *>(u"rosterSummary"_s)->text(), u"Sĩ số 0/20"_s);
}

// Calls planned for today or earlier count as due, and later ones do not. The same panel is then
// refreshed for a teacher and must hide itself.
TEST_F(AdmissionsViewTest, TheDashboardListsTheCallsDueTodayForThoseWhoFollowLeads)
{
    const auto due_on = [&](const QString &name, const QDate &day) {
        const QString id = add_lead(name, u"0912345678"_s);
        // The date is written straight into the stored lead. The three leads share a phone number,
        // which create_lead accepts; the question about duplicates belongs to the dialog.
        store::Document fields{{u"next_contact_on"_s, store::Date(day)}};
        LeadRepository().update(id, fields);
    };
    due_on(u"Nguyễn Văn An"_s, TODAY);
    due_on(u"Trần Bình"_s, TODAY.addDays(-2));
    due_on(u"Lê Cường"_s, TODAY.addDays(1));
    AdmissionsTodayPanel panel;
    panel.refresh(auth_->current_actor());
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.findChild<QLabel *>(u"dueTitle"_s)->text(), u"Cần liên hệ hôm nay (2)"_s);
    // Oldest date first: 8 March, then 10 March. The lead planned for 11 March is left out.
    EXPECT_EQ(column_texts(panel.findChild<QTableWidget *>(u"dueTable"_s), 0),
              (QStringList{u"Trần Bình"_s, u"Nguyễn Văn An"_s}));
    // Three, the number of leads created here, whether due or not.
    EXPECT_EQ(panel.findChild<StatCard *>()->value(), u"3"_s);

    // Put together by hand without a login and in the same center, so it is not the center that
    // hides the panel.
    const Actor teacher{u"x"_s, u"GV"_s, UserRole::TEACHER, center_};
    panel.refresh(teacher);
    EXPECT_TRUE(panel.isHidden());
}

} // namespace
} // namespace vantora::testing

/*
 * Drives the class list, the class, roster and enrolment dialogs, the schedule editor and the
 * teachers page through their widgets, then checks table texts, recorded message boxes and stored
 * documents. Widgets are found by object name or caption, so both must stay in step with the
 * views. Dialogs are handled by callbacks queued before the click that opens them, and ran()
 * afterwards proves the callback was reached. Records are inserted before the view is refreshed,
 * since the table shows what was last read. The clock is pinned to one day, which keeps dates and
 * month totals the same on every run.
 */
#include "views/account_screen_test.h"

#include "support/widget_lookup.h"

#include "config/database.h"
#include "models/base.h"
#include "models/class.h"
#include "models/enrollment.h"
#include "models/lesson.h"
#include "models/student.h"
#include "repositories/class_repository.h"
#include "repositories/enrollment_repository.h"
#include "repositories/lesson_repository.h"
#include "repositories/student_repository.h"
#include "store/command_counter.h"
#include "utils/clock.h"
#include "utils/study_constants.h"
#include "views/classes/class_dialog.h"
#include "views/classes/classes_view.h"
#include "views/classes/enroll_dialog.h"
#include "views/classes/roster_dialog.h"
#include "views/classes/schedule_editor.h"
#include "views/teachers/teachers_view.h"

#include "widgets/styles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Positions of the table's columns, used as raw indexes into items and button cells. The order has
// to match the header texts checked in the first test, so a column that is added or moved must be
// changed here too.
enum Column { CODE, NAME, SUBJECT, TEACHER, SCHEDULE, HEAD_COUNT, FEE, STATUS, ACTIONS };

// A Wednesday in mid-month, so ten days back is still May while 29 April falls in the month
// before.
const QDate TODAY(2024, 5, 15);

// Gives each test one center, one teacher and at most one open view. The helpers write through the
// repositories and not through the dialogs, so a test can set up any starting state without
// passing the form's checks.
class ClassesViewTest : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        ensure_indexes();
        // Pinned before any record is added. 09:00 UTC is the same calendar day at every offset
        // from -9 to +14 hours, so the machine's time zone does not move TODAY.
        clock::set_clock_for_tests([] { return QDateTime(TODAY, QTime(9, 0), Qt::UTC); });
        center_ = add_center(u"Trung tâm A"_s, u"TTA"_s);
        teacher_ = add_user(u"gv.an"_s, u"TEACHER"_s, center_, u"Nguyễn Văn An"_s);
    }
    void TearDown() override
    {
        // The view was built over the login object, so it goes first, while that object still
        // exists. Left to the member's destructor, it would outlive the base class's TearDown.
        view_.reset();
        clock::set_clock_for_tests({});
        AccountScreenTest::TearDown();
    }

    // Returns the new class's id. An empty teacher means that nobody is assigned. The capacity is
    // left at the model's default, which the head counts below show as 20.
    QString add_class(const QString &code, const QString &teacher,
                      const QList<models::ClassSlot> &slots = {}, std::int64_t fee = 0,
                      const QString &status = CLASS_ACTIVE) const
    {
        models::ClassData data;
        data.code = code;
        data.name = u"Lớp "_s + code;
        data.subject = u"Toán"_s;
        data.teacher_id = teacher;
        data.tuition_fee = fee;
        data.status = status;
        data.schedule = slots;
        return ClassRepository().insert(models::build_class_doc(center_, data));
    }
    // The number only feeds the student code, so a test gives each student of the center a
    // different one.
    QString add_student(const QString &name, int number) const
    {
        models::StudentData data;
        data.full_name = name;
        data.parent_phone = u"0901234567"_s;
        return StudentRepository().insert(
            models::build_student_doc(center_, models::student_code(number), data, TODAY));
    }
    void enroll(const QString &class_id, const QString &student_id) const
    {
        EnrollmentRepository().insert(
            models::build_enrollment_doc(center_, class_id, student_id, TODAY));
    }
    // Signs in before building the view, because the view is constructed over that login. The
    // returned reference holds until view_ is next emplaced or reset.
    ClassesView &open_as(const QString &role)
    {
        sign_in(u"nguoi.dung"_s, role, center_);
        view_.emplace(*auth_);
        view_->refresh();
        return *view_;
    }
    // Looked up on each call, so it follows view_ when a test replaces the view halfway.
    QTableWidget *table() const { return view_->findChild<QTableWidget *>(u"classesTable"_s); }
    // Gives -1 when the code is not listed. Tests ask again after each change instead of keeping a
    // row number, since a refresh may move rows.
    int row_of(const QString &code) const
    {
        return static_cast<int>(column_texts(table(), CODE).indexOf(code));
    }

    QString center_;
    QString teacher_;
    // Optional because the view can only be built after sign-in, and because some tests replace it
    // with one for another login.
    std::optional<ClassesView> view_;
};

TEST_F(ClassesViewTest, RowsShowTeacherScheduleHeadCountFeeAndStatusInThreeRoundTrips)
{
    // Weekdays count from Monday as 1, while the shown label is one higher: 1 becomes T2, 3
    // becomes T4 and 6 becomes T7. Two slots with equal times share one text, "T2, T4
    // 18:00–19:30".
    const QString toan =
        add_class(u"TOAN9"_s, teacher_,
                  {{1, u"18:00"_s, u"19:30"_s, {}}, {3, u"18:00"_s, u"19:30"_s, {}}}, 1500000);
    add_class(u"VAN9"_s, {}, {{6, u"08:00"_s, u"09:30"_s, {}}}, 0, CLASS_UPCOMING);
    enroll(toan, add_student(u"Lê Chi"_s, 1));
    enroll(toan, add_student(u"Phạm Dũng"_s, 2));

    sign_in(u"admin"_s, u"CENTER_ADMIN"_s, center_);
    // Built by hand and not with open_as(), so that the counter can be reset between construction
    // and refresh. Commands sent by the login or the constructor are then left out of the count.
    view_.emplace(*auth_);
    store::CommandCounter::reset();
    view_->refresh();
    // Two classes are listed, one with a teacher and students. Looking up the teacher or the head
    // count row by row would push the number up with each class.
    EXPECT_EQ(store::CommandCounter::count(), 3u);

    EXPECT_EQ(header_texts(table()),
              (QStringList{u"Mã lớp"_s, u"Tên lớp"_s, u"Môn học"_s, u"Giáo viên"_s, u"Lịch học"_s,
                           u"Sĩ số"_s, u"Học phí"_s, u"Trạng thái"_s, u"Thao tác"_s}));
    ASSERT_EQ(table()->rowCount(), 2);
    auto text = [this](int row, int column) { return table()->item(row, column)->text(); };
    EXPECT_EQ(text(0, TEACHER), u"Nguyễn Văn An"_s);
    EXPECT_EQ(text(0, SCHEDULE), u"T2, T4 18:00–19:30"_s);
    EXPECT_EQ(text(0, HEAD_COUNT), u"2/20"_s);
    EXPECT_EQ(text(0, FEE), u"1.500.000 đ"_s);
    EXPECT_EQ(text(0, STATUS), u"Đang học"_s);
    EXPECT_EQ(text(1, TEACHER), u"— Chưa phân công —"_s);
    EXPECT_EQ(text(1, SCHEDULE), u"T7 08:00–09:30"_s);
    EXPECT_EQ(text(1, HEAD_COUNT), u"0/20"_s);
    EXPECT_EQ(text(1, STATUS), u"Sắp khai giảng"_s);
    EXPECT_EQ(button_texts(table(), 0, ACTIONS),
              (QStringList{u"Học sinh"_s, u"Sửa"_s, u"Xóa"_s, u"Nhắn tin"_s}));
    // The view is never shown here, so isVisible() would be false for any child. isVisibleTo()
    // asks whether the button would appear if the view did.
    EXPECT_TRUE(view_->findChild<QPushButton *>(u"createClassButton"_s)->isVisibleTo(&*view_));
}

TEST_F(ClassesViewTest, SearchAndStatusFilterAskTheServer)
{
    add_class(u"TOAN9"_s, teacher_);
    add_class(u"VAN9"_s, {}, {}, 0, CLASS_FINISHED);
    open_as(u"CENTER_ADMIN"_s);
    ASSERT_EQ(table()->rowCount(), 2);
    auto *count = view_->findChild<QLabel *>(u"classCountLabel"_s);
    EXPECT_EQ(count->text(), u"2 lớp học"_s);

    auto *search = view_->findChild<QLineEdit *>(u"searchEdit"_s);
    // The code is typed in lower case and still has to find TOAN9. Return applies the search.
    QTest::keyClicks(search, u"toan9"_s);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(column_texts(table(), CODE), QStringList{u"TOAN9"_s});
    EXPECT_EQ(count->text(), u"1 lớp học"_s);
    // Clearing the field brings both rows back without Return being pressed.
    search->clear();
    EXPECT_EQ(table()->rowCount(), 2);

    auto *status = view_->findChild<QComboBox *>(u"statusFilter"_s);
    // Chosen by the stored status value, so the test does not depend on the label's wording.
    status->setCurrentIndex(status->findData(CLASS_FINISHED));
    EXPECT_EQ(column_texts(table(), CODE), QStringList{u"VAN9"_s});
    // The filter still says finished while the search names an active class. Each condition alone
    // matches one class and together they match none, which shows that they are combined.
    QTest::keyClicks(search, u"toan9"_s);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(table()->rowCount(), 0);
    auto *empty = view_->findChild<QLabel *>(u"classesEmptyState"_s);
    EXPECT_TRUE(empty->isVisibleTo(&*view_));
    EXPECT_EQ(empty->text(), u"Không có lớp học phù hợp."_s);
}

TEST_F(ClassesViewTest, CreateDialogStaysOpenOnARefusalWithEverythingTypedKept)
{
    add_class(u"TOAN9"_s, teacher_, {{1, u"18:00"_s, u"19:30"_s, u"P1"_s}});
    open_as(u"CENTER_ADMIN"_s);

    dialogs_.on_next<ClassDialog>([this](ClassDialog &dialog) {
        auto *code = dialog.findChild<QLineEdit *>(u"codeEdit"_s);
        auto *fee = dialog.findChild<QLineEdit *>(u"feeEdit"_s);
        auto *choice = dialog.findChild<QComboBox *>(u"teacherCombo"_s);
        // Lower case on purpose: the field must keep it as typed after a refusal, yet the finished
        // class is listed as TOAN9B.
        code->setText(u"toan9b"_s);
        dialog.findChild<QLineEdit *>(u"nameEdit"_s)->setText(u"Toán 9B"_s);
        fee->setText(u"1.200.000"_s);
        choice->setCurrentIndex(choice->findData(teacher_));
        button(&dialog, u"+ Thêm buổi học"_s)->click();
        button(&dialog, u"+ Thêm buổi học"_s)->click();
        // Kept to compare after the refusal, which must not alter or drop a slot.
        const QList<models::ClassSlot> slots = dialog.schedule_editor()->class_slots();
        QPushButton *create = button(&dialog, u"Tạo lớp học"_s);

        // Monday 18:00–19:30, then Tuesday at the same time: An teaches TOAN9 on Monday.
        create->click();
        // Each recorded box reads "title|text", so one comparison covers both. The refusal names
        // the other class, the day and the time.
        EXPECT_EQ(boxes().last(), u"Lỗi|Trùng lịch: giáo viên Nguyễn Văn An đã dạy lớp TOAN9 "
                                  u"vào Thứ 2 18:00–19:30."_s);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(code->text(), u"toan9b"_s);
        EXPECT_EQ(choice->currentData().toString(), teacher_);
        EXPECT_EQ(dialog.schedule_editor()->class_slots(), slots);

        // Dots are accepted as thousands separators, as in 1.200.000. Words, a decimal part and a
        // minus sign must each be refused, and the dialog stays open for the next attempt.
        for (const QString &typed : {u"mười nghìn"_s, u"1200000.00"_s, u"-1.200.000"_s}) {
            fee->setText(typed);
            create->click();
            EXPECT_EQ(boxes().last(), u"Lỗi|Học phí không hợp lệ."_s) << typed.toStdString();
            EXPECT_TRUE(dialog.isVisible());
        }

        // Without a teacher only the room could clash, and the class has none.
        fee->setText(u"1.200.000"_s);
        // Entry 0 is the choice of no teacher.
        choice->setCurrentIndex(0);
        create->click();
        EXPECT_EQ(boxes().last(), u"Thành công|Tạo lớp học thành công."_s);
        EXPECT_FALSE(dialog.isVisible());
    });
    view_->findChild<QPushButton *>(u"createClassButton"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    const int row = row_of(u"TOAN9B"_s);
    // Stops the test if the row is missing: item() gives null for row -1 and the next line would
    // dereference it.
    ASSERT_GE(row, 0);
    EXPECT_EQ(table()->item(row, SCHEDULE)->text(), u"T2, T3 18:00–19:30"_s);
    EXPECT_EQ(table()->item(row, FEE)->text(), u"1.200.000 đ"_s);
}

TEST_F(ClassesViewTest, TheDialogEditsTheStoredSlotsAndFee)
{
    // Starts from a single Tuesday slot with a room, so that loading, copying and saving can each
    // be told apart.
    const QString id =
        add_class(u"TOAN9"_s, teacher_, {{2, u"17:00"_s, u"18:30"_s, u"P2"_s}}, 900000);
    open_as(u"CENTER_ADMIN"_s);
    dialogs_.on_next<ClassDialog>([](ClassDialog &dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"feeEdit"_s)->text(), u"900.000"_s);
        ScheduleEditor *slots = dialog.schedule_editor();
        EXPECT_EQ(slots->class_slots(),
                  (QList<models::ClassSlot>{{2, u"17:00"_s, u"18:30"_s, u"P2"_s}}));
        slots->add_slot();
        // An added slot repeats the last one a day later: {2, 17:00, 18:30, P2} leads to {3,
        // 17:00, 18:30, P2}. The room is copied as well.
        EXPECT_EQ(slots->class_slots().last(),
                  (models::ClassSlot{3, u"17:00"_s, u"18:30"_s, u"P2"_s}));
        dialog.findChild<QSpinBox *>(u"capacitySpin"_s)->setValue(25);
        button(&dialog, u"Lưu"_s)->click();
    });
    button(table(), row_of(u"TOAN9"_s), ACTIONS, u"Sửa"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(boxes().last(), u"Thành công|Cập nhật lớp học thành công."_s);
    // Read back from the repository, so the check covers what was saved and not just what the
    // table shows.
    const store::Document stored = *ClassRepository().find_by_id(id);
    EXPECT_EQ(stored.get(u"capacity"_s).as_int64(), 25);
    EXPECT_EQ(models::class_slots(stored.get(u"schedule"_s)).size(), 2);
    EXPECT_EQ(table()->item(row_of(u"TOAN9"_s), SCHEDULE)->text(), u"T3, T4 17:00–18:30"_s);
}

// Needs no fixture: the dialog receives its search and its submit action as functions, so no
// database takes part. One seat is free. One tick leaves 1 - 1 = 0 seats; with two ticks the text
// changes to say that only 1 is left, instead of showing -1.
TEST(EnrollDialog, TheSeatsLeftCountWhatIsTicked)
{
    const auto student = [](const char *code) {
        store::Document doc;
        // Both students have the same name, so the id and the code are what tell them apart.
        doc.set(u"_id"_s, store::ObjectId::generate());
        doc.set(u"code"_s, QString::fromLatin1(code));
        doc.set(u"full_name"_s, u"Lê Chi"_s);
        return doc;
    };
    EnrollDialog dialog(
        u"TOAN9"_s, 1,
        [&](const QString &) {
            return std::vector{student("HS00001"), student("HS00002")};
        },
        [](const QStringList &, const QDate &) { return Result::success(); });
    auto *count = dialog.findChild<QLabel *>(u"checkedCount"_s);
    // Setting the check state in code makes the list emit the same change signal as a user's tick,
    // which is what updates the label.
    dialog.list()->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(count->text(), u"Đã chọn 1 học sinh · Lớp còn 0 chỗ"_s);
    dialog.list()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(count->text(), u"Đã chọn 2 học sinh · Lớp chỉ còn 1 chỗ"_s);
}

TEST_F(ClassesViewTest, ScheduleEditorRemovesTheRowWhoseButtonWasPressed)
{
    ScheduleEditor editor;
    editor.set_class_slots({{1, u"08:00"_s, u"09:00"_s, {}},
                            {2, u"10:00"_s, u"11:00"_s, {}},
                            {3, u"12:00"_s, u"13:00"_s, {}}});
    // Takes out the middle slot, so weekdays 1, 2, 3 become 1, 3. Removing the first or last row
    // by mistake would leave a different pair.
    qobject_cast<QPushButton *>(editor.remove_button(1))->click();
    const QList<models::ClassSlot> left = editor.class_slots();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].weekday, 1);
    EXPECT_EQ(left[1].weekday, 3);
    // Index 1 now belongs to the slot of weekday 3, which was created as index 2. A button that
    // remembered its original position would remove the wrong row or none.
    qobject_cast<QPushButton *>(editor.remove_button(1))->click();
    EXPECT_EQ(editor.slot_count(), 1);
    EXPECT_EQ(editor.class_slots()[0].weekday, 1);
}

// In the program's style, the day box's text field is as wide as its longest day.
TEST_F(ClassesViewTest, TheSlotsDayBoxShowsSundayWhole)
{
    // The style sheet belongs to the whole application, so the old one is kept and put back for
    // the tests that follow.
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(GLOBAL_STYLE);
    {
        // The inner block destroys the editor before the style sheet is restored.
        ScheduleEditor editor;
        editor.set_class_slots({{7, u"08:00"_s, u"09:30"_s, {}}});
        // Shown first because the widths compared below are only final once the layout has been
        // applied.
        show_active(editor);
        auto *weekday = editor.findChild<QComboBox *>();
        ASSERT_EQ(weekday->currentText(), u"Chủ nhật"_s);
        QStyleOptionComboBox option;
        // The style computes the field from this option, so it needs the box's real rectangle,
        // state and font. The resulting edit field leaves out the frame and the arrow, which makes
        // it the room the text truly has.
        option.initFrom(weekday);
        option.currentText = weekday->currentText();
        const QRect field = weekday->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, weekday);
        EXPECT_GE(field.width(), weekday->fontMetrics().horizontalAdvance(u"Chủ nhật"_s));
        // Its caption stands over it.
        for (const QLabel *label : editor.findChildren<QLabel *>())
            if (label->text() == u"Thứ"_s) {
                // Equal widths keep the caption aligned with the box below it.
                EXPECT_EQ(label->width(), weekday->width());
            }
    }
    qApp->setStyleSheet(before);
}

TEST_F(ClassesViewTest, ASlotsTimesAreTypedAfterTabbingIntoThem)
{
    ScheduleEditor editor;
    editor.set_class_slots({{1, u"18:00"_s, u"19:30"_s, {}}});
    show_active(editor);
    auto *weekday = editor.findChild<QComboBox *>();
    weekday->setFocus();
    // The keys after this go to whichever widget has the focus, so the tab order is tested too:
    // day, start, end. The typed text includes the colon and must replace the whole time, turning
    // 18:00–19:30 into 17:15–20:45.
    QTest::keyClick(weekday, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), u"17:15"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), u"20:45"_s);
    EXPECT_EQ(editor.class_slots(), (QList<models::ClassSlot>{{1, u"17:15"_s, u"20:45"_s, {}}}));
}

// A click on the hour (or anywhere in the field) and the time typed replace the time shown.
TEST_F(ClassesViewTest, ASlotsTimesAreTypedAfterAClick)
{
    ScheduleEditor editor;
    editor.set_class_slots({{1, u"18:00"_s, u"19:30"_s, {}}});
    show_active(editor);
    const QList<QTimeEdit *> times = editor.findChildren<QTimeEdit *>();
    // One field for the start and one for the end. The loop relies on that order.
    ASSERT_EQ(times.size(), 2);
    for (const auto &[field, typed] :
         {std::pair{times[0], u"09:30"_s}, std::pair{times[1], u"11:05"_s}}) {
        auto *text = field->findChild<QLineEdit *>();
        // Six pixels from the left edge at half height lands on the hour. The click goes to the
        // inner line edit, while the keys go to the time field that handles them.
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(6, text->height() / 2));
        QTest::keyClicks(field, typed);
    }
    EXPECT_EQ(editor.class_slots(), (QList<models::ClassSlot>{{1, u"09:30"_s, u"11:05"_s, {}}}));
}

TEST_F(ClassesViewTest, DeleteAsksFirstAndRefusesAClassWithAttendance)
{
    // The lesson added below belongs to this class, and it alone makes the deletion fail. VAN9 has
    // none.
    const QString kept = add_class(u"TOAN9"_s, teacher_);
    add_class(u"VAN9"_s, {});
    LessonRepository().insert(models::build_lesson_doc(
        center_, {kept, TODAY, u"18:00"_s, u"19:30"_s, teacher_, {}, {}}, teacher_));
    open_as(u"CENTER_ADMIN"_s);

    // No answer has been queued, so the confirmation counts as declined and both rows must remain.
    button(table(), row_of(u"VAN9"_s), ACTIONS, u"Xóa"_s)->click();
    EXPECT_EQ(boxes().last().section(u'|', 0, 0), u"Xác nhận xóa"_s);
    EXPECT_EQ(table()->rowCount(), 2);

    // One yes for each of the two deletions. The second is confirmed as well, so it is the
    // attendance check that stops it and not the user.
    presenter_->answers = {true, true};
    button(table(), row_of(u"VAN9"_s), ACTIONS, u"Xóa"_s)->click();
    EXPECT_EQ(boxes().last(), u"Thành công|Đã xóa lớp học."_s);
    button(table(), row_of(u"TOAN9"_s), ACTIONS, u"Xóa"_s)->click();
    EXPECT_EQ(boxes().last(), u"Lỗi|Lớp đã có dữ liệu điểm danh, không thể xóa. Hãy chuyển sang "
                              u"trạng thái Đã kết thúc."_s);
    EXPECT_EQ(column_texts(table(), CODE), QStringList{u"TOAN9"_s});
}

TEST_F(ClassesViewTest, RosterEnrollsTheTickedStudentsAndLetsOneLeave)
{
    const QString id = add_class(u"TOAN9"_s, teacher_);
    add_student(u"Lê Chi"_s, 1);
    add_student(u"Phạm Dũng"_s, 2);
    add_student(u"Trần Em"_s, 3);
    open_as(u"CENTER_ADMIN"_s);

    dialogs_.on_next<RosterDialog>([this](RosterDialog &roster) {
        EXPECT_EQ(roster.table()->rowCount(), 0);
        // The enrolment dialog opens while the roster's callback is still running, so it gets a
        // driver of its own and its own ran() check.
        DialogDriver enroll;
        enroll.on_next<EnrollDialog>([](EnrollDialog &dialog) {
            EXPECT_EQ(dialog.list()->count(), 3);
            // The list follows the typing once it pauses.
            QTest::keyClicks(dialog.search_edit(), u"ph"_s);
            // Polls instead of comparing at once, because the list is filtered only after a pause.
            // The plain letters "ph" must find "Phạm".
            QTRY_COMPARE(dialog.list()->count(), 1);
            auto *count = dialog.findChild<QLabel *>(u"checkedCount"_s);
            EXPECT_EQ(count->text(), u"Đã chọn 0 học sinh · Lớp còn 20 chỗ"_s);
            // Item 0 of the filtered list is Phạm Dũng. After the search is cleared he is item 1
            // of three, and his tick must have survived the reload.
            dialog.list()->item(0)->setCheckState(Qt::Checked);
            EXPECT_EQ(count->text(), u"Đã chọn 1 học sinh · Lớp còn 19 chỗ"_s);
            dialog.search_edit()->clear();
            ASSERT_EQ(dialog.list()->count(), 3);
            EXPECT_EQ(dialog.list()->item(1)->checkState(), Qt::Checked);
            dialog.list()->item(0)->setCheckState(Qt::Checked);
            EXPECT_EQ(count->text(), u"Đã chọn 2 học sinh · Lớp còn 18 chỗ"_s);
            // Moved in from another center ten days ago.
            auto *joined = dialog.findChild<QDateEdit *>(u"joinedAtEdit"_s);
            // The date starts at today and cannot go past it, so joining in the future is
            // impossible while earlier dates remain open.
            EXPECT_EQ(joined->date(), clock::today());
            EXPECT_EQ(joined->maximumDate(), clock::today());
            joined->setDate(clock::today().addDays(-10));
            button(&dialog, u"Xếp lớp"_s)->click();
            EXPECT_FALSE(dialog.isVisible());
        });
        button(&roster, u"+  Xếp lớp"_s)->click();
        EXPECT_TRUE(enroll.ran());
        EXPECT_EQ(boxes().last(), u"Thành công|Đã xếp 2 học sinh vào lớp TOAN9."_s);
        // Column 1 holds the names. Trần Em was never ticked and must not appear.
        EXPECT_EQ(column_texts(roster.table(), 1), (QStringList{u"Lê Chi"_s, u"Phạm Dũng"_s}));
        EXPECT_EQ(roster.findChild<QLabel *>(u"rosterSummary"_s)->text(), u"Sĩ số 2/20"_s);

        // Answers the confirmation asked by the button in column 5, the roster's action column.
        presenter_->answers = {true};
        button(roster.table(), 0, 5, u"Rời lớp"_s)->click();
        EXPECT_EQ(boxes().last(), u"Thành công|Đã cho học sinh rời lớp."_s);
        EXPECT_EQ(column_texts(roster.table(), 1), QStringList{u"Phạm Dũng"_s});
        // Closes the roster so that the click that opened it can return and the class table be
        // checked.
        roster.reject();
    });
    button(table(), row_of(u"TOAN9"_s), ACTIONS, u"Học sinh"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    EXPECT_EQ(table()->item(row_of(u"TOAN9"_s), HEAD_COUNT)->text(), u"1/20"_s);
    // Leaving does not delete the enrolment: two documents remain while the head count has dropped
    // to 1/20. Both carry the chosen joining date, 5 May 2024.
    EXPECT_EQ(EnrollmentRepository().count({{u"class_id"_s, models::to_object_id(id)}}), 2);
    EXPECT_EQ(
        EnrollmentRepository().count({{u"class_id"_s, models::to_object_id(id)},
                                      {u"joined_at"_s, store::Date(clock::today().addDays(-10))}}),
        2);
}

TEST_F(ClassesViewTest, EnrollDialogStaysOpenWithTheTicksWhenTheClassIsFull)
{
    // Built here and not with add_class(), which has no way to set the capacity. One seat against
    // two ticks makes the request too large.
    models::ClassData data;
    data.code = u"TOAN9"_s;
    data.name = u"Toán 9"_s;
    data.capacity = 1;
    data.status = CLASS_ACTIVE;
    const QString id = ClassRepository().insert(models::build_class_doc(center_, data));
    add_student(u"Lê Chi"_s, 1);
    add_student(u"Phạm Dũng"_s, 2);
    open_as(u"CENTER_ADMIN"_s);

    dialogs_.on_next<RosterDialog>([this](RosterDialog &roster) {
        DialogDriver enroll;
        enroll.on_next<EnrollDialog>([this](EnrollDialog &dialog) {
            ASSERT_EQ(dialog.list()->count(), 2);
            dialog.list()->item(0)->setCheckState(Qt::Checked);
            dialog.list()->item(1)->setCheckState(Qt::Checked);
            button(&dialog, u"Xếp lớp"_s)->click();
            EXPECT_EQ(boxes().last().section(u'|', 0, 0), u"Lỗi"_s);
            EXPECT_TRUE(dialog.isVisible());
            // The user can untick one student and try again, so both ticks have to outlive the
            // refusal.
            EXPECT_EQ(dialog.checked_ids().size(), 2);
            EXPECT_EQ(dialog.list()->item(1)->checkState(), Qt::Checked);
        });
        button(&roster, u"+  Xếp lớp"_s)->click();
        EXPECT_TRUE(enroll.ran());
        EXPECT_EQ(roster.table()->rowCount(), 0);
        roster.reject();
    });
    button(table(), row_of(u"TOAN9"_s), ACTIONS, u"Học sinh"_s)->click();
    ASSERT_TRUE(dialogs_.ran());
    // The request fails as a whole: not even the one student who would have fitted is enrolled.
    EXPECT_EQ(EnrollmentRepository().count({{u"class_id"_s, models::to_object_id(id)}}), 0);
}

TEST_F(ClassesViewTest, ASearchResultOpensTheClassForManagersAndItsRosterForTeachers)
{
    const QString id = add_class(u"TOAN9"_s, teacher_);
    open_as(u"CENTER_ADMIN"_s);
    dialogs_.on_next<ClassDialog>([](ClassDialog &dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"codeEdit"_s)->text(), u"TOAN9"_s);
    });
    // The same call leads to different dialogs: an administrator gets the class form, a teacher
    // the roster.
    view_->open_record(id);
    EXPECT_TRUE(dialogs_.ran());

    AuthService teacher_auth;
    ASSERT_TRUE(teacher_auth.login(u"gv.an"_s, TEST_PASSWORD).ok);
    // Destroys the administrator's view and builds one over the teacher's login.
    view_.emplace(teacher_auth);
    view_->refresh();
    dialogs_.on_next<RosterDialog>([](RosterDialog &roster) { roster.reject(); });
    view_->open_record(id);
    EXPECT_TRUE(dialogs_.ran());
    // teacher_auth is local and ends with this function, before TearDown runs, so the view built
    // over it has to go now.
    view_.reset();
}

TEST_F(ClassesViewTest, ATeacherSeesOnlyTheirClassesAndChangesNothing)
{
    const QString own = add_class(u"TOAN9"_s, teacher_);
    // A class of another teacher in the same center. It must be missing from the list, so the
    // limit is by teacher and not just by center.
    add_class(u"VAN9"_s, add_user(u"gv.binh"_s, u"TEACHER"_s, center_, u"Trần Bình"_s));
    enroll(own, add_student(u"Lê Chi"_s, 1));
    AuthService teacher_auth;
    ASSERT_TRUE(teacher_auth.login(u"gv.an"_s, TEST_PASSWORD).ok);
    view_.emplace(teacher_auth);
    view_->refresh();

    EXPECT_EQ(column_texts(table(), CODE), QStringList{u"TOAN9"_s});
    EXPECT_EQ(button_texts(table(), 0, ACTIONS), QStringList{u"Học sinh"_s});
    EXPECT_FALSE(view_->findChild<QPushButton *>(u"createClassButton"_s)->isVisibleTo(&*view_));
    dialogs_.on_next<RosterDialog>([](RosterDialog &roster) {
        EXPECT_EQ(roster.table()->rowCount(), 1);
        // Column 5 carries the button for leaving a class. Hiding it, together with the enrol
        // button, leaves the teacher a roster to read.
        EXPECT_TRUE(roster.table()->isColumnHidden(5));
        EXPECT_FALSE(roster.findChild<QPushButton *>(u"enrollButton"_s)->isVisibleTo(&roster));
        roster.reject();
    });
    button(table(), 0, ACTIONS, u"Học sinh"_s)->click();
    EXPECT_TRUE(dialogs_.ran());
    // Dropped before the local teacher_auth that it was built over.
    view_.reset();
}

TEST_F(ClassesViewTest, TeachersPageShowsClassesWeeklyLessonsAndThisMonthInThreeRoundTrips)
{
    // The last argument creates the account locked, which the status column has to show. A teacher
    // without classes still gets a row.
    add_user(u"gv.binh"_s, u"TEACHER"_s, center_, u"Trần Bình"_s, false);
    const QString toan = add_class(
        u"TOAN9"_s, teacher_, {{1, u"18:00"_s, u"19:30"_s, {}}, {3, u"18:00"_s, u"19:30"_s, {}}});
    add_class(u"LY9"_s, teacher_, {{5, u"18:00"_s, u"19:30"_s, {}}});
    // A finished class counts neither towards the classes nor the weekly lessons: TOAN9 gives 2
    // and LY9 gives 1, so the expected number is 3.
    add_class(u"CU"_s, teacher_, {{6, u"18:00"_s, u"19:30"_s, {}}}, 0, CLASS_FINISHED);
    LessonRepository lessons;
    // Two lessons fall in May and one in April. With the clock at 15 May the month's column must
    // read 2.
    for (const QDate &day : {QDate(2024, 5, 6), QDate(2024, 5, 8), QDate(2024, 4, 29)})
        lessons.insert(models::build_lesson_doc(
            center_, {toan, day, u"18:00"_s, u"19:30"_s, teacher_, {}, {}}, teacher_));

    sign_in(u"admin"_s, u"CENTER_ADMIN"_s, center_);
    TeachersView page(*auth_);
    // Reset after sign-in and construction, so only the refresh is measured.
    store::CommandCounter::reset();
    page.refresh();
    EXPECT_LE(store::CommandCounter::count(), 3u);

    auto *teachers = page.findChild<QTableWidget *>(u"teachersTable"_s);
    EXPECT_EQ(header_texts(teachers),
              (QStringList{u"Họ tên"_s, u"Tên đăng nhập"_s, u"Email"_s, u"Lớp phụ trách"_s,
                           u"Số buổi/tuần"_s, u"Buổi đã dạy tháng này"_s, u"Trạng thái"_s}));
    ASSERT_EQ(teachers->rowCount(), 2);
    auto row = [teachers](int r) {
        QStringList texts;
        // Reads each cell through its item, so even an empty one, such as the missing email, must
        // have an item.
        for (int c = 0; c < teachers->columnCount(); ++c)
            texts << teachers->item(r, c)->text();
        return texts;
    };
    EXPECT_EQ(row(0), (QStringList{u"Nguyễn Văn An"_s,
                                   u"gv.an"_s,
                                   {},
                                   u"LY9, TOAN9"_s,
                                   u"3"_s,
                                   u"2"_s,
                                   u"✅ Hoạt động"_s}));
    EXPECT_EQ(
        row(1),
        (QStringList{u"Trần Bình"_s, u"gv.binh"_s, {}, u"—"_s, u"0"_s, u"0"_s, u"🔒 Đã khóa"_s}));
}

} // namespace
} // namespace vantora::testing

/*
 * Drives the attendance page with clicks, keys and date changes, and checks the roster, the
 * labels, the recent lessons and the stored lesson documents. SetUp stores a center, a teacher,
 * two classes and three students; a test adds what else it needs, then signs in and builds the
 * page, mostly through open(). Widgets are found by object name, so renaming one in the page
 * breaks the tests that look it up.
 */
#include "view_test.h"

#include "models/lesson.h"
#include "repositories/lesson_repository.h"
#include "store/command_counter.h"
#include "support/study_records.h"
#include "views/attendance/attendance_view.h"
#include "views/attendance/roster_table.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

const QDate TODAY(2025, 3, 5); // the fixture's clock: a Wednesday

// The page is built by the tests and not by SetUp, because it needs a signed-in account. students_
// holds the ids in the order in which the roster lists them, so students_[1] is row 1.
class AttendanceViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        center_ = add_center(u"Hà Nội"_s, u"HN"_s);
        lan_ = add_user(u"gv.lan"_s, u"TEACHER"_s, center_);
        // The first number is the weekday, counted from Monday as 1: this class meets on Saturday,
        // the next one on Wednesday, the weekday of TODAY.
        insert_class(center_, u"ANH6A"_s, lan_, {{6, u"08:00"_s, u"09:30"_s, {}}});
        math_ = insert_class(center_, u"TOAN6A"_s, lan_, {{3, u"18:00"_s, u"19:30"_s, {}}});
        int number = 0;
        for (const QString &name : {u"Nguyễn Văn An"_s, u"Phạm Thị Bình"_s, u"Đỗ Minh Chi"_s})
            students_ << insert_student(center_, ++number, name);
        // Enrolled from 03/02/2025, which covers the days up to two weeks back that the tests
        // open. ANH6A gets no students.
        for (const QString &student : students_)
            insert_enrollment(center_, math_, student, TODAY.addDays(-30));
    }

    void open(const QString &role = u"CENTER_ADMIN"_s)
    {
        // The teacher already exists from SetUp and is the one given to the classes, so it logs in
        // directly; sign_in would store another account. A failed login leaves open() before the
        // page is built.
        if (role == u"TEACHER")
            ASSERT_TRUE(auth().login(u"gv.lan"_s, TEST_PASSWORD).ok);
        else
            sign_in(role, center_);
        view_.emplace(auth());
        view_->refresh();
    }
    RosterTable *roster() const { return view_->findChild<RosterTable *>(u"rosterTable"_s); }
    QComboBox *combo(const QString &name) const { return view_->findChild<QComboBox *>(name); }
    QDateEdit *day() const { return view_->findChild<QDateEdit *>(u"dayEdit"_s); }
    QTableWidget *recent() const
    {
        return view_->findChild<QTableWidget *>(u"recentLessonsTable"_s);
    }
    void click(const QString &name) const { view_->findChild<QPushButton *>(name)->click(); }
    // Clicks the radio button as a user would. The status columns start at 2 and follow the order
    // of the list: absent has index 3 and so lies in column 5. A status outside the list gives
    // index -1 and leads to column 1, the name, which has no radio button, so pass one of the
    // four.
    void mark(int row, const QString &status) const
    {
        roster()
            ->cellWidget(
                row,
                2 + int(QStringList{u"present"_s, u"late"_s, u"excused"_s, u"absent"_s}.indexOf(
                        status)))
            ->findChild<QRadioButton *>()
            ->click();
    }
    std::vector<store::Document> lessons() const
    {
        // Sorted by date and read afresh on each call, so a list taken before a save does not show
        // its effect.
        return LessonRepository().find_all({}, 0, 0, {{u"date"_s, 1}});
    }

    QString center_, lan_, math_;
    QStringList students_;
    std::optional<AttendanceView> view_;
};

TEST_F(AttendanceViewTest, OpensOnTodaysClassAndLessonWithAnUnmarkedRoster)
{
    sign_in(u"CENTER_ADMIN"_s, center_);
    // Reset after the sign-in, so that its commands stay out of the limit, which covers
    // construction and refresh together. This is why the test does not use open().
    store::CommandCounter::reset();
    view_.emplace(auth());
    view_->refresh();
    EXPECT_LE(store::CommandCounter::count(), 3u);

    EXPECT_EQ(day()->date(), TODAY);
    // ANH6A was inserted first, but TOAN6A is the class with a lesson on Wednesday and so the one
    // preselected.
    EXPECT_EQ(combo(u"classCombo"_s)->currentText(), u"TOAN6A – Lớp TOAN6A"_s);
    EXPECT_EQ(combo(u"classCombo"_s)->count(), 2);
    // isVisibleTo tells whether the widget would show if the page did; the page itself is not put
    // on screen here.
    EXPECT_TRUE(combo(u"sessionCombo"_s)->isVisibleTo(&*view_));
    EXPECT_EQ(combo(u"sessionCombo"_s)->currentText(), u"18:00–19:30"_s);
    EXPECT_FALSE(view_->findChild<QTimeEdit *>(u"startEdit"_s)->isVisibleTo(&*view_));
    ASSERT_EQ(roster()->rowCount(), 3);
    // By given name: An, Bình, Chi.
    EXPECT_EQ(roster()->item(0, 1)->text(), u"Nguyễn Văn An"_s);
    EXPECT_EQ(roster()->item(2, 1)->text(), u"Đỗ Minh Chi"_s);
    EXPECT_EQ(roster()->unmarked_count(), 3);
    EXPECT_EQ(recent()->rowCount(), 0);
}

TEST_F(AttendanceViewTest, SavingNeedsEveryStudentMarkedThenStoresAndShowsTheLesson)
{
    open();
    click(u"saveAttendanceButton"_s);
    EXPECT_EQ(box_texts(), QStringList{u"Lỗi: Còn 3 học sinh chưa được điểm danh."_s});
    EXPECT_TRUE(lessons().empty());

    click(u"allPresentButton"_s);
    // Replaces one mark of the bulk button: two of three students stay present, hence 2/3 in the
    // label and in the recent lessons.
    mark(2, u"absent"_s);
    view_->findChild<QLineEdit *>(u"lessonNoteEdit"_s)->setText(u"Kiểm tra 15 phút"_s);
    EXPECT_EQ(view_->findChild<QLabel *>(u"countsLabel"_s)->text(),
              u"Có mặt: 2/3 (đi muộn 0) · Vắng có phép: 0 · Vắng không phép: 1"_s);
    click(u"saveAttendanceButton"_s);
    EXPECT_EQ(box_texts().last(), u"Thành công: Đã lưu điểm danh lớp TOAN6A ngày 05/03/2025."_s);

    const auto stored = lessons();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].text(u"start"_s), u"18:00"_s);
    EXPECT_EQ(stored[0].text(u"note"_s), u"Kiểm tra 15 phút"_s);
    EXPECT_EQ(models::attendance_marks(stored[0].get(u"attendance"_s)).size(), 3);
    EXPECT_EQ(combo(u"sessionCombo"_s)->currentText(), u"18:00–19:30 (đã điểm danh)"_s);
    ASSERT_EQ(recent()->rowCount(), 1);
    EXPECT_EQ(recent()->item(0, 0)->text(), u"05/03/2025"_s);
    EXPECT_EQ(recent()->item(0, 3)->text(), u"2/3"_s);
    EXPECT_EQ(recent()->item(0, 6)->text(), u"Kiểm tra 15 phút"_s);
}

TEST_F(AttendanceViewTest, AStoredLessonLoadsItsMarksAndIsCorrected)
{
    const QDate last_week = TODAY.addDays(-7);
    models::LessonData data{math_,
                            last_week,
                            u"18:00"_s,
                            u"19:30"_s,
                            lan_,
                            {},
                            {{students_[0], u"late"_s, u"xe hỏng"_s},
                             {students_[1], u"excused"_s, {}},
                             {students_[2], u"present"_s, {}}}};
    // Stored before open(), so the first refresh already lists it. Its day, 26/02/2025, is a
    // Wednesday too and fits the class's slot.
    LessonRepository().insert(models::build_lesson_doc(center_, data, lan_));
    open();
    ASSERT_EQ(recent()->rowCount(), 1);
    // Changing the date is enough to load that day's lesson; no refresh() call follows.
    day()->setDate(last_week);
    // Rows by given name: Nguyễn Văn An, Phạm Thị Bình, Đỗ Minh Chi.
    EXPECT_EQ(roster()->status_at(0), u"late"_s);
    EXPECT_EQ(roster()->status_at(1), u"excused"_s);
    EXPECT_EQ(roster()->status_at(2), u"present"_s);
    EXPECT_EQ(roster()->cellWidget(0, 6)->property("text").toString(), u"xe hỏng"_s);

    mark(1, u"present"_s);
    click(u"saveAttendanceButton"_s);
    EXPECT_EQ(box_texts().last(), u"Thành công: Đã lưu điểm danh lớp TOAN6A ngày 26/02/2025."_s);
    // Saving again corrects the same lesson: there is still one document, not a second one for
    // that day.
    ASSERT_EQ(lessons().size(), 1u);
    for (const models::AttendanceMark &stored :
         models::attendance_marks(lessons()[0].get(u"attendance"_s)))
        if (stored.student_id == students_[1]) {
            EXPECT_EQ(stored.status, u"present"_s);
        }
}

TEST_F(AttendanceViewTest, ADayWithoutASlotTakesTheEnteredTime)
{
    open();
    day()->setDate(TODAY.addDays(-1)); // Tuesday
    EXPECT_FALSE(combo(u"sessionCombo"_s)->isVisibleTo(&*view_));
    EXPECT_TRUE(view_->findChild<QTimeEdit *>(u"startEdit"_s)->isVisibleTo(&*view_));
    // Vietnamese names Tuesday as day 3 (Thứ 3), while the slots count it as 2.
    EXPECT_EQ(view_->findChild<QLabel *>(u"lessonStateLabel"_s)->text(),
              u"Lớp không có lịch Thứ 3: nhập giờ học."_s);
    view_->findChild<QTimeEdit *>(u"startEdit"_s)->setTime(QTime(14, 0));
    view_->findChild<QTimeEdit *>(u"endEdit"_s)->setTime(QTime(15, 30));
    click(u"allPresentButton"_s);
    click(u"saveAttendanceButton"_s);
    ASSERT_EQ(lessons().size(), 1u);
    EXPECT_EQ(lessons()[0].text(u"start"_s), u"14:00"_s);
    EXPECT_EQ(lessons()[0].text(u"end"_s), u"15:30"_s);
    // The stored lesson is now the day's lesson.
    EXPECT_EQ(combo(u"sessionCombo"_s)->currentText(), u"14:00–15:30 (đã điểm danh)"_s);

    view_->findChild<QTimeEdit *>(u"startEdit"_s)->setTime(QTime(16, 0));
    // 25/02 is another Tuesday without a slot, and unlike 04/03 it has no stored lesson. The start
    // of 16:00 is entered before the switch and the end of 15:00 after it, so the refusal needs a
    // start that is still no earlier than 15:00 once the day has changed.
    day()->setDate(TODAY.addDays(-8));
    view_->findChild<QTimeEdit *>(u"endEdit"_s)->setTime(QTime(15, 0));
    click(u"allPresentButton"_s);
    click(u"saveAttendanceButton"_s);
    EXPECT_EQ(box_texts().last(), u"Lỗi: Giờ kết thúc phải sau giờ bắt đầu."_s);
}

TEST_F(AttendanceViewTest, ATeacherSeesADayBeyondSevenDaysReadOnlyWithTheReason)
{
    // 19/02/2025 lies fourteen days back, outside the seven days a teacher may correct. The lesson
    // is stored so that there are marks to show.
    models::LessonData data{math_,
                            TODAY.addDays(-14),
                            u"18:00"_s,
                            u"19:30"_s,
                            lan_,
                            {},
                            {{students_[0], u"present"_s, {}},
                             {students_[1], u"absent"_s, {}},
                             {students_[2], u"present"_s, {}}}};
    LessonRepository().insert(models::build_lesson_doc(center_, data, lan_));
    open(u"TEACHER"_s);
    day()->setDate(TODAY.addDays(-14));
    EXPECT_EQ(view_->findChild<QLabel *>(u"lessonStateLabel"_s)->text(),
              u"Chỉ xem: Chỉ được sửa điểm danh trong vòng 7 ngày."_s);
    EXPECT_EQ(roster()->status_at(1), u"absent"_s);
    EXPECT_FALSE(view_->findChild<QPushButton *>(u"saveAttendanceButton"_s)->isEnabled());
    EXPECT_FALSE(view_->findChild<QPushButton *>(u"allPresentButton"_s)->isEnabled());
    EXPECT_FALSE(roster()->cellWidget(0, 2)->findChild<QRadioButton *>()->isEnabled());
    EXPECT_TRUE(roster()->cellWidget(0, 6)->property("readOnly").toBool());
    roster()->setCurrentCell(1, 1);
    // Key 1 would turn absent into present, so an unchanged status shows that the keys are blocked
    // along with the buttons.
    QTest::keyClick(roster(), Qt::Key_1);
    EXPECT_EQ(roster()->status_at(1), u"absent"_s);

    // Seven days back is still the teacher's to correct.
    day()->setDate(TODAY.addDays(-7));
    EXPECT_TRUE(view_->findChild<QPushButton *>(u"saveAttendanceButton"_s)->isEnabled());
    EXPECT_TRUE(roster()->cellWidget(0, 2)->findChild<QRadioButton *>()->isEnabled());
    EXPECT_EQ(view_->findChild<QLabel *>(u"lessonStateLabel"_s)->text(),
              u"Chưa điểm danh buổi này."_s);
    // The day cannot be set in the future.
    day()->setDate(TODAY.addDays(1));
    // The edit stood on 26/02, so ending on 05/03 means that the later day was limited to the
    // clock's day and not merely ignored.
    EXPECT_EQ(day()->date(), TODAY);
}

TEST_F(AttendanceViewTest, TheRosterIsMarkedByKeyboard)
{
    open();
    roster()->setFocus();
    EXPECT_EQ(roster()->currentRow(), 0);
    // Each state by its digit and by its letter; the next student becomes current.
    struct Case
    {
        Qt::Key key;
        QString status;
    };
    for (const Case &c :
         {Case{Qt::Key_1, u"present"_s}, Case{Qt::Key_C, u"present"_s}, Case{Qt::Key_2, u"late"_s},
          Case{Qt::Key_M, u"late"_s}, Case{Qt::Key_3, u"excused"_s}, Case{Qt::Key_P, u"excused"_s},
          Case{Qt::Key_4, u"absent"_s}, Case{Qt::Key_K, u"absent"_s}}) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        // Back to row 0 for each key. It still carries the mark of the case before, so for the
        // second key of a pair the move to row 1 is the sign that the key was taken.
        roster()->setCurrentCell(0, 1);
        QTest::keyClick(roster(), c.key);
        EXPECT_EQ(roster()->status_at(0), c.status);
        EXPECT_EQ(roster()->currentRow(), 1);
    }
    // The last case left row 0 absent and row 1 current. M marks row 1 late and moves on, the
    // arrows move without marking, and C marks row 2 present.
    QTest::keyClick(roster(), Qt::Key_M);
    EXPECT_EQ(roster()->currentRow(), 2);
    QTest::keyClick(roster(), Qt::Key_Up);
    EXPECT_EQ(roster()->currentRow(), 1);
    QTest::keyClick(roster(), Qt::Key_Down);
    QTest::keyClick(roster(), Qt::Key_C);
    // The last row stays current; other keys mark nothing.
    EXPECT_EQ(roster()->currentRow(), 2);
    QTest::keyClick(roster(), Qt::Key_5);
    QTest::keyClick(roster(), Qt::Key_C, Qt::ControlModifier);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((QStringList{roster()->status_at(0), roster()->status_at(1), roster()->status_at(2)}),
              (QStringList{u"absent"_s, u"late"_s, u"present"_s}));
    // The current row is the selected one, and shown as such.
    EXPECT_EQ(roster()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(roster()->selectionModel()->selectedRows()[0].row(), 2);
    // A late student counts as present: row 1 late and row 2 present give 2/3, one of them late.
    EXPECT_EQ(view_->findChild<QLabel *>(u"countsLabel"_s)->text(),
              u"Có mặt: 2/3 (đi muộn 1) · Vắng có phép: 0 · Vắng không phép: 1"_s);
    EXPECT_TRUE(view_->findChild<QLabel *>(u"rosterKeysLabel"_s)
                    ->text()
                    .contains(u"4 hoặc K: Vắng không phép"_s));

    click(u"saveAttendanceButton"_s);
    EXPECT_EQ(box_texts().last(), u"Thành công: Đã lưu điểm danh lớp TOAN6A ngày 05/03/2025."_s);
    // The recent lessons count the late student as present too.
    ASSERT_EQ(recent()->rowCount(), 1);
    EXPECT_EQ(recent()->item(0, 3)->text(), u"2/3"_s);
    EXPECT_EQ(recent()->item(0, 4)->text(), u"1"_s);
    EXPECT_EQ(recent()->item(0, 5)->text(), u"1"_s);
}

TEST_F(AttendanceViewTest, ARefusedSaveHighlightsTheUnmarkedRowsUntilMarked)
{
    open();
    mark(0, u"present"_s);
    // An unmarked row is not highlighted until a save has been refused.
    EXPECT_FALSE(roster()->is_highlighted(1));
    click(u"saveAttendanceButton"_s);
    EXPECT_EQ(box_texts(), QStringList{u"Lỗi: Còn 2 học sinh chưa được điểm danh."_s});
    EXPECT_EQ((QList<bool>{roster()->is_highlighted(0), roster()->is_highlighted(1),
                           roster()->is_highlighted(2)}),
              (QList<bool>{false, true, true}));
    // The refusal also makes the first unmarked row current, so the next key marks it without a
    // selection.
    EXPECT_EQ(roster()->currentRow(), 1);
    QTest::keyClick(roster(), Qt::Key_P);
    EXPECT_FALSE(roster()->is_highlighted(1));
    EXPECT_TRUE(roster()->is_highlighted(2));
    mark(2, u"late"_s);
    EXPECT_FALSE(roster()->is_highlighted(2));
    EXPECT_TRUE(lessons().empty());
}

// A roster fills the rows the one before it built: nothing of that one stays on them, and a
// longer or shorter roster gets its own number of rows.
TEST_F(AttendanceViewTest, ARosterShownAfterAnotherKeepsNothingOfIt)
{
    RosterTable table;
    table.set_roster({{u"a"_s, u"HS1"_s, u"An"_s, u"present"_s, u"Ốm"_s},
                      {u"b"_s, u"HS2"_s, u"Bình"_s, {}, {}},
                      {u"c"_s, u"HS3"_s, u"Chi"_s, u"late"_s, {}}});
    table.highlight_unmarked();
    ASSERT_TRUE(table.is_highlighted(1));

    table.set_roster({{u"d"_s, u"HS4"_s, u"Dũng"_s, {}, {}},
                      {u"e"_s, u"HS5"_s, u"Hà"_s, u"excused"_s, u"Xin phép"_s}});
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.item(0, 1)->text(), u"Dũng"_s);
    // Row 0 held a present mark and the note Ốm before. The new entry brings neither, so both have
    // to be cleared and not just left alone.
    EXPECT_EQ(table.status_at(0), QString());
    EXPECT_TRUE(qobject_cast<QLineEdit *>(table.cellWidget(0, 6))->text().isEmpty());
    EXPECT_FALSE(table.is_highlighted(0));
    // marks() leaves out students without a status, so two rows give one mark.
    const QList<models::AttendanceMark> marks = table.marks();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].student_id, u"e"_s);
    EXPECT_EQ(marks[0].status, u"excused"_s);
    EXPECT_EQ(marks[0].note, u"Xin phép"_s);

    // Four entries are more than the three rows of the first roster, so row 3 has to be built new.
    QList<RosterEntry> longer;
    for (const QString &id : {u"f"_s, u"g"_s, u"h"_s, u"i"_s})
        longer.append({id, u"HS"_s + id, id, {}, {}});
    table.set_roster(longer);
    ASSERT_EQ(table.rowCount(), 4);
    table.mark_all(u"present"_s);
    QStringList marked;
    for (const models::AttendanceMark &mark : table.marks())
        marked << mark.student_id;
    EXPECT_EQ(marked, (QStringList{u"f"_s, u"g"_s, u"h"_s, u"i"_s}));
    // A click on a row built later marks that row.
    table.cellWidget(3, 5)->findChild<QRadioButton *>()->click();
    EXPECT_EQ(table.status_at(3), u"absent"_s);
    EXPECT_EQ(table.currentRow(), 3);
}

TEST_F(AttendanceViewTest, AClassWithoutStudentsSaysSoAndSavesNothing)
{
    open();
    // No student is enrolled in this class. A text that the box does not hold would give index -1
    // and clear the selection.
    combo(u"classCombo"_s)
        ->setCurrentIndex(combo(u"classCombo"_s)->findText(u"ANH6A – Lớp ANH6A"_s));
    auto *empty = view_->findChild<QLabel *>(u"noStudentsLabel"_s);
    EXPECT_TRUE(empty->isVisibleTo(&*view_));
    EXPECT_EQ(empty->text(), u"Lớp không có học sinh nào ngày 05/03/2025."_s);
    EXPECT_FALSE(roster()->isVisibleTo(&*view_));
    EXPECT_FALSE(view_->findChild<QPushButton *>(u"saveAttendanceButton"_s)->isEnabled());
    EXPECT_FALSE(view_->findChild<QPushButton *>(u"allPresentButton"_s)->isEnabled());

    // Going back to a class with students has to lift the empty state again.
    combo(u"classCombo"_s)
        ->setCurrentIndex(combo(u"classCombo"_s)->findText(u"TOAN6A – Lớp TOAN6A"_s));
    EXPECT_FALSE(empty->isVisibleTo(&*view_));
    EXPECT_TRUE(view_->findChild<QPushButton *>(u"saveAttendanceButton"_s)->isEnabled());
}

TEST_F(AttendanceViewTest, OfTwoLessonsThatDayTheOneNearestNowIsShown)
{
    // The fixture's clock stands at 14:07 UTC.
    const QString twice =
        insert_class(center_, u"VAN6A"_s, lan_,
                     {{3, u"08:00"_s, u"09:00"_s, {}}, {3, u"19:00"_s, u"20:30"_s, {}}});
    // In UTC the evening lesson is the nearer one.
    const QTime now = QDateTime(TODAY, QTime(14, 7), Qt::UTC).toLocalTime().time();
    // Compares the wait until the later start with the time since the earlier end, in local time.
    // In UTC that is 4 h 53 min against 5 h 7 min, so the evening lesson wins; five hours behind
    // UTC it is 09:07, with 9 h 53 min against 7 min, and the morning lesson wins.
    const QString nearest =
        now.secsTo(QTime(19, 0)) < QTime(9, 0).secsTo(now) ? u"19:00–20:30"_s : u"08:00–09:00"_s;
    open();
    // The class id is the item's data, so the class is found without its label.
    combo(u"classCombo"_s)->setCurrentIndex(combo(u"classCombo"_s)->findData(twice));
    EXPECT_EQ(combo(u"sessionCombo"_s)->count(), 2);
    EXPECT_EQ(combo(u"sessionCombo"_s)->currentText(), nearest);
}

TEST_F(AttendanceViewTest, WithoutClassesThePageSaysSo)
{
    // This center has no classes, and those of the fixture's center must not appear for its
    // administrator. open() would sign in to center_ instead.
    sign_in(u"CENTER_ADMIN"_s, add_center(u"Trống"_s, u"TRONG"_s));
    AttendanceView view(auth());
    view.refresh();
    EXPECT_TRUE(view.findChild<QLabel *>(u"attendanceEmptyLabel"_s)->isVisibleTo(&view));
    EXPECT_FALSE(view.findChild<RosterTable *>(u"rosterTable"_s)->isVisibleTo(&view));
}

} // namespace
} // namespace vantora::testing

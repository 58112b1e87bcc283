/*
 * Checks the weekly schedule page: which lessons it shows, where their cards lie, how filters and
 * week buttons change them, and what is saved, printed or requested by a click. SetUp seeds three
 * classes of two teachers, giving four lessons in the week of the fixture's today, and open()
 * signs in and builds the view on top of them. Tests act on combos and buttons found by name, then
 * ask the WeekGrid for its cards again, since each card carries both its slot and its rectangle.
 * Classes beyond the seeded ones must be inserted before open().
 */
#include "view_test.h"

#include "models/class.h"
#include "repositories/class_repository.h"
#include "services/schedule_service.h"
#include "support/pdf_tools.h"
#include "support/study_records.h"
#include "views/schedule/schedule_view.h"
#include "views/schedule/week_grid.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

class ScheduleViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        center_ = add_center(u"Hà Nội"_s, u"HN"_s);
        lan_ = add_user(u"gv.lan"_s, u"TEACHER"_s, center_);
        // Weekdays count from 1 for Monday to 7 for Sunday. A slot may name its own room; one that
        // doesn't takes the room of its class. TOAN6A is therefore in P201 on Wednesday but in
        // P101 on Friday.
        minh_ = add_user(u"gv.minh"_s, u"TEACHER"_s, center_);
        // The fixture's today is Wednesday 05/03/2025.
        insert_class(center_, u"TOAN6A"_s, lan_,
                     {{3, u"18:00"_s, u"19:30"_s, u"P201"_s}, {5, u"18:00"_s, u"19:30"_s, {}}});
        // Here the room belongs to the class, not the slot. The time overlaps TOAN6A's on
        // Wednesday from 18:30 to 19:30, which the layout test uses.
        insert_class(center_, u"VAN6A"_s, minh_, {{3, u"18:30"_s, u"20:00"_s, {}}}, u"P301"_s);
        insert_class(center_, u"ANH6A"_s, minh_, {{6, u"08:00"_s, u"09:30"_s, {}}});
    }

    // A teacher logs in as gv.lan, the owner of TOAN6A, because the page then depends on which
    // teacher is looking. For other roles any user of the center will do.
    void open(const QString &role)
    {
        if (role == u"TEACHER")
            ASSERT_TRUE(auth().login(u"gv.lan"_s, TEST_PASSWORD).ok);
        else
            sign_in(role, center_);
        view_.emplace(auth());
        view_->resize(1400, 900);
        view_->show();
        view_->refresh();
    }
    QList<WeekGrid::CardView> cards() const { return view_->findChild<WeekGrid *>()->cards(); }
    // Takes the first line of each description, the class's code and name. Sorting frees the tests
    // from the grid's own order, and duplicates stay: a class with two lessons in the week is
    // listed twice.
    QStringList card_texts() const
    {
        QStringList texts;
        for (const WeekGrid::CardView &card : cards())
            texts << card.description.split(u'\n').first();
        texts.sort();
        return texts;
    }
    // The text must match an entry exactly. findText() gives -1 otherwise, and setting that index
    // leaves the combo with nothing selected.
    void choose(const QString &filter, const QString &text)
    {
        auto *combo = view_->findChild<QComboBox *>(filter);
        combo->setCurrentIndex(combo->findText(text));
    }

    QString center_, lan_, minh_;
    std::optional<ScheduleView> view_;
};

TEST_F(ScheduleViewTest, TheWeekShowsEverySlotWithTeacherAndRoomAndMarksToday)
{
    open(u"CENTER_ADMIN"_s);
    // Two lessons of TOAN6A and one each of VAN6A and ANH6A.
    ASSERT_EQ(cards().size(), 4);
    QStringList tips;
    for (const WeekGrid::CardView &card : cards())
        tips << card.description;
    EXPECT_TRUE(
        tips.contains(u"TOAN6A · Lớp TOAN6A\n18:00–19:30\nGV: Người dùng gv.lan\nPhòng P201"_s))
        << tips.join(u" | "_s).toStdString();
    EXPECT_TRUE(
        tips.contains(u"ANH6A · Lớp ANH6A\n08:00–09:30\nGV: Người dùng gv.minh\nPhòng P101"_s));

    // All marked headers are collected, so comparing the whole list also proves that no second day
    // is marked.
    QStringList today;
    for (const QLabel *header : view_->findChildren<QLabel *>(u"dayHeader"_s))
        if (header->property("today").toBool())
            today << header->text();
    EXPECT_EQ(today, QStringList{u"Thứ 4\nHôm nay, 05/03"_s});
    EXPECT_EQ(view_->findChild<QLabel *>(u"weekLabel"_s)->text(), u"Tuần 03/03 – 09/03/2025"_s);

    // Wednesday's two classes overlap: side by side in the day's column.
    QRect math, literature;
    for (const WeekGrid::CardView &card : cards()) {
        // TOAN6A has a Friday card too, so the weekday is needed to pick the right one.
        if (card.slot.class_code == u"TOAN6A" && card.slot.weekday == 3)
            math = card.rect;
        if (card.slot.class_code == u"VAN6A")
            literature = card.rect;
    }
    // A default QRect is invalid, so this fails if either card was not found.
    ASSERT_TRUE(math.isValid() && literature.isValid());
    // The class that starts first, at 18:00, takes the left lane; the one from 18:30 lies to its
    // right and, as the next check asks, lower down.
    EXPECT_LE(math.right(), literature.left());
    EXPECT_LT(math.top(), literature.top());
}

TEST_F(ScheduleViewTest, FiltersByTeacherAndRoom)
{
    open(u"CENTER_ADMIN"_s);
    choose(u"teacherFilter"_s, u"Người dùng gv.minh"_s);
    EXPECT_EQ(card_texts(), (QStringList{u"ANH6A · Lớp ANH6A"_s, u"VAN6A · Lớp VAN6A"_s}));
    // The filters add up: of the two classes of gv.minh only VAN6A is in P301.
    choose(u"roomFilter"_s, u"P301"_s);
    EXPECT_EQ(card_texts(), QStringList{u"VAN6A · Lớp VAN6A"_s});
    // Taking the teacher filter off must leave the room filter free to act alone. P101 then holds
    // ANH6A and the Friday lesson of TOAN6A, whose Wednesday lesson in P201 is left out.
    choose(u"teacherFilter"_s, u"Tất cả"_s);
    choose(u"roomFilter"_s, u"P101"_s);
    EXPECT_EQ(card_texts(), (QStringList{u"ANH6A · Lớp ANH6A"_s, u"TOAN6A · Lớp TOAN6A"_s}));

    // A refresh keeps the chosen filter.
    view_->refresh();
    EXPECT_EQ(view_->findChild<QComboBox *>(u"roomFilter"_s)->currentText(), u"P101"_s);
    EXPECT_EQ(cards().size(), 2);
}

TEST_F(ScheduleViewTest, ATeacherSeesOwnClassesWithoutTheTeacherFilter)
{
    open(u"TEACHER"_s);
    // The same class twice, for Wednesday and Friday, and nothing of the other teacher's.
    EXPECT_EQ(card_texts(), (QStringList{u"TOAN6A · Lớp TOAN6A"_s, u"TOAN6A · Lớp TOAN6A"_s}));
    EXPECT_FALSE(view_->findChild<QComboBox *>(u"teacherFilter"_s)->isVisible());
    EXPECT_TRUE(view_->findChild<QComboBox *>(u"roomFilter"_s)->isVisible());
}

TEST_F(ScheduleViewTest, WeeksGoBackAndForthAndShowAClassOnlyBetweenItsDates)
{
    // A course of next week only, on Mondays.
    models::ClassData data;
    data.code = u"HE"_s;
    data.name = u"Lớp hè"_s;
    data.status = u"upcoming"_s;
    // From Monday to Sunday of the week after the fixture's today, so the class belongs to exactly
    // one page of the schedule.
    data.start_date = QDate(2025, 3, 10);
    data.end_date = QDate(2025, 3, 16);
    data.schedule = {{1, u"08:00"_s, u"09:30"_s, {}}};
    ClassRepository().insert(models::build_class_doc(center_, data));
    open(u"CENTER_ADMIN"_s);
    auto *week = view_->findChild<QLabel *>(u"weekLabel"_s);
    const auto press = [this](const QString &name) {
        view_->findChild<QPushButton *>(name)->click();
    };
    const auto has_summer = [this] { return card_texts().contains(u"HE · Lớp hè"_s); };
    EXPECT_FALSE(has_summer());
    press(u"nextWeekButton"_s);
    EXPECT_EQ(week->text(), u"Tuần 10/03 – 16/03/2025"_s);
    EXPECT_TRUE(has_summer());
    // This is the week from 17/03, past the end date of 16/03. The four seeded lessons are there
    // again, so only the dated class has gone.
    press(u"nextWeekButton"_s);
    EXPECT_FALSE(has_summer());
    EXPECT_EQ(cards().size(), 4);
    // Goes back from two weeks ahead in one step.
    press(u"thisWeekButton"_s);
    EXPECT_EQ(week->text(), u"Tuần 03/03 – 09/03/2025"_s);
    press(u"previousWeekButton"_s);
    EXPECT_EQ(week->text(), u"Tuần 24/02 – 02/03/2025"_s);
    // The week chosen stays across a refresh.
    view_->refresh();
    EXPECT_EQ(week->text(), u"Tuần 24/02 – 02/03/2025"_s);
}

TEST_F(ScheduleViewTest, ThreeClassesAtOnceKeepTheirDetailsReadableAt1200Pixels)
{
    // Joins the two lessons already on Wednesday evening. From 18:30 to 19:30 all three run at
    // once, so the day needs three lanes.
    insert_class(center_, u"LY6A"_s, lan_, {{3, u"18:15"_s, u"19:45"_s, u"P401"_s}});
    open(u"CENTER_ADMIN"_s);
    // The window's narrowest: 1200 less the sidebar.
    view_->resize(950, 700);
    QApplication::processEvents();
    int wednesday = 0;
    for (const WeekGrid::CardView &card : cards()) {
        if (card.slot.weekday != 3)
            continue;
        ++wednesday;
        // A card may be up to 10 pixels narrower than its lane's minimum width.
        EXPECT_GE(card.rect.width(), WeekGrid::MIN_LANE_WIDTH - 10)
            << card.slot.class_code.toStdString();
        const QString shown = card.lines.join(u'\n');
        // Looks in the card's lines, not in its full description. A code, name, teacher or room
        // that was cut short or split over two lines would not be found.
        for (const QString &detail :
             {card.slot.class_code, card.slot.class_name, card.slot.teacher_name, card.slot.room})
            EXPECT_TRUE(shown.contains(detail)) << shown.toStdString();
    }
    // Makes sure that the loop really examined three cards.
    EXPECT_EQ(wednesday, 3);
}

TEST_F(ScheduleViewTest, DayHeadersStayInViewWhileTheHoursScroll)
{
    open(u"CENTER_ADMIN"_s);
    // Low enough that the hours cannot all fit, which gives the vertical scroll bar something to
    // do.
    view_->resize(1200, 400);
    QApplication::processEvents();
    auto *scroll = view_->findChild<QScrollArea *>(u"scheduleScroll"_s);
    const QList<QLabel *> headers = view_->findChildren<QLabel *>(u"dayHeader"_s);
    ASSERT_EQ(headers.size(), 7);
    // Measured in the view's coordinates, so that the position would change if the header moved
    // with the scrolled hours.
    const QPoint before = headers[0]->mapTo(&*view_, QPoint());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // If nothing had scrolled, an unmoved header would prove nothing.
    ASSERT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(scroll->isAncestorOf(headers[0]));
    EXPECT_EQ(headers[0]->mapTo(&*view_, QPoint()), before);
}

// Ten classes at once on Monday widen the week past the page at the window's narrowest: the day
// headers move with the hours when the week scrolls sideways, each over its own day.
TEST_F(ScheduleViewTest, DayHeadersFollowTheWeekScrolledSideways)
{
    for (int i = 0; i < 10; ++i)
        insert_class(center_, u"LOP%1"_s.arg(i), lan_, {{1, u"08:00"_s, u"09:30"_s, {}}});
    // Gives the last column a card as well, so the header at the far right is checked too.
    insert_class(center_, u"CN1"_s, lan_, {{7, u"08:00"_s, u"09:30"_s, {}}});
    open(u"CENTER_ADMIN"_s);
    view_->resize(950, 700);
    QApplication::processEvents();
    auto *scroll = view_->findChild<QScrollArea *>(u"scheduleScroll"_s);
    QScrollBar *sideways = scroll->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    auto *grid = view_->findChild<WeekGrid *>();
    const QList<QLabel *> headers = view_->findChildren<QLabel *>(u"dayHeader"_s);
    ASSERT_EQ(headers.size(), 7);
    // Both ends and the middle: an offset that is wrong only once scrolled would not show at 0.
    for (const int position : {0, sideways->maximum() / 2, sideways->maximum()}) {
        sideways->setValue(position);
        for (const WeekGrid::CardView &card : cards()) {
            // Headers run from Monday to Sunday, so weekday 1 is index 0 and weekday 7 is index 6.
            QLabel *header = headers[card.slot.weekday - 1];
            const int left = header->mapTo(&*view_, QPoint()).x();
            // The header and the card's centre are both mapped to the view, which takes in
            // whatever each has scrolled. The centre must lie from the header's left edge up to,
            // but not including, its right end.
            const int middle = grid->mapTo(&*view_, card.rect.center()).x();
            EXPECT_TRUE(left <= middle && middle < left + header->width())
                << card.slot.class_code.toStdString() << " at " << position;
        }
    }
}

TEST_F(ScheduleViewTest, AClickOnALessonAsksForItsAttendanceThatDay)
{
    open(u"CENTER_ADMIN"_s);
    // Has to be connected before the clicks, since a spy records only what is emitted afterwards.
    QSignalSpy asked(&*view_, &ScheduleView::attendance_requested);
    auto *grid = view_->findChild<WeekGrid *>();
    // Clicks both lessons of TOAN6A. The clicks go to the grid itself, at the centre of each
    // card's rectangle.
    for (const WeekGrid::CardView &card : cards())
        if (card.slot.class_code == u"TOAN6A")
            QTest::mouseClick(grid, Qt::LeftButton, {}, card.rect.center());
    // Wednesday is today; Friday's lesson is still to come.
    ASSERT_EQ(asked.size(), 1);
    // The signal carries the lesson's date second and its starting time third; the first argument
    // is only required not to be empty.
    EXPECT_EQ(asked[0][1].toDate(), QDate(2025, 3, 5));
    EXPECT_FALSE(asked[0][0].toString().isEmpty());
    EXPECT_EQ(asked[0][2].toString(), u"18:00"_s);
}

TEST_F(ScheduleViewTest, AFilterThatMatchesNothingSaysSo)
{
    open(u"CENTER_ADMIN"_s);
    choose(u"teacherFilter"_s, u"Người dùng gv.minh"_s);
    // P201 is used by the other teacher alone, so each filter matches something and only the two
    // together match nothing.
    choose(u"roomFilter"_s, u"P201"_s);
    EXPECT_TRUE(cards().isEmpty());
    auto *empty = view_->findChild<QLabel *>(u"scheduleEmptyLabel"_s);
    EXPECT_TRUE(empty->isVisibleTo(&*view_));
    EXPECT_EQ(empty->text(), u"Không có buổi học nào phù hợp với bộ lọc."_s);
}

TEST_F(ScheduleViewTest, TheFilteredWeekIsSavedAsPdfAndPrinted)
{
    const QString data = configure_data_folder();
    open(u"CENTER_ADMIN"_s);
    choose(u"teacherFilter"_s, u"Người dùng gv.minh"_s);
    const QString target = QDir(files_dir_.path()).filePath(u"tuan.pdf"_s);
    // The only answer queued. The second click on the save button, at the end of the test,
    // therefore counts as cancelled.
    chooser_->answers.push_back(target);
    view_->findChild<QPushButton *>(u"savePdfButton"_s)->click();

    ASSERT_EQ(chooser_->calls.size(), 1);
    EXPECT_EQ(chooser_->calls[0].caption, u"Lưu PDF"_s);
    // The suggested name carries the Monday of the week shown, in the reports folder under the
    // data folder. Separators are made alike because the dialog may be given native ones.
    EXPECT_EQ(QDir::fromNativeSeparators(chooser_->calls[0].dir),
              QDir::fromNativeSeparators(data) + u"/reports/LichHoc_03-03-2025.pdf"_s);
    EXPECT_EQ(box_texts(),
              QStringList{u"Thành công: Đã lưu %1."_s.arg(QDir::toNativeSeparators(target))});
    // simplified() turns line breaks and runs of spaces into single spaces, so a phrase broken in
    // the PDF is still found.
    const QString text = pdf_text(target).simplified();
    EXPECT_TRUE(text.contains(u"LỊCH HỌC TRONG TUẦN"_s));
    EXPECT_TRUE(text.contains(u"Tuần 03/03 – 09/03/2025 · Giáo viên: Người dùng gv.minh"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"VAN6A"_s));
    EXPECT_TRUE(text.contains(u"Hà Nội"_s));
    // The class of the filtered-out teacher must not reach the paper.
    EXPECT_FALSE(text.contains(u"TOAN6A"_s));

    view_->findChild<QPushButton *>(u"printButton"_s)->click();
    ASSERT_EQ(printer_->printed.size(), 1);
    // A4 in points, lying on its side.
    EXPECT_EQ(pdf_page_size(printer_->printed[0]), u"842 x 595"_s);
    EXPECT_TRUE(pdf_text(printer_->printed[0]).contains(u"VAN6A"_s));

    // Cancelled: nothing written, nothing said.
    view_->findChild<QPushButton *>(u"savePdfButton"_s)->click();
    // Still just the message of the first save: neither the printing nor the cancelled save added
    // one.
    EXPECT_EQ(box_texts().size(), 1);
}

TEST_F(ScheduleViewTest, AnEmptyWeekSaysSo)
{
    // A second center without classes; those seeded in the fixture's own center must not show
    // here.
    sign_in(u"CENTER_ADMIN"_s, add_center(u"Trống"_s, u"TRONG"_s));
    ScheduleView view(auth());
    view.refresh();
    EXPECT_TRUE(view.findChild<WeekGrid *>()->cards().isEmpty());
    // This view is never shown, so isVisible() would be false in any case. isVisibleTo() tells
    // whether the label would appear along with the view.
    EXPECT_TRUE(view.findChild<QLabel *>(u"scheduleEmptyLabel"_s)->isVisibleTo(&view));
}

} // namespace
} // namespace vantora::testing

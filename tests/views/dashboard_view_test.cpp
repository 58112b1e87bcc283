/*
 * Checks which cards the dashboard shows to each role, in which grid cells and with which values,
 * and also the new-students chart and the money format. The view tests build a DashboardView over
 * auth() and call refresh(), which fills the page for the signed-in user. Cards are read back from
 * the grid layout, so their order and position are tested along with their text.
 */
#include "views/dashboard/dashboard_view.h"

#include "models/student.h"
#include "repositories/student_repository.h"
#include "support/printers.h"
#include "utils/clock.h"
#include "view_test.h"
#include "widgets/bar_chart.h"
#include "widgets/stat_card.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// A card as found in the grid: its two texts and its cell.
struct PlacedCard
{
    QString heading;
    QString value;
    int row;
    int column;
};

class DashboardViewTest : public testing::ViewTest
{
protected:
    // Walks the first grid layout found in the view, in the order the items were added. A widget
    // that is not a StatCard is kept with empty texts, so it shows up as a mismatch and a wrong
    // count instead of being skipped.
    QList<PlacedCard> cards(DashboardView &view)
    {
        auto *grid = view.findChild<QGridLayout *>();
        QList<PlacedCard> placed;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, row_span = 0, column_span = 0;
            grid->getItemPosition(i, &row, &column, &row_span, &column_span);
            auto *card = qobject_cast<StatCard *>(grid->itemAt(i)->widget());
            placed.append({card ? card->heading() : QString(), card ? card->value() : QString(),
                           row, column});
        }
        return placed;
    }
    // isHidden() reports an explicit hide, so it gives the right answer even though the view
    // itself is never shown.
    static bool quick_actions_shown(DashboardView &view)
    {
        return !view.findChild<QFrame *>(u"quickActions"_s)->isHidden();
    }
};

TEST_F(DashboardViewTest, SystemAdministratorSeesCenterCountsAndTheShortcut)
{
    // The first two centers are created locked, so the cards must read 5 in total, 3 active and 2
    // locked.
    for (int i = 0; i < 5; ++i)
        add_center(u"Trung tâm %1"_s.arg(i), u"TT%1"_s.arg(i), i < 2);
    sign_in(u"SUPER_ADMIN"_s);

    DashboardView view(auth());
    view.refresh();

    auto *greeting = view.findChild<QLabel *>(u"greetingLabel"_s);
    EXPECT_EQ(greeting->text(), u"Xin chào, Người dùng signed.in! 👋"_s);
    // Plain text makes a user name containing markup appear as typed instead of being rendered.
    EXPECT_EQ(greeting->textFormat(), Qt::PlainText);
    EXPECT_TRUE(quick_actions_shown(view));
    const QList<PlacedCard> placed = cards(view);
    ASSERT_EQ(placed.size(), 3);
    const QList<std::pair<QString, QString>> expected = {
        {u"🏫  Tổng trung tâm"_s, u"5"_s},
        {u"✅  Đang hoạt động"_s, u"3"_s},
        {u"🔒  Đã khóa"_s, u"2"_s},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(placed[i].heading, expected[i].first);
        EXPECT_EQ(placed[i].value, expected[i].second);
        EXPECT_EQ(placed[i].row, 0);
        EXPECT_EQ(placed[i].column, i);
    }

    // Listens before the click. The view only announces the request and leaves opening the form to
    // whoever is connected.
    QSignalSpy requested(&view, &DashboardView::create_center_requested);
    view.findChild<QPushButton *>(u"createCenterButton"_s)->click();
    EXPECT_EQ(requested.count(), 1);
}

// One sign-in and what it should see. The defaults describe a user who sees the money cards but
// not the ungraded work.
struct CenterUserCase
{
    const char *role;
    bool with_center;
    const char *teachers; // the "Giáo viên" card
    QStringList permissions = {};
    bool money = true; // the six money cards
    bool work = false; // "Bài chưa chấm", for holders of assignments
};

class DashboardCenterUserTest : public DashboardViewTest,
                                public ::testing::WithParamInterface<CenterUserCase>
{
};

TEST_P(DashboardCenterUserTest, SeesItsCardsInRowsOfFour)
{
    const CenterUserCase &c = GetParam();
    const QString center = add_center(u"Trung tâm A"_s, u"TTA"_s);
    // A second center whose teacher must not be counted in the first one's card.
    const QString other = add_center(u"Trung tâm B"_s, u"TTB"_s);
    add_user(u"gv.one"_s, u"TEACHER"_s, center);
    add_user(u"gv.two"_s, u"TEACHER"_s, center);
    add_user(u"gv.other"_s, u"TEACHER"_s, other);
    add_user(u"kt.one"_s, u"ACCOUNTANT"_s, center);
    sign_in(QString::fromLatin1(c.role), c.with_center ? center : QString(), c.permissions);

    DashboardView view(auth());
    view.refresh();

    EXPECT_FALSE(quick_actions_shown(view));
    const QList<PlacedCard> placed = cards(view);
    const QStringList all_headings = {u"👨\u200D🎓  Học sinh"_s,
                                      u"👨\u200D🏫  Giáo viên"_s,
                                      u"📚  Lớp học"_s,
                                      u"✅  Lớp hoạt động"_s,
                                      u"💰  HP đã thu (tháng)"_s,
                                      u"⏳  HP còn thu"_s,
                                      u"📈  Doanh thu tháng"_s,
                                      u"📉  Chi phí tháng"_s,
                                      u"💵  Lợi nhuận"_s,
                                      u"💵  Thu nhập GV"_s,
                                      u"🆕  HS mới"_s,
                                      u"📤  HS nghỉ"_s,
                                      u"📝  Bài chưa chấm"_s};
    QStringList headings;
    // Entries 4 to 9 are the money cards and entry 12 is the ungraded work. With neither, 4 + 2 =
    // 6 cards remain; a teacher with work but no money sees 7.
    for (int i = 0; i < all_headings.size(); ++i)
        if ((c.money || i < 4 || i > 9) && (c.work || i < 12))
            headings << all_headings[i];
    ASSERT_EQ(placed.size(), headings.size());
    for (int i = 0; i < headings.size(); ++i) {
        EXPECT_EQ(placed[i].heading, headings[i]);
        // Cards close up when some are left out: the position follows from the index in the
        // filtered list, so card 5 sits in row 1, column 1.
        EXPECT_EQ(placed[i].row, i / 4);
        EXPECT_EQ(placed[i].column, i % 4);
        // Nothing has been paid or spent, so money cards read "0 đ" and the rest a bare "0",
        // except for the teacher card at index 1. The spaces around HP match the two tuition
        // headings.
        const bool money = headings[i].contains(u" HP "_s) || headings[i].contains(u"💵"_s) ||
                           headings[i].contains(u"📈"_s) || headings[i].contains(u"📉"_s);
        const QString expected =
            i == 1 ? QString::fromLatin1(c.teachers) : (money ? u"0 đ"_s : u"0"_s);
        EXPECT_EQ(placed[i].value, expected) << placed[i].heading.toStdString();
    }
}

// The signed-in teacher is also a member of the center, hence 3 instead of 2, and a user without a
// center counts 0. For STAFF, either the tuition or the finance permission alone brings all six
// money cards, and having neither brings none.
INSTANTIATE_TEST_SUITE_P(
    Roles, DashboardCenterUserTest,
    ::testing::Values(CenterUserCase{"CENTER_ADMIN", true, "2", {}, true, true},
                      CenterUserCase{"TEACHER", true, "3", {}, false, true},
                      CenterUserCase{"ACCOUNTANT", true, "2"},
                      CenterUserCase{"STAFF", true, "2", {}, false},
                      CenterUserCase{"STAFF", true, "2", {u"tuition"_s}},
                      CenterUserCase{"STAFF", true, "2", {u"finance"_s}},
                      CenterUserCase{"TEACHER", false, "0", {}, false}));

TEST_F(DashboardViewTest, NewStudentsOfTheYearAreDrawnAsABarChart)
{
    const QString center = add_center(u"Trung tâm A"_s, u"TTA"_s);
    sign_in(u"CENTER_ADMIN"_s, center);
    DashboardView view(auth());
    view.refresh();
    // With no students the placeholder takes the chart's place. The two are swapped on refresh and
    // are never both visible here.
    EXPECT_FALSE(view.findChild<QLabel *>(u"chartPlaceholder"_s)->isHidden());
    EXPECT_FALSE(view.findChild<QLabel *>(u"chartPlaceholder"_s)->text().contains(u"Phase"_s));
    EXPECT_TRUE(view.findChild<BarChart *>(u"newStudentsChart"_s)->isHidden());

    models::StudentData data;
    data.full_name = u"Học Sinh Mới"_s;
    StudentRepository().insert(
        models::build_student_doc(center, u"HS00001"_s, data, clock::today()));
    view.refresh();
    auto *chart = view.findChild<BarChart *>(u"newStudentsChart"_s);
    EXPECT_FALSE(chart->isHidden());
    EXPECT_TRUE(view.findChild<QLabel *>(u"chartPlaceholder"_s)->isHidden());
    EXPECT_EQ(chart->chart()->title(), u"Học sinh mới theo tháng"_s);
    auto *series = qobject_cast<QBarSeries *>(chart->chart()->series().value(0));
    // Guards the line below: the cast gives null if the chart has no series or one of another
    // kind.
    ASSERT_NE(series, nullptr);
    const QBarSet *set = series->barSets().value(0);
    ASSERT_EQ(set->count(), 12);
    // One bar per month, with January at index 0, so a student admitted in May is counted at index
    // 4. Insert and check both take the date from the same clock.
    EXPECT_EQ(set->at(clock::today().month() - 1), 1.0);
    EXPECT_EQ(cards(view)[0].value, u"1"_s);
    // Card 10 is the month's new students; card 0 is the total.
    EXPECT_EQ(cards(view)[10].value, u"1"_s);
}

TEST_F(DashboardViewTest, RefreshingTwiceLeavesOneSetOfCards)
{
    sign_in(u"CENTER_ADMIN"_s, add_center(u"Trung tâm A"_s, u"TTA"_s));
    DashboardView view(auth());
    view.refresh();
    view.refresh();

    // The grid alone would miss old cards that were taken out of the layout but still belong to
    // the view, so the child widgets are counted as well.
    EXPECT_EQ(cards(view).size(), 13);
    // And the admissions part's one card of the month's new leads.
    EXPECT_EQ(view.findChildren<StatCard *>().size(), 14);
}

TEST_F(DashboardViewTest, NobodySignedInLeavesThePageAsItIs)
{
    // Nobody signs in, so refresh() must return without adding cards or a greeting, and without
    // failing on the absent user.
    DashboardView view(auth());
    view.refresh();
    EXPECT_TRUE(cards(view).isEmpty());
    EXPECT_TRUE(view.findChild<QLabel *>(u"greetingLabel"_s)->text().isEmpty());
}

// The text is read as UTF-8 because of the đ.
struct MoneyCase
{
    store::Value amount;
    const char *text;
};

class FmtMoneyTest : public ::testing::TestWithParam<MoneyCase>
{
};

TEST_P(FmtMoneyTest, FormatsWholeDong)
{
    EXPECT_EQ(DashboardView::_fmt_money(GetParam().amount), QString::fromUtf8(GetParam().text));
}

// Fractions are cut towards zero: 2500.9 gives 2.500, -2500.9 gives -2.500, and -0.5 gives 0
// without a minus sign. The smallest 64-bit integer has no positive counterpart of that type, and
// 1e21 does not fit it at all, yet both must print in full. Text counts only as a whole number,
// with outer spaces and leading zeros dropped, so " -075000 " gives -75.000 while "12.5" and "1e3"
// give 0, as do NaN, infinity and null.
INSTANTIATE_TEST_SUITE_P(
    Amounts, FmtMoneyTest,
    ::testing::Values(
        MoneyCase{0, "0 đ"}, MoneyCase{999, "999 đ"}, MoneyCase{1000, "1.000 đ"},
        MoneyCase{1234567, "1.234.567 đ"}, MoneyCase{-1500, "-1.500 đ"},
        MoneyCase{std::numeric_limits<std::int64_t>::min(), "-9.223.372.036.854.775.808 đ"},
        MoneyCase{2500.9, "2.500 đ"}, MoneyCase{-2500.9, "-2.500 đ"}, MoneyCase{-0.5, "0 đ"},
        MoneyCase{1e21, "1.000.000.000.000.000.000.000 đ"}, MoneyCase{std::nan(""), "0 đ"},
        MoneyCase{std::numeric_limits<double>::infinity(), "0 đ"}, MoneyCase{u"1234"_s, "1.234 đ"},
        MoneyCase{u" -075000 "_s, "-75.000 đ"}, MoneyCase{u"-0"_s, "0 đ"},
        MoneyCase{u"12.5"_s, "0 đ"}, MoneyCase{u"1e3"_s, "0 đ"}, MoneyCase{u"abc"_s, "0 đ"},
        MoneyCase{u""_s, "0 đ"}, MoneyCase{store::Null{}, "0 đ"}));

} // namespace
} // namespace vantora

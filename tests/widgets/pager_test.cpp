/*
 * Checks the pager's page arithmetic and its buttons. The pager reports the page a click asks for
 * and leaves it to its owner to call set_page, which updates the label and the buttons.
 */
#include "widgets/pager.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

TEST(PagerTest, PagesForRoundsUpAndNeverGivesZero)
{
    // At 100 rows a page, 100 rows fill one page and 101 need two. Zero and negative totals still
    // give 1.
    const struct
    {
        std::int64_t total;
        int expected;
    } cases[] = {{0, 1}, {1, 1}, {100, 1}, {101, 2}, {5000, 50}, {5001, 51}, {-3, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(Pager::pages_for(c.total, 100), c.expected) << c.total;
}

TEST(PagerTest, ShowsThePageEnablesOnlyUsefulButtonsAndAsksForNeighbours)
{
    Pager pager;
    auto *previous = pager.findChild<QPushButton *>(u"previousPageButton"_s);
    auto *next = pager.findChild<QPushButton *>(u"nextPageButton"_s);
    auto *label = pager.findChild<QLabel *>(u"pageLabel"_s);
    QSignalSpy requested(&pager, &Pager::page_requested);

    pager.set_page(1, 1);
    EXPECT_EQ(label->text(), u"Trang 1/1"_s);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());

    pager.set_page(2, 3);
    EXPECT_EQ(label->text(), u"Trang 2/3"_s);
    next->click();
    previous->click();
    ASSERT_EQ(requested.count(), 2);
    EXPECT_EQ(requested.at(0).at(0).toInt(), 3);
    // Asks for 1 and not 2: the click on next did not move the pager off page 2.
    EXPECT_EQ(requested.at(1).at(0).toInt(), 1);

    // A page past the end (rows deleted elsewhere) shows the last one.
    pager.set_page(9, 3);
    EXPECT_EQ(pager.page(), 3);
    EXPECT_FALSE(next->isEnabled());
}

} // namespace
} // namespace vantora

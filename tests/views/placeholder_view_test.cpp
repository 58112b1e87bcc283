/*
 * Checks the page shown for modules that are still to come: a key given to PlaceholderView selects
 * the title and the phase named in its message. A parameterised test covers three planned keys and
 * one unknown key, and a separate test fixes the content and order of PHASE_MAP.
 */
#include "views/placeholder_view.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vantora::PlaceholderView;

namespace {

struct PlaceholderCase
{
    QString key;
    QString title;
    QString message;
};

class PlaceholderViewTest : public ::testing::TestWithParam<PlaceholderCase>
{
};

TEST_P(PlaceholderViewTest, NamesTheModuleAndItsPhase)
{
    const PlaceholderCase &c = GetParam();
    PlaceholderView view(c.key);
    EXPECT_EQ(view.objectName(), u"pageContainer"_s);
    EXPECT_FALSE(view.reloads_on_visit());
    EXPECT_EQ(view.findChild<QLabel *>(u"placeholderTitle"_s)->text(), c.title);
    EXPECT_EQ(view.findChild<QLabel *>(u"placeholderMessage"_s)->text(), c.message);
}

// A key outside the map still yields a usable page: "unknown" falls back to the title "Module" and
// to "?" as its phase.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlaceholderViewTest,
    ::testing::Values(
        PlaceholderCase{u"students"_s, u"Học sinh"_s,
                        u"Module này sẽ được triển khai ở Phase 2."_s},
        PlaceholderCase{u"tests"_s, u"Test đầu vào"_s,
                        u"Module này sẽ được triển khai ở Phase 4."_s},
        PlaceholderCase{u"reports"_s, u"Báo cáo"_s, u"Module này sẽ được triển khai ở Phase 7."_s},
        PlaceholderCase{u"unknown"_s, u"Module"_s, u"Module này sẽ được triển khai ở Phase ?."_s}));

TEST(PlaceholderPhaseMap, HoldsTheFifteenPlannedModulesInOrder)
{
    QStringList keys;
    for (const auto &entry : PlaceholderView::PHASE_MAP)
        keys.append(entry.key);
    // QStringList equality is sensitive to order and length, so adding, removing or moving an
    // entry of the map means changing this list too.
    EXPECT_EQ(keys, (QStringList{u"students"_s, u"teachers"_s, u"classes"_s, u"schedule"_s,
                                 u"attendance"_s, u"tuition"_s, u"assignments"_s, u"learning"_s,
                                 u"honors"_s, u"admissions"_s, u"tests"_s, u"staff"_s, u"income"_s,
                                 u"finance"_s, u"reports"_s}));
}

} // namespace

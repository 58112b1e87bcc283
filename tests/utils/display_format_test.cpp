/*
 * Checks how schedule_summary() turns a list of class slots into one line of text, merging days
 * that share a time.
 */
#include "utils/display_format.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

TEST(DisplayFormat, ScheduleGroupsWeekdaysSharingATime)
{
    using models::ClassSlot;
    struct Case
    {
        QList<ClassSlot> slots;
        QString summary;
    };
    // Groups follow their first weekday, not the time or the input order: day 2 at 17:30 comes
    // before day 6 at 08:00.
    const Case cases[] = {
        {{}, {}},
        {{{3, u"18:00"_s, u"19:30"_s, {}}, {1, u"18:00"_s, u"19:30"_s, u"P1"_s}},
         u"T2, T4 18:00–19:30"_s},
        {{{6, u"08:00"_s, u"09:30"_s, {}},
          {2, u"17:30"_s, u"19:00"_s, {}},
          {4, u"17:30"_s, u"19:00"_s, {}}},
         u"T3, T5 17:30–19:00; T7 08:00–09:30"_s},
        {{{7, u"09:00"_s, u"11:00"_s, {}}}, u"CN 09:00–11:00"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(schedule_summary(c.slots), c.summary);
}

} // namespace
} // namespace vantora

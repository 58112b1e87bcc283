/*
 * Checks which weekly slots an actor gets from the schedule service, and in what order. The
 * fixture fills one center with three running classes and a finished one, plus a class in a second
 * center. Tests ask for the week as different actors and compare it as lines of text, so order,
 * teacher and room are checked together.
 */
#include "service_fixture.h"

#include "repositories/class_repository.h"
#include "services/schedule_service.h"
#include "store/command_counter.h"
#include "support/study_records.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

class ScheduleServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        service_.emplace();
        center_ = insert_center(u"Hà Nội"_s, u"HN"_s);
        lan_ = insert_user(u"gv.lan"_s, UserRole::TEACHER, center_, u"Trần Thị Lan"_s);
        minh_ = insert_user(u"gv.minh"_s, UserRole::TEACHER, center_, u"Lê Minh"_s);
        // The later weekday is given first, so the expected order can only come from sorting. One
        // slot has its own room and the other none, which covers the fallback to the class's room.
        insert_class(center_, u"TOAN6A"_s, lan_,
                     {{5, u"18:00"_s, u"19:30"_s, {}}, {2, u"18:00"_s, u"19:30"_s, u"P202"_s}});
        insert_class(center_, u"VAN6A"_s, minh_, {{2, u"08:00"_s, u"09:30"_s, {}}}, u"P301"_s);
        // A class without a teacher must still appear, with an empty teacher name.
        insert_class(center_, u"ANH6A"_s, {}, {{7, u"09:00"_s, u"10:30"_s, {}}});
        // The finished class and the other center's class both sit on weekday 1, which no expected
        // line has, so a leak of either would show up first.
        const QString finished =
            insert_class(center_, u"CU1"_s, lan_, {{1, u"07:00"_s, u"08:00"_s, {}}});
        store::Document status{{u"status"_s, u"finished"_s}};
        ClassRepository().update(finished, status);
        insert_class(insert_center(u"Đà Nẵng"_s, u"DN"_s), u"KHAC"_s, {},
                     {{1, u"07:00"_s, u"08:00"_s, {}}});
    }

    // Writes one line per slot in the order received. An empty teacher name leaves two spaces in a
    // row, as the expected ANH6A line has.
    static QStringList describe(const QList<ScheduleSlot> &slots)
    {
        QStringList lines;
        for (const ScheduleSlot &slot : slots)
            lines << u"%1 %2-%3 %4 %5 %6"_s.arg(slot.weekday)
                         .arg(slot.start, slot.end, slot.class_code, slot.teacher_name, slot.room);
        return lines;
    }

    QString center_, lan_, minh_;
    std::optional<ScheduleService> service_;
};

TEST_F(ScheduleServiceTest, TheCentersWeekHoldsTheSlotsOfClassesNotFinished)
{
    // Seeding is left out of the count: two commands must be enough for the whole week, however
    // many classes it holds.
    store::CommandCounter::reset();
    const auto week = service_->week({{}, {}, UserRole::CENTER_ADMIN, center_});
    EXPECT_EQ(store::CommandCounter::count(), 2u);
    EXPECT_EQ(describe(week), (QStringList{u"2 08:00-09:30 VAN6A Lê Minh P301"_s,
                                           u"2 18:00-19:30 TOAN6A Trần Thị Lan P202"_s,
                                           u"5 18:00-19:30 TOAN6A Trần Thị Lan P101"_s,
                                           u"7 09:00-10:30 ANH6A  P101"_s}));
}

TEST_F(ScheduleServiceTest, ATeacherSeesOwnClassesAndOthersNothing)
{
    EXPECT_EQ(describe(service_->week({lan_, {}, UserRole::TEACHER, center_})),
              (QStringList{u"2 18:00-19:30 TOAN6A Trần Thị Lan P202"_s,
                           u"5 18:00-19:30 TOAN6A Trần Thị Lan P101"_s}));
    // The "schedule" key gives staff all four slots of the center. Staff with another key, an
    // accountant without keys and a super admin without a center get an empty list, not an error.
    EXPECT_EQ(service_->week({{}, {}, UserRole::STAFF, center_, {u"schedule"_s}}).size(), 4);
    EXPECT_TRUE(service_->week({{}, {}, UserRole::STAFF, center_, {u"students"_s}}).isEmpty());
    EXPECT_TRUE(service_->week({{}, {}, UserRole::ACCOUNTANT, center_}).isEmpty());
    EXPECT_TRUE(service_->week({{}, {}, UserRole::SUPER_ADMIN, {}}).isEmpty());
}

} // namespace
} // namespace vantora::testing

/*
 * Checks what the audit service stores and how it reads records back. The first test logs three
 * records and compares their stored fields, including ids that cannot be parsed; the second logs
 * fifty records under a moving clock and reads them with and without a center and a limit. The
 * fixture's fixed_now() is the base time of both.
 */
#include "service_fixture.h"

#include "services/audit_service.h"
#include "utils/clock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using AuditServiceTest = ServiceTest;

TEST_F(AuditServiceTest, StoresExactlyTheValuesPassed)
{
    AuditService audit;
    const QString center = u"0123456789abcdef01234567"_s;
    // With no center the record has no center_id key at all, as the key list below shows, while an
    // empty user id is still stored as a null user_id.
    audit.log({}, {}, u"Thiết lập thư mục dữ liệu: D:\\Vantora"_s, u"settings"_s);
    audit.log(u"abc"_s, u"Ai đó"_s, u"Hành động"_s, u"users"_s, {{u"k"_s, 1}}, center);
    // Upper-case hex is a valid id and reads back in lower case. The center `abc` is not one, so
    // center_id is present but null, unlike in the first record.
    audit.log(u"0123456789ABCDEF01234567"_s, u"X"_s, u"Y"_s, u"files"_s, {}, u"abc"_s);

    const auto records = audit_records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].keys(),
              (std::vector<QString>{u"_id"_s, u"user_id"_s, u"user_name"_s, u"action"_s,
                                    u"module"_s, u"data"_s, u"created_at"_s}));
    EXPECT_TRUE(records[0].get(u"user_id"_s).is_null());
    EXPECT_EQ(records[0].get(u"user_name"_s).as_text(), u""_s);
    EXPECT_EQ(records[0].get(u"created_at"_s).as_datetime(),
              store::DateTime::from_qdatetime(fixed_now()));
    EXPECT_TRUE(records[1].get(u"user_id"_s).is_null());
    EXPECT_EQ(records[1].get(u"data"_s).as_document(), (store::Document{{u"k"_s, 1}}));
    EXPECT_EQ(records[1].get(u"center_id"_s).as_object_id()->to_hex(), center);
    EXPECT_EQ(records[2].get(u"user_id"_s).as_object_id()->to_hex(), center);
    ASSERT_TRUE(records[2].contains(u"center_id"_s));
    EXPECT_TRUE(records[2].get(u"center_id"_s).is_null());
}

TEST_F(AuditServiceTest, GetLogsFiltersByCenterNewestFirstWithinTheLimit)
{
    const QString center = u"0123456789abcdef01234567"_s;
    int minute = 0;
    // The lambda reads minute by reference, so each record is stamped one minute after the one
    // before and no two tie when sorted by time.
    clock::set_clock_for_tests([&] { return fixed_now().addSecs(60 * minute); });
    AuditService audit;
    for (minute = 0; minute < 30; ++minute)
        audit.log({}, {}, u"center %1"_s.arg(minute), u"users"_s, {}, center);
    // minute carries on from 30, so the twenty global records are newer than the thirty of the
    // center, and a limit of 20 ends exactly at `global 30`.
    for (; minute < 50; ++minute)
        audit.log({}, {}, u"global %1"_s.arg(minute), u"centers"_s);

    const auto newest = audit.get_logs({}, 20);
    ASSERT_EQ(newest.size(), 20u);
    EXPECT_EQ(newest.front().get(u"action"_s).as_text(), u"global 49"_s);
    EXPECT_EQ(newest.back().get(u"action"_s).as_text(), u"global 30"_s);
    EXPECT_EQ(audit.get_logs().size(), 50u);

    const auto of_center = audit.get_logs(center);
    ASSERT_EQ(of_center.size(), 30u);
    EXPECT_EQ(of_center.front().get(u"action"_s).as_text(), u"center 29"_s);
    for (const auto &record : of_center)
        EXPECT_EQ(record.get(u"center_id"_s).as_object_id()->to_hex(), center);
}

} // namespace
} // namespace vantora::testing

/*
 * Checks what SearchService finds for different roles, comparing whole answers as text so that
 * group order, totals and details are all pinned. The parameterised fixture seeds two centers with
 * similar names, and each case supplies a role, permissions, a keyword and the expected groups. A
 * last test on the plain fixture covers a group with more matches than are shown.
 */
#include "services/search_service.h"

#include "models/student.h"
#include "repositories/student_repository.h"
#include "services/service_fixture.h"
#include "store/command_counter.h"
#include "support/study_records.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Each group as "Title: hit title [detail], ..." for comparing whole answers.
QStringList shown(const std::vector<SearchGroup> &groups)
{
    QStringList lines;
    for (const SearchGroup &group : groups) {
        QStringList hits;
        for (const SearchHit &hit : group.hits)
            hits << u"%1 [%2]"_s.arg(hit.title, hit.detail);
        // The joined hits are filled in last, so a percent sign in one of them is not taken for a
        // place still to be filled.
        lines << u"%1 %2: %3"_s.arg(group.title).arg(group.total).arg(hits.join(u", "_s));
    }
    return lines;
}

// One search and its whole expected answer. The name becomes part of the test's name, so it has to
// be unique and made of letters and digits.
struct SearchCase
{
    const char *name;
    UserRole role;
    QStringList permissions;
    QString keyword;
    QStringList expected;
};

class SearchServiceTest : public ServiceTest, public ::testing::WithParamInterface<SearchCase>
{
protected:
    void SetUp() override
    {
        // Every record here serves as a match or as something to leave out. VAN9 has no teacher,
        // Phạm Chi is in no class, and Đỗ Bình belongs to the other center and must not appear in
        // any answer.
        ServiceTest::SetUp();
        center_ = insert_center(u"Trung tâm Bình Minh"_s, u"TTBM"_s);
        const QString other = insert_center(u"Trung tâm Khác"_s, u"TTK"_s);
        teacher_ = insert_user(u"gv.binh"_s, UserRole::TEACHER, center_, u"Trần Bình"_s);
        insert_user(u"gv.an"_s, UserRole::TEACHER, center_, u"Nguyễn An"_s);
        const QString klass = insert_class(center_, u"TOAN9"_s, teacher_);
        insert_class(center_, u"VAN9"_s, {});
        insert_enrollment(center_, klass, insert_student(center_, 1, u"Lê Văn Bình"_s),
                          QDate(2024, 4, 1));
        models::StudentData chi;
        chi.full_name = u"Phạm Chi"_s;
        chi.parent_phone = u"0912345678"_s;
        StudentRepository().insert(
            models::build_student_doc(center_, models::student_code(2), chi, QDate(2024, 1, 2)));
        insert_student(other, 1, u"Đỗ Bình"_s);
    }

    QString center_;
    QString teacher_;
};

TEST_P(SearchServiceTest, FindsWhatTheActorMaySee)
{
    const SearchCase &c = GetParam();
    Actor actor;
    // The teacher case has to use the seeded teacher, since TOAN9 belongs to that account. The
    // other roles get a new account whose full name defaults to nguoi.dung, which matches none of
    // the keywords and so cannot add a hit.
    if (c.role == UserRole::SUPER_ADMIN) {
        actor = super_actor(insert_super_admin());
    } else if (c.role == UserRole::TEACHER) {
        actor = {teacher_, u"Trần Bình"_s, c.role, center_};
    } else {
        actor = {insert_user(u"nguoi.dung"_s, c.role, center_, {}, {}, c.permissions),
                 u"Người dùng"_s, c.role, center_, c.permissions};
    }
    // Reset after the actor's account is inserted, so only the search itself is counted.
    store::CommandCounter::reset();
    EXPECT_EQ(shown(SearchService().search(c.keyword, actor)), c.expected);
    // Every group's reads gathered into one command, then what they read from their answers.
    EXPECT_LE(store::CommandCounter::count(), 3u);
}

// The first case also shows that spaces around the keyword and its letter case do not matter.
// Staff with only the students permission do not get the teacher Trần Bình, though the name
// matches. For the teacher, 9 finds TOAN9 but neither VAN9 nor Phạm Chi, whose phone number
// contains a 9, because both lie outside the teacher's classes. The super admin gets accounts and
// centers, and no students.
INSTANTIATE_TEST_SUITE_P(
    Roles, SearchServiceTest,
    ::testing::Values(SearchCase{"CenterAdminByName",
                                 UserRole::CENTER_ADMIN,
                                 {},
                                 u"  bình "_s,
                                 {u"Học sinh 1: Lê Văn Bình [HS00001]"_s,
                                  u"Giáo viên 1: Trần Bình [gv.binh · TOAN9]"_s}},
                      SearchCase{"CenterAdminByClassCodeAndName",
                                 UserRole::CENTER_ADMIN,
                                 {},
                                 u"lớp TOAN"_s,
                                 {u"Lớp học 1: TOAN9 [Lớp TOAN9 · Trần Bình]"_s}},
                      SearchCase{"CenterAdminByCode",
                                 UserRole::CENTER_ADMIN,
                                 {},
                                 u"hs00002"_s,
                                 {u"Học sinh 1: Phạm Chi [HS00002 · 0912345678]"_s}},
                      SearchCase{"CenterAdminByParentPhone",
                                 UserRole::CENTER_ADMIN,
                                 {},
                                 u"0912345678"_s,
                                 {u"Học sinh 1: Phạm Chi [HS00002 · 0912345678]"_s}},
                      SearchCase{"StaffSeesOnlyItsModules",
                                 UserRole::STAFF,
                                 {u"students"_s},
                                 u"bình"_s,
                                 {u"Học sinh 1: Lê Văn Bình [HS00001]"_s}},
                      SearchCase{"TeacherSeesOwnClassesAndStudents",
                                 UserRole::TEACHER,
                                 {},
                                 u"9"_s,
                                 {u"Lớp học 1: TOAN9 [Lớp TOAN9 · Trần Bình]"_s}},
                      SearchCase{"NothingFound", UserRole::CENTER_ADMIN, {}, u"không có"_s, {}},
                      SearchCase{
                          "SuperAdminAccountsAndCenters",
                          UserRole::SUPER_ADMIN,
                          {},
                          u"bình"_s,
                          {u"Tài khoản 1: Trần Bình [gv.binh · Giáo viên · Trung tâm Bình Minh]"_s,
                           u"Trung tâm 1: Trung tâm Bình Minh [TTBM]"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

// Uses the plain fixture, as the test takes no parameter. Three students beyond the limit show
// that the total counts every match while the list of hits stops at GROUP_LIMIT.
TEST_F(ServiceTest, SearchShowsTheFirstHitsOfALargeGroupWithItsTotal)
{
    const QString center = insert_center(u"Trung tâm A"_s, u"TTA"_s);
    for (int number = 1; number <= SearchService::GROUP_LIMIT + 3; ++number)
        insert_student(center, number, u"Học Sinh %1"_s.arg(number));
    const Actor admin =
        center_admin_actor(insert_user(u"admin"_s, UserRole::CENTER_ADMIN, center), center);
    const std::vector<SearchGroup> groups = SearchService().search(u"học sinh"_s, admin);
    // Has to be fatal, because the next lines index groups[0].
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].total, SearchService::GROUP_LIMIT + 3);
    EXPECT_EQ(groups[0].hits.size(), std::size_t(SearchService::GROUP_LIMIT));
}

} // namespace
} // namespace vantora::testing

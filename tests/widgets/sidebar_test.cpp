/*
 * Checks which entries the sidebar builds for a signed-in user, which one it highlights, and what
 * it reports when an entry is pressed. Each test signs in through the shared fixture first and
 * then builds a Sidebar on the fixture's auth_, so the menu reflects that user from the start.
 * Small helpers turn the entries into plain lists of labels or active keys, which makes order and
 * duplicates part of each comparison. The later tests change the active key or the login and call
 * refresh() to see what a rebuild keeps.
 */
#include "widgets/sidebar.h"

#include "support/printers.h"
#include "support/signed_in_test.h"
#include "widgets/sidebar_button.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// Cuts the icon off each entry's text by splitting at the three spaces: "🏠   Tổng quan" gives
// "Tổng quan". A text without that separator would give an empty string, so a changed format shows
// up as a mismatch.
QStringList labels(const Sidebar &sidebar)
{
    QStringList texts;
    for (const SidebarButton *entry : sidebar.entries())
        texts.append(entry->text().section(u"   "_s, 1));
    return texts;
}

// Collects every highlighted entry instead of stopping at the first, so two entries active at once
// would fail a comparison with a one-element list.
QStringList active_keys(const Sidebar &sidebar)
{
    QStringList keys;
    for (const SidebarButton *entry : sidebar.entries()) {
        if (entry->is_active())
            keys.append(entry->key());
    }
    return keys;
}

// Gives nullptr for a key the menu lacks. The callers use the result directly, so they ask for
// keys that the signed-in role is known to have.
SidebarButton *entry(const Sidebar &sidebar, const QString &key)
{
    for (SidebarButton *e : sidebar.entries()) {
        if (e->key() == key)
            return e;
    }
    return nullptr;
}

struct MenuCase
{
    // Becomes the test's name suffix, so it must be unique among the cases and hold only letters,
    // digits or underscores.
    const char *name;
    const char *role;
    QStringList permissions;
    // Compared as a list, so the order counts as well as the content.
    QStringList expected;
};

class SidebarMenuTest : public testing::SignedInTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(SidebarMenuTest, ShowsTheEntriesOfTheUsersPermissionsInMenuOrder)
{
    sign_in(QString::fromLatin1(GetParam().role), GetParam().permissions);
    Sidebar sidebar(*auth_);
    EXPECT_EQ(labels(sidebar), GetParam().expected);
}

// Twenty labels in menu order. The case using them passes no permissions, so the role alone must
// bring them.
const QStringList CENTER_ADMIN_MENU = {u"Tổng quan"_s,    u"Thông tin trung tâm"_s,
                                       u"Học sinh"_s,     u"Giáo viên"_s,
                                       u"Lớp học"_s,      u"Lịch học"_s,
                                       u"Điểm danh"_s,    u"Học phí"_s,
                                       u"Bài tập"_s,      u"Học tập"_s,
                                       u"Vinh danh"_s,    u"Tuyển sinh"_s,
                                       u"Test đầu vào"_s, u"Nhân sự"_s,
                                       u"Thu nhập"_s,     u"Tài chính"_s,
                                       u"Báo cáo"_s,      u"Tài liệu"_s,
                                       u"Tài khoản"_s,    u"Cài đặt"_s};

// The teacher's "users" permission adds no accounts entry, so a fixed role ignores the list. Staff
// follow it: files, centers, reports and students come out as students, reports, files, in menu
// order and without centers. A role the menu does not know gets nothing, even with a permission
// that would give staff an entry.
INSTANTIATE_TEST_SUITE_P(
    Roles, SidebarMenuTest,
    ::testing::Values(MenuCase{"SuperAdmin",
                               "SUPER_ADMIN",
                               {},
                               {u"Tổng quan"_s, u"Trung tâm"_s, u"Tài khoản"_s, u"Cài đặt"_s}},
                      MenuCase{"CenterAdmin", "CENTER_ADMIN", {}, CENTER_ADMIN_MENU},
                      MenuCase{"Teacher",
                               "TEACHER",
                               {u"users"_s},
                               {u"Tổng quan"_s, u"Học sinh"_s, u"Lớp học"_s, u"Lịch học"_s,
                                u"Điểm danh"_s, u"Bài tập"_s, u"Học tập"_s, u"Tài liệu"_s}},
                      MenuCase{"Accountant",
                               "ACCOUNTANT",
                               {},
                               {u"Tổng quan"_s, u"Học phí"_s, u"Thu nhập"_s, u"Tài chính"_s,
                                u"Báo cáo"_s, u"Tài liệu"_s}},
                      MenuCase{"StaffInMenuOrderNeverCenters",
                               "STAFF",
                               {u"files"_s, u"centers"_s, u"reports"_s, u"students"_s},
                               {u"Học sinh"_s, u"Báo cáo"_s, u"Tài liệu"_s}},
                      MenuCase{"StaffWithoutPermissions", "STAFF", {}, {}},
                      MenuCase{"UnknownRole", "GUEST", {u"files"_s}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

using SidebarTest = testing::SignedInTest;

TEST_F(SidebarTest, LooksAndStartsOnTheDashboard)
{
    sign_in(u"TEACHER"_s);
    Sidebar sidebar(*auth_);
    EXPECT_EQ(sidebar.objectName(), u"sidebarRoot"_s);
    EXPECT_EQ(sidebar.minimumWidth(), 250);
    EXPECT_EQ(sidebar.maximumWidth(), 250);
    EXPECT_NE(sidebar.findChild<QLabel *>()->text().indexOf(u"📚  Vantora"_s), -1);
    EXPECT_EQ(entry(sidebar, u"dashboard"_s)->text(), u"🏠   Tổng quan"_s);
    EXPECT_EQ(sidebar.active_key(), u"dashboard"_s);
    EXPECT_EQ(active_keys(sidebar), QStringList{u"dashboard"_s});
    sidebar.resize(250, 600);
    // The pixel lies near the bottom right corner of the 250 by 600 sidebar, where its own
    // background is expected.
    const QImage image = sidebar.grab().toImage();
    EXPECT_EQ(image.pixelColor(245, 590), QColor(u"#0F172A"_s));
}

TEST_F(SidebarTest, StaffWithoutDashboardHasNothingHighlighted)
{
    sign_in(u"STAFF"_s, {u"files"_s});
    Sidebar sidebar(*auth_);
    // The dashboard stays the active key although this user has no such entry, so the key and the
    // highlight must be checked separately.
    EXPECT_EQ(sidebar.active_key(), u"dashboard"_s);
    EXPECT_TRUE(active_keys(sidebar).isEmpty());
}

TEST_F(SidebarTest, PressingAnEntryMarksItBeforeReporting)
{
    sign_in(u"ACCOUNTANT"_s);
    Sidebar sidebar(*auth_);
    QStringList reported;
    QStringList active_when_reported;
    // The slot runs during the press itself, so it records the highlight exactly as a receiver of
    // the signal would find it.
    QObject::connect(&sidebar, &Sidebar::menu_clicked, &sidebar, [&](const QString &key) {
        reported.append(key);
        active_when_reported = active_keys(sidebar);
    });

    QTest::mousePress(entry(sidebar, u"tuition"_s), Qt::LeftButton);
    EXPECT_EQ(reported, QStringList{u"tuition"_s});
    EXPECT_EQ(active_when_reported, QStringList{u"tuition"_s});
    EXPECT_EQ(sidebar.active_key(), u"tuition"_s);

    // Pressing the entry that is already active reports again, so the list holds the key twice.
    QTest::mousePress(entry(sidebar, u"tuition"_s), Qt::LeftButton);
    EXPECT_EQ(reported, (QStringList{u"tuition"_s, u"tuition"_s}));
}

TEST_F(SidebarTest, ActiveKeySurvivesRefresh)
{
    sign_in(u"TEACHER"_s);
    Sidebar sidebar(*auth_);
    sidebar.set_active(u"files"_s);
    EXPECT_EQ(active_keys(sidebar), QStringList{u"files"_s});
    sidebar.refresh();
    // Eight is the teacher's whole menu, as in the Teacher case above: the rebuild must replace
    // the entries, not append to them.
    EXPECT_EQ(labels(sidebar).size(), 8);
    EXPECT_EQ(active_keys(sidebar), QStringList{u"files"_s});

    // A key without an entry is kept but highlights nothing, before and after a rebuild.
    sidebar.set_active(u"centers"_s);
    EXPECT_TRUE(active_keys(sidebar).isEmpty());
    sidebar.refresh();
    EXPECT_EQ(sidebar.active_key(), u"centers"_s);
    EXPECT_TRUE(active_keys(sidebar).isEmpty());
}

TEST_F(SidebarTest, RefreshFollowsTheUserLoggedInNow)
{
    sign_in(u"SUPER_ADMIN"_s);
    Sidebar sidebar(*auth_);
    ASSERT_EQ(labels(sidebar).size(), 4);
    // Logging out alone is not expected to change the menu here; the refresh() that follows reads
    // the login again and finds nobody.
    auth_->logout();
    sidebar.refresh();
    EXPECT_TRUE(sidebar.entries().isEmpty());
}

} // namespace
} // namespace vantora

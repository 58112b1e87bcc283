/*
 * Checks that the main window has a page for every menu key and that a Page paints its own
 * background. The first test compares the static list of registrations, then builds a signed-in
 * window and asks it for the pages themselves.
 */
#include "support/printers.h"
#include "utils/constants.h"
#include "view_test.h"
#include "views/center_info/center_info_view.h"
#include "views/classes/classes_view.h"
#include "views/dashboard/dashboard_view.h"
#include "views/files/files_view.h"
#include "views/main_window.h"
#include "views/page.h"
#include "views/placeholder_view.h"
#include "views/reports/reports_view.h"
#include "views/settings/settings_view.h"
#include "views/students/students_view.h"
#include "views/teachers/teachers_view.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

class ScreenPagesTest : public testing::ViewTest
{
};

TEST_F(ScreenPagesTest, EveryMenuKeyLeadsToAPage)
{
    QStringList keys;
    // The list is static, so it can be read before any window or signed-in user exists. The
    // comparison below covers the order of the keys too.
    for (const auto &registration : MainWindow::screen_pages())
        keys.append(registration.key);
    EXPECT_EQ(keys, (QStringList{u"dashboard"_s,   u"centers"_s,  u"center_info"_s, u"files"_s,
                                 u"users"_s,       u"settings"_s, u"schedule"_s,    u"attendance"_s,
                                 u"classes"_s,     u"tuition"_s,  u"teachers"_s,    u"students"_s,
                                 u"reports"_s,     u"income"_s,   u"finance"_s,     u"admissions"_s,
                                 u"assignments"_s, u"tests"_s,    u"learning"_s,    u"staff"_s,
                                 u"honors"_s}));

    sign_in(u"CENTER_ADMIN"_s, add_center(u"A"_s, u"TTA"_s));
    MainWindow window(auth());
    for (const MenuItem &item : MENU_ITEMS)
        EXPECT_NE(window.page(item.key), nullptr) << item.key.toStdString();
    // qobject_cast gives null for an object of another class, so a placeholder or a wrong page
    // under one of these keys fails here.
    EXPECT_TRUE(qobject_cast<DashboardView *>(window.page(u"dashboard"_s)));
    EXPECT_TRUE(qobject_cast<CenterInfoView *>(window.page(u"center_info"_s)));
    EXPECT_TRUE(qobject_cast<FilesView *>(window.page(u"files"_s)));
    EXPECT_TRUE(qobject_cast<SettingsView *>(window.page(u"settings"_s)));
    EXPECT_TRUE(qobject_cast<ClassesView *>(window.page(u"classes"_s)));
    EXPECT_TRUE(qobject_cast<TeachersView *>(window.page(u"teachers"_s)));
    EXPECT_TRUE(qobject_cast<StudentsView *>(window.page(u"students"_s)));
    EXPECT_TRUE(qobject_cast<ReportsView *>(window.page(u"reports"_s)));
    // These pages must load their data anew on each visit, or they would go on showing what was
    // true the last time.
    for (const QString &key : {u"dashboard"_s, u"center_info"_s, u"files"_s, u"settings"_s,
                               u"classes"_s, u"teachers"_s, u"students"_s, u"reports"_s})
        EXPECT_TRUE(window.page(key)->reloads_on_visit()) << key.toStdString();
}

// Qt does not draw a style sheet's background for a plain QWidget subclass by itself; the class
// has to ask for it or paint it. The parent is black, so a page that paints nothing would leave a
// black pixel.
TEST(Page, PaintsTheBackgroundItsStyleSheetGivesIt)
{
    QWidget parent;
    parent.setStyleSheet(u"QWidget { background-color: #000000; }"_s);
    // Owned by its parent, which deletes it at the end of the test.
    auto *page = new Page(&parent);
    page->setStyleSheet(u"background-color: #F8FAFC;"_s);
    page->resize(40, 40);
    // grab() renders the parent with its children without showing a window. The pixel read is the
    // middle of the 40 by 40 page.
    const QImage image = parent.grab(QRect(0, 0, 40, 40)).toImage();
    EXPECT_EQ(image.pixelColor(20, 20), QColor(u"#F8FAFC"_s));
}

} // namespace
} // namespace vantora

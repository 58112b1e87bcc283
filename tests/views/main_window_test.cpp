/*
 * Tests the main window from start to logout: opening, navigation, search, remembered size and the
 * routes from one screen to another. Most tests set a data folder, log an account in, build the
 * window from page factories and call initialize(), in that order. The first group uses pages that
 * count reloads and record opened ids, so navigation is tested apart from the screens. The later
 * group builds the real views to check what a request from one screen shows on another, and how
 * they fit the smallest window. Scripts for dialogs are set before the action that opens them.
 */
#include "views/main_window.h"

#include "config/settings.h"
#include "models/class.h"
#include "models/file.h"
#include "models/user.h"
#include "repositories/audit_log_repository.h"
#include "repositories/class_repository.h"
#include "repositories/file_repository.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"
#include "services/class_service.h"
#include "store/command_counter.h"
#include "support/database_test.h"
#include "support/recording_presenter.h"
#include "support/study_records.h"
#include "support/test_accounts.h"
#include "support/ui_script.h"
#include "utils/file_manager.h"
#include "views/account_screen_test.h"
#include "views/attendance/attendance_view.h"
#include "views/attendance/roster_table.h"
#include "views/centers/centers_view.h"
#include "views/classes/classes_view.h"
#include "views/classes/roster_dialog.h"
#include "views/dashboard/dashboard_view.h"
#include "views/files/files_view.h"
#include "views/page.h"
#include "views/placeholder_view.h"
#include "views/schedule/schedule_view.h"
#include "views/search/search_results_dialog.h"
#include "views/students/student_dialog.h"
#include "views/teachers/teachers_view.h"
#include "views/users/user_dialogs.h"
#include "views/users/users_view.h"
#include "widgets/dialog_footer.h"
#include "widgets/header.h"
#include "widgets/sidebar.h"
#include "widgets/sidebar_button.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vantora;
using namespace vantora::testing;

namespace {

// A screen page that counts its reloads.
class CountingPage : public Page
{
public:
    // Asks for a reload at each visit, which makes refreshes a count of the visits to the page.
    bool reloads_on_visit() const override { return true; }
    void refresh() override { ++refreshes; }
    // Keeps the ids in the order received, so a test can tell one opening from two, or the wrong
    // record from the right one.
    void open_record(const QString &id) override { opened << id; }
    int refreshes = 0;
    QStringList opened;
};

class MainWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The file manager is one shared instance. Resetting it before and after each test keeps a
        // data folder set in one test from reaching the next, which matters to the test that
        // expects none.
        FileManager::reset_for_tests();
        center_ = insert_center(u"Trung tâm A"_s, u"TTA"_s);
        auth_ = std::make_unique<AuthService>();
    }
    void TearDown() override
    {
        // The window was built on a reference to *auth_, so it goes first, while the service and
        // the database still exist.
        window_.reset();
        FileManager::reset_for_tests();
        DatabaseTest::TearDown();
    }

    void configure_data_folder()
    {
        ASSERT_TRUE(FileManager::instance().set_data_folder(base_dir_.filePath(u"data"_s)).ok);
    }

    void log_in(UserRole role, const QStringList &permissions = {})
    {
        // A super administrator belongs to no center; the other roles get the fixture's center.
        const QString center = role == UserRole::SUPER_ADMIN ? QString() : center_;
        insert_account(u"user"_s, role, u"Người dùng"_s, center, permissions);
        ASSERT_TRUE(auth_->login(u"user"_s, TEST_PASSWORD).ok);
    }

    // Logs in a new account of the role and builds its window on stand-in screen pages.
    void open_window(UserRole role, const QStringList &permissions = {},
                     const QStringList &keys = {u"dashboard"_s, u"files"_s, u"users"_s})
    {
        // The account must be signed in before the window is constructed, because the window is
        // built for the session held by auth_.
        log_in(role, permissions);
        QList<MainWindow::PageRegistration> pages;
        for (const QString &key : keys) {
            // The key is captured by value since the factory is called after this loop has moved
            // on. The page it creates is noted in pages_ under that key, so tests can read its
            // counters; those pointers are usable only while the window lives.
            pages.append({key, [this, key](AuthService &) {
                              auto *page = new CountingPage;
                              pages_.insert(key, page);
                              return page;
                          }});
        }
        window_ = std::make_unique<MainWindow>(*auth_, pages);
    }

    // Gives null when the sidebar has no entry for the key, for example one hidden from the role.
    // Tests pass the result straight to QTest, so the key must be one the role can see.
    SidebarButton *entry(const QString &key) const
    {
        for (SidebarButton *button : window_->sidebar()->entries()) {
            if (button->key() == key)
                return button;
        }
        return nullptr;
    }
    // Returns a list rather than one key, so comparing it with a single key also proves that no
    // other entry stayed lit.
    QStringList active_entries() const
    {
        QStringList keys;
        for (SidebarButton *button : window_->sidebar()->entries()) {
            if (button->is_active())
                keys.append(button->key());
        }
        return keys;
    }
    // Goes the user's way, by text and the Return key. If the search opens a dialog, the call
    // returns after the dialog has closed, so its driver must be set beforehand.
    void search(const QString &typed)
    {
        auto *field = window_->header()->findChild<QLineEdit *>(u"headerSearch"_s);
        field->setText(typed);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Counts logouts by the action text stored in the audit log, so this text has to match the one
    // the application writes.
    static std::int64_t logout_records()
    {
        return AuditLogRepository().count({{u"action"_s, u"Đăng xuất"_s}});
    }

    QString center_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<MainWindow> window_;
    QHash<QString, CountingPage *> pages_;
    ScopedPresenter boxes_;
};

TEST_F(MainWindowTest, InitializeRefusesWithoutADataFolder)
{
    // configure_data_folder() is left out on purpose here: initialize() must then return false
    // after one critical box.
    open_window(UserRole::CENTER_ADMIN);
    EXPECT_FALSE(window_->initialize());
    ASSERT_EQ(boxes_->boxes.size(), 1);
    EXPECT_EQ(boxes_->boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes_->boxes[0].title, u"Chưa cài đặt"_s);
    EXPECT_EQ(boxes_->boxes[0].text,
              u"Thư mục dữ liệu chưa được cấu hình. Vui lòng chạy lại trình cài đặt."_s);
    // No page may have loaded, not even the dashboard. as_const keeps the loop from detaching the
    // hash.
    for (const CountingPage *page : std::as_const(pages_))
        EXPECT_EQ(page->refreshes, 0);
}

TEST_F(MainWindowTest, InitializeShowsTheDashboardEvenWithoutItsEntry)
{
    configure_data_folder();
    // This account may use files only, so the sidebar has no dashboard entry to light. The
    // dashboard still opens, and the list of active entries stays empty.
    open_window(UserRole::STAFF, {u"files"_s});
    EXPECT_EQ(window_->windowTitle(), APP_TITLE);
    EXPECT_EQ(window_->objectName(), u"mainWindow"_s);
    EXPECT_EQ(window_->minimumSize(), QSize(1200, 750));
    EXPECT_EQ(window_->sidebar()->width(), 250);

    ASSERT_TRUE(window_->initialize());
    EXPECT_EQ(window_->current_page(), pages_[u"dashboard"_s]);
    // Exactly one load: building the window must not refresh the page a first time before
    // initialize() does.
    EXPECT_EQ(pages_[u"dashboard"_s]->refreshes, 1);
    EXPECT_EQ(window_->header()->title(), u"Tổng quan"_s);
    EXPECT_TRUE(active_entries().isEmpty());
    EXPECT_TRUE(boxes_->boxes.isEmpty());
}

TEST_F(MainWindowTest, ItReopensAtTheSizeAndPlaceItWasLeft)
{
    QRect left;
    {
        // The inner scope closes and destroys the first window before the second is built, so the
        // second can know the size only from what was saved.
        MainWindow first(*auth_);
        first.show_where_left();
        // Nothing has been saved at this point, and the window then opens maximized.
        EXPECT_TRUE(first.isMaximized());
        first.showNormal();
        // Larger than the 1200 by 750 minimum in both directions, so the minimum does not alter
        // the size being remembered.
        first.setGeometry(40, 30, 1250, 780);
        // Lets the window system apply the new geometry before it is read back as the expected
        // value.
        QApplication::processEvents();
        left = first.geometry();
        first.close();
    }
    MainWindow again(*auth_);
    again.show_where_left();
    EXPECT_FALSE(again.isMaximized());
    EXPECT_EQ(again.size(), left.size());
}

TEST_F(MainWindowTest, TheHeadersUserBoxOpensThePasswordChange)
{
    configure_data_folder();
    open_window(UserRole::SUPER_ADMIN);
    ASSERT_TRUE(window_->initialize());
    // The click below blocks while the password dialog is open, so the driver that rejects it is
    // set first. ran() then proves that the dialog did appear.
    DialogDriver dialogs;
    dialogs.on_next<ChangePasswordDialog>([](ChangePasswordDialog &dialog) { dialog.reject(); });
    window_->header()->findChild<QPushButton *>(u"headerUserBox"_s)->click();
    EXPECT_TRUE(dialogs.ran());
}

TEST_F(MainWindowTest, EveryPressReloadsAndTitlesThePage)
{
    configure_data_folder();
    open_window(UserRole::CENTER_ADMIN);
    ASSERT_TRUE(window_->initialize());

    // Entries react to the press itself, so no release is sent.
    QTest::mousePress(entry(u"users"_s), Qt::LeftButton);
    EXPECT_EQ(window_->current_page(), pages_[u"users"_s]);
    EXPECT_EQ(window_->header()->title(), u"Tài khoản"_s);
    // A second press on the page already shown must load it again: two presses, two refreshes.
    QTest::mousePress(entry(u"users"_s), Qt::LeftButton);
    EXPECT_EQ(pages_[u"users"_s]->refreshes, 2);
    EXPECT_EQ(active_entries(), QStringList{u"users"_s});

    // No factory was registered for students in this test, so the window supplies a placeholder
    // under that key.
    QTest::mousePress(entry(u"students"_s), Qt::LeftButton);
    EXPECT_TRUE(qobject_cast<PlaceholderView *>(window_->current_page()));
    EXPECT_EQ(window_->current_page(), window_->page(u"students"_s));
    EXPECT_EQ(window_->header()->title(), u"Học sinh"_s);

    // A key without a page changes nothing.
    window_->navigate_to(u"center_info"_s);
    EXPECT_EQ(window_->current_page(), window_->page(u"students"_s));
    EXPECT_EQ(window_->header()->title(), u"Học sinh"_s);
}

TEST_F(MainWindowTest, PlannedModulesGetPlaceholderPages)
{
    open_window(UserRole::CENTER_ADMIN);
    // Walks the placeholder's own table, so a module added there is covered without changing this
    // test.
    for (const PlaceholderView::PhaseEntry &entry : PlaceholderView::PHASE_MAP)
        EXPECT_TRUE(qobject_cast<PlaceholderView *>(window_->page(entry.key)))
            << entry.key.toStdString();
    // initialize() is not called here. The window already shows a page, the first one registered.
    EXPECT_EQ(window_->current_page(), pages_[u"dashboard"_s]) << "the first page added";
    EXPECT_EQ(MainWindow::page_title(u"tests"_s), u"Test đầu vào"_s);
    // A key without a title comes back unchanged rather than as an empty text.
    EXPECT_EQ(MainWindow::page_title(u"elsewhere"_s), u"elsewhere"_s);
}

// The parameter picks the way out: true for the logout button, false for closing the window.
class MainWindowLogoutTest : public MainWindowTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MainWindowLogoutTest, LogsOutOnceAndCloses)
{
    const bool by_button = GetParam();
    configure_data_folder();
    open_window(UserRole::TEACHER);
    ASSERT_TRUE(window_->initialize());
    window_->show();
    // Attached before the exit so that it counts every emission of the signal, including a second
    // one from the extra close below.
    QSignalSpy logged_out(window_.get(), &MainWindow::logged_out);

    if (by_button)
        QTest::mouseClick(window_->findChild<QPushButton *>(u"logoutButton"_s), Qt::LeftButton);
    else
        window_->close();
    // The window may already be closed here. Closing it once more must not emit the signal again
    // or write another audit record.
    window_->close();

    EXPECT_EQ(logged_out.count(), 1);
    EXPECT_EQ(logout_records(), 1);
    EXPECT_FALSE(auth_->is_logged_in());
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(boxes_->boxes.isEmpty()) << "no confirmation";
}

INSTANTIATE_TEST_SUITE_P(ButtonOrTitleBar, MainWindowLogoutTest, ::testing::Bool());

// One search: who looks for what, the lines expected and the page the clicked line leads to. The
// name becomes the suffix of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct SearchCase
{
    const char *name;
    UserRole role;
    QString keyword;
    QStringList shown; // the dialog's lines
    // Section headings are lines too. Row 0 is a heading such as "Học sinh (1)", so 1 is the first
    // result beneath it.
    int clicked;       // the line clicked
    QString page;      // opened there
};

class MainWindowSearchTest : public MainWindowTest, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(MainWindowSearchTest, ShowsTheResultsAndOpensTheOneClicked)
{
    const SearchCase &c = GetParam();
    configure_data_folder();
    // The teacher and the student both have Bình in their names, and the keyword is lower case.
    // The same word thus finds both for a center administrator but only the account for a super
    // administrator.
    const QString teacher =
        insert_account(u"gv.binh"_s, UserRole::TEACHER, u"Trần Bình"_s, center_);
    const QString student = insert_student(center_, 1, u"Lê Văn Bình"_s);
    open_window(
        c.role, {},
        {u"dashboard"_s, u"users"_s, u"centers"_s, u"students"_s, u"classes"_s, u"teachers"_s});
    ASSERT_TRUE(window_->initialize());

    DialogDriver dialogs;
    // The driver holds c by reference, which is valid because the parameter outlives the search
    // that runs it.
    dialogs.on_next<SearchResultsDialog>([&c](SearchResultsDialog &dialog) {
        QStringList lines;
        for (int row = 0; row < dialog.list()->count(); ++row)
            lines << dialog.list()->item(row)->text();
        EXPECT_EQ(lines, c.shown);
        QListWidgetItem *item = dialog.list()->item(c.clicked);
        // Emits the list's signal directly, so the click does not depend on where the row is
        // drawn.
        dialog.list()->itemClicked(item);
    });
    search(c.keyword);
    ASSERT_TRUE(dialogs.ran());

    // Three things must agree after the click: the page shown, the lit entry and the record handed
    // to the page.
    EXPECT_EQ(window_->current_page(), pages_[c.page]);
    EXPECT_EQ(active_entries(), QStringList{c.page});
    // The expected id follows from the page: students expects the student, users the teacher's
    // account, and the remaining case, centers, the center.
    const QString opened = c.page == u"students"_s ? student
                           : c.page == u"users"_s  ? teacher
                                                   : center_;
    EXPECT_EQ(pages_[c.page]->opened, QStringList{opened});
}

// What is listed depends on the role. A center administrator gets students and teachers in
// separate sections; a super administrator gets accounts, with role and center on the line, or
// centers matched by their code.
INSTANTIATE_TEST_SUITE_P(
    Roles, MainWindowSearchTest,
    ::testing::Values(SearchCase{"CenterAdminOpensAStudent",
                                 UserRole::CENTER_ADMIN,
                                 u"bình"_s,
                                 {u"Học sinh (1)"_s, u"Lê Văn Bình  ·  HS00001"_s,
                                  u"Giáo viên (1)"_s, u"Trần Bình  ·  gv.binh"_s},
                                 1,
                                 u"students"_s},
                      SearchCase{"SuperAdminOpensAnAccount",
                                 UserRole::SUPER_ADMIN,
                                 u"bình"_s,
                                 {u"Tài khoản (1)"_s,
                                  u"Trần Bình  ·  gv.binh · Giáo viên · Trung tâm A"_s},
                                 1,
                                 u"users"_s},
                      SearchCase{"SuperAdminOpensACenter",
                                 UserRole::SUPER_ADMIN,
                                 u"tta"_s,
                                 {u"Trung tâm (1)"_s, u"Trung tâm A  ·  TTA"_s},
                                 1,
                                 u"centers"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ASearchWithoutMatchesSaysSo)
{
    configure_data_folder();
    open_window(UserRole::CENTER_ADMIN);
    ASSERT_TRUE(window_->initialize());
    // The spaces around the words are dropped before the search, so the message quotes 'lớp 10A'
    // without them.
    search(u"  lớp 10A "_s);
    ASSERT_EQ(boxes_->boxes.size(), 1);
    EXPECT_EQ(boxes_->boxes[0].title, u"Tìm kiếm"_s);
    EXPECT_EQ(boxes_->boxes[0].text, u"Không tìm thấy kết quả nào cho 'lớp 10A'."_s);
    // A search without results must leave the user on the page where it was typed.
    EXPECT_EQ(window_->current_page(), pages_[u"dashboard"_s]);
}

// The routes into the real screens: the create-center dialog, the users page's reset and the
// files page's search.
class MainWindowScreensTest : public MainWindowTest
{
protected:
    // Makes the registration of a real view, for any class that can be built from an AuthService
    // reference.
    template <class View> static MainWindow::PageRegistration screen(const QString &key)
    {
        return {key, [](AuthService &auth) { return new View(auth); }};
    }

    // The order matters: initialize() refuses without a data folder, and the views are built on
    // the session that log_in() opens.
    void open_screens(UserRole role, const QStringList &permissions = {})
    {
        configure_data_folder();
        log_in(role, permissions);
        window_ = std::make_unique<MainWindow>(
            *auth_,
            QList<MainWindow::PageRegistration>{
                screen<DashboardView>(u"dashboard"_s), screen<CentersView>(u"centers"_s),
                screen<FilesView>(u"files"_s), screen<UsersView>(u"users"_s),
                screen<ScheduleView>(u"schedule"_s), screen<AttendanceView>(u"attendance"_s),
                screen<ClassesView>(u"classes"_s), screen<TeachersView>(u"teachers"_s)});
        ASSERT_TRUE(window_->initialize());
    }
};

TEST_F(MainWindowScreensTest, ALessonClickedInTheWeekOpensItsAttendance)
{
    // Two lessons that day and another class: the one clicked is shown, not the nearest.
    const QDate day = QDate::currentDate().addDays(-7);
    // Schedules use Qt's weekday numbers, so taking the number from day itself puts a lesson on
    // that date whatever weekday the test runs on. This class is the wrong answer the screen must
    // not show.
    insert_class(center_, u"ANH6A"_s, {}, {{day.dayOfWeek(), u"07:00"_s, u"08:00"_s, {}}});
    // The 08:00 lesson is the second wrong answer: the request below names 18:00, so picking the
    // first lesson of the day would fail.
    const QString math = insert_class(center_, u"TOAN6A"_s, {},
                                      {{day.dayOfWeek(), u"08:00"_s, u"09:30"_s, {}},
                                       {day.dayOfWeek(), u"18:00"_s, u"19:30"_s, {}}});
    // Enrolled thirty days before the lesson, so the student is on that day's roster and the row
    // count is 1.
    insert_enrollment(center_, math, insert_student(center_, 1, u"Nguyễn Văn An"_s),
                      day.addDays(-30));
    open_screens(UserRole::CENTER_ADMIN);
    window_->navigate_to(u"schedule"_s);

    // Emits the signal a click on the lesson would cause, which tests the route through the window
    // without depending on how the week is drawn.
    Q_EMIT qobject_cast<ScheduleView *>(window_->page(u"schedule"_s))
        ->attendance_requested(math, day, u"18:00"_s);
    Page *attendance = window_->page(u"attendance"_s);
    EXPECT_EQ(window_->current_page(), attendance);
    EXPECT_EQ(active_entries(), QStringList{u"attendance"_s});
    EXPECT_EQ(window_->header()->title(), u"Điểm danh"_s);
    // The combo's data holds the class id, so the check does not depend on the label.
    EXPECT_EQ(attendance->findChild<QComboBox *>(u"classCombo"_s)->currentData().toString(), math);
    EXPECT_EQ(attendance->findChild<QDateEdit *>(u"dayEdit"_s)->date(), day);
    EXPECT_EQ(attendance->findChild<QComboBox *>(u"sessionCombo"_s)->currentText(),
              u"18:00–19:30"_s);
    EXPECT_EQ(attendance->findChild<RosterTable *>()->rowCount(), 1);
}

// Shown whole inside the window: not cut by its edges, and as wide as its contents ask.
void expect_whole(QWidget *widget, QWidget *window)
{
    // Stops at a missing widget, since the lines below would use a null pointer. The caller
    // carries on with its next widget.
    ASSERT_TRUE(widget);
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_TRUE(widget->isVisible());
    // The widget's corner is translated to window coordinates, because its own geometry is
    // relative to its parent. The trace above tells which widget failed.
    const QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(window->rect().contains(shown))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    // Being inside the window is not enough: a layout can also squeeze a widget below the width
    // its contents need.
    EXPECT_GE(widget->width(), widget->sizeHint().width());
}

// Every column of the table inside its view, none behind a horizontal scroll bar.
void expect_columns_in_view(QTableWidget *table)
{
    ASSERT_TRUE(table);
    SCOPED_TRACE(table->objectName().toStdString());
    int width = 0;
    // Hidden columns count as zero, so the sum is the width really needed on screen.
    for (int column = 0; column < table->columnCount(); ++column)
        width += table->isColumnHidden(column) ? 0 : table->columnWidth(column);
    EXPECT_LE(width, table->viewport()->width());
    // A maximum of zero means there is nothing to scroll sideways to.
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
}

// Fills the center with long names, many classes and a roster of twelve, then walks the pages at
// 1200 by 750 and measures them. The measurements need a window that is really shown, with events
// processed after each change of page, as sizes read earlier would be those from before the layout
// ran.
TEST_F(MainWindowScreensTest, AtTheMinimumWindowThePagesShowTheirColumnsAndSelectorsWhole)
{
    QStringList teachers;
    // The size is read before the new id is appended, which gives gv1 and gv2 with matching mail
    // addresses.
    for (const QString &name : {u"Nguyễn Thị Phương Thảo"_s, u"Trần Văn Minh"_s})
        teachers << UserRepository().insert(models::build_user_doc(
            u"gv%1"_s.arg(teachers.size() + 1), u"x"_s, name, u"TEACHER"_s, center_,
            u"giaovien%1.anhduong@gmail.com"_s.arg(teachers.size() + 1)));
    QString longest;
    for (int i = 0; i < 8; ++i) {
        models::ClassData data;
        data.code = u"IELTS%1A"_s.arg(i + 1);
        data.name = u"IELTS Foundation – luyện đề nâng cao %1"_s.arg(i + 1);
        data.subject = u"Tiếng Anh"_s;
        // The two teachers alternate, four classes each, so both long and short names occur in the
        // table.
        data.teacher_id = teachers[i % 2];
        data.tuition_fee = 1'500'000;
        data.status = i == 0 ? u"upcoming"_s : u"active"_s;
        data.capacity = 25;
        // The last session falls on today's weekday, so the class has a lesson today at 19:30. If
        // today is already one of the other two days, 17:45–19:15 ends before it starts and the
        // two do not overlap.
        data.schedule = {{1, u"17:45"_s, u"19:15"_s, {}},
                         {3, u"17:45"_s, u"19:15"_s, {}},
                         {QDate::currentDate().dayOfWeek(), u"19:30"_s, u"21:00"_s, {}}};
        const QString id = ClassRepository().insert(models::build_class_doc(center_, data));
        // The class kept for the roster checks is the second one, because the first is still
        // upcoming.
        if (i == 1)
            longest = id;
    }
    // Twelve students make a roster longer than the ten rows that must be visible at once.
    for (int n = 1; n <= 12; ++n)
        insert_enrollment(center_, longest, insert_student(center_, n, u"Học sinh số %1"_s.arg(n)),
                          QDate::currentDate().addDays(-30));
    open_screens(UserRole::CENTER_ADMIN);
    window_->resize(1200, 750);
    window_->show();
    // Waits until the window is really on screen; the test stops here if that does not happen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));

    window_->navigate_to(u"classes"_s);
    QApplication::processEvents();
    auto *classes = window_->page(u"classes"_s)->findChild<QTableWidget *>(u"classesTable"_s);
    expect_columns_in_view(classes);
    for (QPushButton *button : classes->findChildren<QPushButton *>()) {
        // Buttons hidden in a row are skipped, since their width says nothing about the layout.
        if (button->isVisibleTo(classes)) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
    }

    window_->navigate_to(u"teachers"_s);
    QApplication::processEvents();
    expect_columns_in_view(
        window_->page(u"teachers"_s)->findChild<QTableWidget *>(u"teachersTable"_s));

    // The schedule's week buttons whole, its filters no narrower than they were made.
    window_->navigate_to(u"schedule"_s);
    QApplication::processEvents();
    Page *schedule = window_->page(u"schedule"_s);
    for (const QString &name : {u"previousWeekButton"_s, u"weekLabel"_s, u"nextWeekButton"_s,
                                u"thisWeekButton"_s, u"savePdfButton"_s, u"printButton"_s})
        expect_whole(schedule->findChild<QWidget *>(name), window_.get());
    for (const QString &name : {u"teacherFilter"_s, u"roomFilter"_s}) {
        auto *filter = schedule->findChild<QComboBox *>(name);
        ASSERT_TRUE(filter);
        // The filters may be narrower than their contents ask, so they are held to their minimum
        // width and not passed to expect_whole().
        EXPECT_GE(filter->width(), filter->minimumWidth()) << name.toStdString();
    }

    // Opens the attendance page on today's 19:30 lesson of the class with twelve students.
    Q_EMIT qobject_cast<ScheduleView *>(window_->page(u"schedule"_s))
        ->attendance_requested(longest, QDate::currentDate(), u"19:30"_s);
    QApplication::processEvents();
    Page *attendance = window_->page(u"attendance"_s);
    for (const QString &name : {u"classCombo"_s, u"dayEdit"_s, u"sessionCombo"_s})
        expect_whole(attendance->findChild<QWidget *>(name), window_.get());
    auto *roster = attendance->findChild<RosterTable *>();
    ASSERT_EQ(roster->rowCount(), 12);
    // Row 9 is the tenth. Its top plus its height is its bottom edge, which must lie inside the
    // table's visible area.
    EXPECT_LE(roster->rowViewportPosition(9) + roster->rowHeight(9), roster->viewport()->height());
    const QPoint roster_top = roster->viewport()->mapTo(window_.get(), QPoint(0, 0));
    // The same edge in window coordinates. The table could be tall enough by itself and still
    // reach below the window, which the check above would not notice.
    EXPECT_LE(roster_top.y() + roster->rowViewportPosition(9) + roster->rowHeight(9),
              window_->height());
    expect_columns_in_view(roster);
    // Columns 2 to 5 are compared with the width their heading asks for, so no heading is
    // shortened.
    for (int column = 2; column < 6; ++column) // the four states' headings whole
        EXPECT_GE(roster->columnWidth(column), roster->horizontalHeader()->sectionSizeHint(column));

    // The roster of the class shows ten students and more; the student dialog opens inside the
    // window with its buttons in view and scrolls.
    window_->navigate_to(u"classes"_s);
    ClassService classes_service;
    // The dialog works on classes_service, declared before it and so destroyed after it. It is
    // shown without exec(), which lets the test go on measuring while it is open.
    RosterDialog roster_dialog(classes_service, *ClassRepository().find_by_id(longest),
                               auth_->current_actor(), false, window_.get());
    roster_dialog.show();
    QApplication::processEvents();
    auto *enrolled = roster_dialog.findChild<QTableWidget *>(u"rosterTable"_s);
    ASSERT_EQ(enrolled->rowCount(), 12);
    EXPECT_LE(enrolled->rowViewportPosition(9) + enrolled->rowHeight(9),
              enrolled->viewport()->height());
    EXPECT_LE(roster_dialog.height(), window_->height());

    // The save handler is there because the constructor takes one; nothing is submitted in this
    // test.
    StudentDialog student(
        std::nullopt, false, [](const models::StudentData &) { return Result{}; }, window_.get());
    student.show();
    QApplication::processEvents();
    EXPECT_LE(student.height(), window_->height());
    for (QPushButton *button : student.findChild<DialogFooter *>()->findChildren<QPushButton *>())
        if (button->isVisibleTo(&student)) {
            SCOPED_TRACE(button->text().toStdString());
            // Button positions are taken relative to the dialog, since the footer that holds them
            // has its own origin.
            const QRect shown(button->mapTo(&student, QPoint(0, 0)), button->size());
            EXPECT_TRUE(student.rect().contains(shown));
        }
    // A range above zero means the form is taller than its visible part. The scroll area takes up
    // the excess, and that is how the footer stays in view.
    EXPECT_GT(student.findChild<QScrollArea *>()->verticalScrollBar()->maximum(), 0);
}

TEST_F(MainWindowScreensTest, ALessonClickedByStaffWithoutAttendanceStaysOnTheSchedule)
{
    const QString math = insert_class(center_, u"TOAN6A"_s, {}, {{1, u"08:00"_s, u"09:30"_s, {}}});
    // The only permission given is the schedule, so the attendance page exists in the window but
    // is not open to this account.
    open_screens(UserRole::STAFF, {u"schedule"_s});
    window_->navigate_to(u"schedule"_s);
    Q_EMIT qobject_cast<ScheduleView *>(window_->page(u"schedule"_s))
        ->attendance_requested(math, QDate::currentDate(), u"08:00"_s);
    // The request is dropped without leaving the page, even though the class and its id are real.
    EXPECT_EQ(window_->current_page(), window_->page(u"schedule"_s));
}

TEST_F(MainWindowScreensTest, TheDashboardsRequestOpensTheCreateCenterDialog)
{
    open_screens(UserRole::SUPER_ADMIN);
    // Set inside the step, so it turns true only if the dialog was really opened.
    bool dialog_shown = false;
    UiScript script;
    script.on<CreateCenterDialog>([&](CreateCenterDialog &dialog) {
        dialog_shown = true;
        dialog.reject();
    });
    // One signal has two effects: the window moves to the centers page, and that page's create
    // dialog opens. Rejecting the dialog still leaves the user on centers.
    Q_EMIT qobject_cast<DashboardView *>(window_->page(u"dashboard"_s))->create_center_requested();

    EXPECT_TRUE(dialog_shown);
    EXPECT_EQ(active_entries(), QStringList{u"centers"_s});
    EXPECT_EQ(window_->current_page(), window_->page(u"centers"_s));
    EXPECT_EQ(window_->header()->title(), u"Trung tâm"_s);
}

TEST_F(MainWindowScreensTest, ASystemAdministratorsSearchOpensTheAccountWithTheFilterReset)
{
    // The search for "lan" must lead to this account, whose id is compared with the selected row
    // at the end.
    const QString lan =
        insert_account(u"lan.admin"_s, UserRole::CENTER_ADMIN, u"Trần Lan"_s, center_);
    open_screens(UserRole::SUPER_ADMIN);
    QTest::mousePress(entry(u"users"_s), Qt::LeftButton);
    auto *filter = window_->page(u"users"_s)->findChild<QComboBox *>(u"roleFilter"_s);
    // Moves the role filter off "Tất cả". If the search left it there, the account found could be
    // filtered out of the table and have no row to select.
    filter->setCurrentIndex(2);

    DialogDriver dialogs;
    dialogs.on_next<SearchResultsDialog>([](SearchResultsDialog &dialog) {
        // Two lines are one heading and one account, so row 1 is the account. On another count the
        // step ends without clicking.
        ASSERT_EQ(dialog.list()->count(), 2);
        dialog.list()->itemClicked(dialog.list()->item(1));
    });
    search(u"lan"_s);
    ASSERT_TRUE(dialogs.ran());
    // The pointer taken before the search still serves, as the window keeps the same page and does
    // not build a new one.
    EXPECT_EQ(filter->currentText(), u"Tất cả"_s);
    EXPECT_EQ(window_->current_page(), window_->page(u"users"_s));
    auto *table = window_->page(u"users"_s)->findChild<QTableWidget *>();
    const QList<QTableWidgetItem *> selected = table->selectedItems();
    ASSERT_FALSE(selected.isEmpty());
    // The id is stored in the row's first cell under Qt::UserRole. Reading it there identifies the
    // account wherever the table has sorted it.
    EXPECT_EQ(table->item(selected[0]->row(), 0)->data(Qt::UserRole).toString(), lan);
    EXPECT_TRUE(boxes_->boxes.isEmpty());
}

} // namespace

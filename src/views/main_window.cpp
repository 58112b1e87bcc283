/*
 * Builds the frame around the screens: sidebar, header and a stack holding one page per key, all
 * created in the constructor. Sidebar clicks switch pages through navigate_to(), which reloads a
 * page if it asks for that and sets the title, but leaves the sidebar's highlight alone. Searches
 * and requests from the schedule or dashboard therefore call set_active() themselves before
 * moving. Leaving goes through closeEvent(), where logging_out_ tells whether the logout has
 * already been done.
 */
#include "views/main_window.h"

#include "config/settings.h"
#include "services/auth_service.h"
#include "services/search_service.h"
#include "utils/constants.h"
#include "utils/guarded.h"
#include "views/admissions/admissions_view.h"
#include "views/assignments/assignments_view.h"
#include "views/attendance/attendance_view.h"
#include "views/center_info/center_info_view.h"
#include "views/centers/centers_view.h"
#include "views/classes/classes_view.h"
#include "views/dashboard/dashboard_view.h"
#include "views/files/files_view.h"
#include "views/finance/finance_view.h"
#include "views/honors/honors_view.h"
#include "views/income/income_view.h"
#include "views/learning/learning_view.h"
#include "views/page.h"
#include "views/placeholder_view.h"
#include "views/placement_tests/placement_tests_view.h"
#include "views/reports/reports_view.h"
#include "views/schedule/schedule_view.h"
#include "views/search/search_results_dialog.h"
#include "views/settings/settings_view.h"
#include "views/staff/staff_view.h"
#include "views/students/students_view.h"
#include "views/teachers/teachers_view.h"
#include "views/tuition/tuition_view.h"
#include "views/users/user_dialogs.h"
#include "views/users/users_view.h"
#include "widgets/header.h"
#include "widgets/message_box.h"
#include "widgets/sidebar.h"
#include "widgets/styles.h"
#include "widgets/window_placement.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {
// One key for both saving and restoring the window's place; show_where_left() and closeEvent()
// must use the same one.
const QString PLACEMENT = u"main_window"_s;
} // namespace

// The list is built on the first call and then shared. It holds factories, so no page exists until
// _build_pages() calls them with the AuthService. A key has to equal the one used in the menu and
// in the page() lookups, or the page cannot be reached from there.
const QList<MainWindow::PageRegistration> &MainWindow::screen_pages()
{
    // In stack order: dashboard, centers, center_info, files, users, settings, then the study
    // pages; each screen adds its own row.
    static const QList<PageRegistration> pages = {
        {u"dashboard"_s, [](AuthService &auth) -> Page * { return new DashboardView(auth); }},
        {u"centers"_s, [](AuthService &auth) -> Page * { return new CentersView(auth); }},
        {u"center_info"_s, [](AuthService &auth) -> Page * { return new CenterInfoView(auth); }},
        {u"files"_s, [](AuthService &auth) -> Page * { return new FilesView(auth); }},
        {u"users"_s, [](AuthService &auth) -> Page * { return new UsersView(auth); }},
        {u"settings"_s, [](AuthService &auth) -> Page * { return new SettingsView(auth); }},
        {u"schedule"_s, [](AuthService &auth) -> Page * { return new ScheduleView(auth); }},
        {u"attendance"_s, [](AuthService &auth) -> Page * { return new AttendanceView(auth); }},
        {u"classes"_s, [](AuthService &auth) -> Page * { return new ClassesView(auth); }},
        {u"tuition"_s, [](AuthService &auth) -> Page * { return new TuitionView(auth); }},
        {u"teachers"_s, [](AuthService &auth) -> Page * { return new TeachersView(auth); }},
        {u"students"_s, [](AuthService &auth) -> Page * { return new StudentsView(auth); }},
        {u"reports"_s, [](AuthService &auth) -> Page * { return new ReportsView(auth); }},
        {u"income"_s, [](AuthService &auth) -> Page * { return new IncomeView(auth); }},
        {u"finance"_s, [](AuthService &auth) -> Page * { return new FinanceView(auth); }},
        {u"admissions"_s, [](AuthService &auth) -> Page * { return new AdmissionsView(auth); }},
        {u"assignments"_s, [](AuthService &auth) -> Page * { return new AssignmentsView(auth); }},
        {u"tests"_s, [](AuthService &auth) -> Page * { return new PlacementTestsView(auth); }},
        {u"learning"_s, [](AuthService &auth) -> Page * { return new LearningView(auth); }},
        {u"staff"_s, [](AuthService &auth) -> Page * { return new StaffView(auth); }},
        {u"honors"_s, [](AuthService &auth) -> Page * { return new HonorsView(auth); }},
    };
    return pages;
}

MainWindow::MainWindow(AuthService &auth, QWidget *parent)
    : MainWindow(auth, screen_pages(), parent)
{}

// Order matters: the pages must exist before the connections at the end, which look up the
// schedule and the dashboard by key.
MainWindow::MainWindow(AuthService &auth, const QList<PageRegistration> &pages, QWidget *parent)
    : QWidget(parent)
    , auth_(auth)
{
    setObjectName(u"mainWindow"_s);
    setWindowTitle(APP_TITLE);
    setMinimumSize(1200, 750);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(GLOBAL_STYLE);

    sidebar_ = new Sidebar(auth_);
    sidebar_->setFixedWidth(250);
    header_ = new Header(auth_);
    stack_ = new QStackedWidget;
    stack_->setObjectName(u"contentArea"_s);

    auto *content = new QWidget;
    content->setObjectName(u"contentArea"_s);
    content->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(stack_, 1);

    // The layouts give the sidebar, the header, the stack and the content widget a parent, so the
    // window deletes them and no destructor is needed for them.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(sidebar_);
    row->addWidget(content, 1);

    _build_pages(pages);

    connect(sidebar_, &Sidebar::menu_clicked, this, guarded(this, &MainWindow::navigate_to));
    connect(header_, &Header::logout_requested, this, guarded(this, &MainWindow::_on_logout));
    connect(header_, &Header::search_requested, this, guarded(this, &MainWindow::_on_search));
    connect(header_, &Header::change_password_requested, this,
            guarded([this] { ChangePasswordDialog(auth_, this).exec(); }));
    // With another set of pages this key may be absent or belong to another class. The cast then
    // gives null and the connection is left out.
    if (auto *schedule = qobject_cast<ScheduleView *>(page(u"schedule"_s)))
        connect(schedule, &ScheduleView::attendance_requested, this,
                guarded(this, &MainWindow::_open_attendance));
    if (auto *dashboard = qobject_cast<DashboardView *>(page(u"dashboard"_s)))
        connect(dashboard, &DashboardView::create_center_requested, this,
                guarded(this, &MainWindow::_on_create_center));
}

// Registered screens go first, so the check against pages_ can tell which keys of PHASE_MAP still
// need a page. A key in both lists gets only its real screen.
void MainWindow::_build_pages(const QList<PageRegistration> &pages)
{
    for (const PageRegistration &registration : pages)
        _add_page(registration.key, registration.create(auth_));
    // A placeholder only for the keys whose screen is not built yet.
    for (const PlaceholderView::PhaseEntry &entry : PlaceholderView::PHASE_MAP)
        if (!pages_.contains(entry.key))
            _add_page(entry.key, new PlaceholderView(entry.key));
}

// The stack takes ownership of the page; pages_ is only an index into it. Keys must be unique: a
// second insert under one key would replace the entry while the first page stayed in the stack,
// out of reach.
void MainWindow::_add_page(const QString &key, Page *page)
{
    pages_.insert(key, page);
    stack_->addWidget(page);
}

// Null while the stack is empty, since qobject_cast passes a null pointer through.
Page *MainWindow::current_page() const
{
    return qobject_cast<Page *>(stack_->currentWidget());
}

// Falling back to the key means that a page outside the menu still gets a title.
QString MainWindow::page_title(const QString &key)
{
    for (const MenuItem &item : MENU_ITEMS) {
        if (item.key == key)
            return item.label;
    }
    return key;
}

// The first navigation happens here rather than in the constructor, so the dashboard is not shown
// or refreshed through navigate_to() when the data folder is missing.
bool MainWindow::initialize()
{
    if (!settings_.is_data_folder_configured()) {
        show_error(this, u"Chưa cài đặt"_s,
                   u"Thư mục dữ liệu chưa được cấu hình. Vui lòng chạy lại trình cài đặt."_s);
        return false;
    }
    navigate_to(u"dashboard"_s);
    return true;
}

// The refresh comes before the switch, so the page already has its new content when it appears. A
// page that does not reload on visits is shown as it was left.
void MainWindow::navigate_to(const QString &key)
{
    Page *target = pages_.value(key);
    if (!target)
        return;
    if (target->reloads_on_visit())
        target->refresh();
    stack_->setCurrentWidget(target);
    header_->set_title(page_title(key));
}

// The flag must be set before close(), which runs closeEvent() at once. The signal goes out after
// auth_.logout(), so directly connected receivers find the user already logged out.
void MainWindow::_on_logout()
{
    logging_out_ = true;
    auth_.logout();
    Q_EMIT logged_out();
    close();
}

void MainWindow::show_where_left()
{
    // The qualified name is needed: unqualified, the call would find this member, which hides the
    // free function of the same name.
    vantora::show_where_left(*this, PLACEMENT);
}

// Both ways out end here. After the logout button, logging_out_ is true and only the place is
// saved. When the window itself is closed during a session, the logout and the signal happen here.
// Without a session there is neither.
void MainWindow::closeEvent(QCloseEvent *event)
{
    // A window refused before it was shown leaves no place behind.
    if (isVisible())
        remember_placement(*this, PLACEMENT);
    if (auth_.is_logged_in() && !logging_out_) {
        auth_.logout();
        Q_EMIT logged_out();
    }
    QWidget::closeEvent(event);
}

// Navigates first, so the centers page is current, and refreshed if it reloads on visits, before
// its dialog opens over it. If another kind of page holds the key, only the navigation takes
// place.
void MainWindow::_on_create_center()
{
    const QString key = u"centers"_s;
    sidebar_->set_active(key);
    navigate_to(key);
    if (auto *centers = qobject_cast<CentersView *>(page(key)))
        centers->open_create_dialog();
}

// Does by hand what navigate_to() does, apart from the refresh: open_lesson() loads the page
// itself, and going through navigate_to() could load it twice. The checks come before any change,
// so a refused request leaves the sidebar and the current page as they were.
void MainWindow::_open_attendance(const QString &class_id, const QDate &day, const QString &start)
{
    const QString key = u"attendance"_s;
    auto *attendance = qobject_cast<AttendanceView *>(page(key));
    // Staff may see the schedule without taking attendance.
    if (!attendance || !auth_.has_permission(key))
        return;
    sidebar_->set_active(key);
    // Shown first and loaded once, on the lesson asked for.
    stack_->setCurrentWidget(attendance);
    header_->set_title(page_title(key));
    attendance->open_lesson(class_id, day, start);
}

// Searches on behalf of the current actor. The dialog is a local that outlives exec(), so its
// choice can still be read afterwards; closing it without accepting leaves the current page alone.
void MainWindow::_on_search(const QString &keyword)
{
    const std::vector<SearchGroup> groups = SearchService().search(keyword, auth_.current_actor());
    if (groups.empty()) {
        show_info(this, u"Tìm kiếm"_s, u"Không tìm thấy kết quả nào cho '%1'."_s.arg(keyword));
        return;
    }
    SearchResultsDialog dialog(keyword, groups, this);
    if (dialog.exec() == QDialog::Accepted)
        open_record(dialog.chosen_page(), dialog.chosen_id());
}

// An unknown key returns before the sidebar is touched. The record is opened after navigate_to(),
// because a refresh coming later could undo what the page has just shown.
void MainWindow::open_record(const QString &key, const QString &id)
{
    Page *target = page(key);
    if (!target)
        return;
    sidebar_->set_active(key);
    navigate_to(key);
    target->open_record(id);
}

} // namespace vantora

/*
 * Drives run_login_cycle from its start to its return, through setup, login, main window and
 * logout, against the fixture's database. A test registers its steps in a UiScript before calling
 * run(), because run() blocks until the cycle ends; the steps then act on the windows as they
 * appear, in the order they were added. Message boxes are recorded in boxes_, and the checks after
 * run() look at the exit code, the boxes, the audit log and the connection. Buttons and box titles
 * are matched by their Vietnamese text, so rewording one in the program breaks the tests that look
 * for it.
 */
#include "app/login_cycle.h"

#include "app/splash_screen.h"
#include "app/vantora_application.h"
#include "config/database.h"
#include "config/settings.h"
#include "repositories/audit_log_repository.h"
#include "repositories/user_repository.h"
#include "store/database_error.h"
#include "support/database_test.h"
#include "support/recording_presenter.h"
#include "support/ui_script.h"
#include "utils/app_config.h"
#include "utils/file_manager.h"
#include "utils/guarded.h"
#include "utils/profile_folders.h"
#include "utils/runtime.h"
#include "utils/shortcut_writer.h"
#include "utils/windows_install.h"
#include "views/login/login_view.h"
#include "views/main_window.h"
#include "views/setup/setup_wizard.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace vantora;
using namespace vantora::testing;

namespace {

// A shortcut folder that cannot be created: the writer's error reaches the wizard's handler.
class ThrowingShortcutWriter : public ShortcutWriter
{
public:
    QString desktop_shortcut_path() const override { return u"/nonexistent/Vantora.lnk"_s; }
    QString start_menu_shortcut_path() const override { return desktop_shortcut_path(); }
    // Throws where a failed Result could have been returned, so the error has to travel as an
    // exception out of the install step.
    Result create_shortcut(const QString &, const QString &, const QString &) override
    {
        throw std::runtime_error("cannot create the Desktop folder");
    }
};

class LoginCycleTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The file manager is one shared instance, so a data folder chosen by an earlier test has
        // to be dropped before this one starts, and again in TearDown.
        FileManager::reset_for_tests();
        const QDir profile(profile_.path());
        // Desktop, Documents and Programs all point into the temporary profile, so a setup run by
        // a test does not put shortcuts or data in the real user's folders.
        set_profile_folders_for_tests(ProfileFolders{profile.filePath(u"Desktop"_s),
                                                     profile.filePath(u"Documents"_s),
                                                     profile.filePath(u"Programs"_s)});
        splash_.show();
    }
    void TearDown() override
    {
        set_profile_folders_for_tests(std::nullopt);
        FileManager::reset_for_tests();
        DatabaseTest::TearDown();
    }

    // Blocks until the cycle is over, so whatever must happen in between has to be in a UiScript
    // already.
    int run() { return run_login_cycle(*qApp, splash_); }

    static void install_error_handler()
    {
        ASSERT_TRUE(qobject_cast<VantoraApplication *>(qApp));
        // Static, so that the name and the argument array outlive this function, should the
        // installed handler keep the pointers for later.
        static char name[] = "login_cycle_test";
        static char *argv[] = {name, nullptr};
        install_unhandled_error_handler(1, argv);
    }

    // A computer that went through setup, with a data folder.
    void set_up_computer()
    {
        ASSERT_TRUE(FileManager::instance().set_data_folder(profile_.filePath(u"data"_s)).ok);
        AppConfig::mark_setup_completed();
    }

    // The click is delivered synchronously: the login button's handlers have been called by the
    // time this returns.
    static void log_in(LoginView &login, const QString &password)
    {
        login.findChild<QLineEdit *>(u"usernameInput"_s)->setText(u"superadmin"_s);
        login.findChild<QLineEdit *>(u"passwordInput"_s)->setText(password);
        QTest::mouseClick(login.findChild<QPushButton *>(u"loginButton"_s), Qt::LeftButton);
    }
    // Works as long as the seeded administrator still has the password from the settings; a test
    // that changes it must use the overload above.
    static void log_in(LoginView &login) { log_in(login, settings().default_super_admin_password); }

    // The login screen as the cycle shows it again: both fields empty, focus in the user name.
    static void expect_cleared(LoginView &login)
    {
        auto *username = login.findChild<QLineEdit *>(u"usernameInput"_s);
        EXPECT_TRUE(username->text().isEmpty());
        EXPECT_TRUE(login.findChild<QLineEdit *>(u"passwordInput"_s)->text().isEmpty());
        // focusWidget() gives the child that has or would get the focus inside this window, so the
        // check does not depend on the window being the active one.
        EXPECT_EQ(login.focusWidget(), username);
    }

    static std::int64_t audit_count(const QString &action)
    {
        return AuditLogRepository().count({{u"action"_s, action}});
    }

    // The button is found by its visible text. The loop ends right after the click, because
    // logging out may destroy the window and with it the buttons still in the list.
    static void click_logout(MainWindow &window)
    {
        for (auto *button : window.findChildren<QPushButton *>()) {
            if (button->text() == u"Đăng xuất"_s) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no logout button";
    }

    QTemporaryDir profile_;
    SplashScreen splash_;
    ScopedPresenter boxes_;
};

TEST_F(LoginCycleTest, RejectingTheWizardEndsWithZero)
{
    UiScript script;
    script.on<SetupWizard>([](SetupWizard &wizard) { QTest::keyClick(&wizard, Qt::Key_Escape); });
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(AppConfig::is_setup_completed());
    EXPECT_FALSE(splash_.isVisible());
    // Checked before the repository query below, since a query opens the connection again.
    EXPECT_FALSE(is_connected());
    // Seeding ran before the gate.
    EXPECT_EQ(UserRepository().find_by_role(u"SUPER_ADMIN"_s).size(), 1u);
}

TEST_F(LoginCycleTest, SetupThenLogInOutAndInAgain)
{
    // Turns null by itself when the window is destroyed, which lets the last step tell a released
    // window from one that was merely hidden. A plain pointer would dangle there.
    QPointer<MainWindow> first;
    UiScript script;
    script
        .on<SetupWizard>([this](SetupWizard &wizard) {
            // One button serves the whole wizard, so the clicks must keep to the page order: the
            // first leaves the opening page, the folder is typed before the second, and the fourth
            // completes the setup.
            auto *next = wizard.findChild<QPushButton *>(u"nextButton"_s);
            QTest::mouseClick(next, Qt::LeftButton);
            wizard.findChild<QLineEdit *>(u"folderInput"_s)->setText(profile_.filePath(u"data"_s));
            QTest::mouseClick(next, Qt::LeftButton);
            QTest::mouseClick(next, Qt::LeftButton);
            QTest::mouseClick(next, Qt::LeftButton);
        })
        .on<LoginView>([](LoginView &login) {
            EXPECT_TRUE(login.isMaximized());
            EXPECT_EQ(login.focusWidget(), login.findChild<QLineEdit *>(u"usernameInput"_s));
            log_in(login);
        })
        .on<MainWindow>([&first](MainWindow &window) {
            EXPECT_FALSE(visible_top_level<LoginView>());
            EXPECT_TRUE(window.isMaximized());
            first = &window;
            click_logout(window);
        })
        .on<LoginView>([](LoginView &login) {
            expect_cleared(login);
            log_in(login);
        })
        .on<MainWindow>([&first](MainWindow &window) {
            EXPECT_NE(&window, first.data()) << "a new window per login";
            // The title-bar button logs out too, and returns to the login screen.
            window.close();
        })
        .on<LoginView>([&first](LoginView &login) {
            expect_cleared(login);
            EXPECT_TRUE(first.isNull()) << "released after logout";
            login.close();
        });

    EXPECT_EQ(run(), 0);
    // Has to come before the audit counts, which use the database and so connect again.
    EXPECT_FALSE(is_connected());
    EXPECT_FALSE(splash_.isVisible());
    EXPECT_TRUE(AppConfig::is_setup_completed());
    // Two logins and two logouts: the first session ends with the logout button, the second by
    // closing the window, and both ways must leave an audit entry.
    EXPECT_EQ(audit_count(u"Đăng nhập"_s), 2);
    EXPECT_EQ(audit_count(u"Đăng xuất"_s), 2);
    EXPECT_TRUE(boxes_->boxes.isEmpty());
}

TEST_F(LoginCycleTest, QuittingWhileSignedInLogsOutBeforeClosingTheConnection)
{
    set_up_computer();
    UiScript script;
    script.on<LoginView>([](LoginView &login) { log_in(login); }).on<MainWindow>([](MainWindow &) {
        QCoreApplication::quit();
    });
    EXPECT_EQ(run(), 0);
    // The logout's audit write would have reopened a connection closed before it.
    EXPECT_FALSE(is_connected());
    EXPECT_EQ(audit_count(u"Đăng xuất"_s), 1);
    // Widgets may still exist at this point; what counts is that none is left on the screen.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(),
                             [](QWidget *window) { return window->isVisible(); }));
}

TEST_F(LoginCycleTest, AMissingDataFolderReturnsToAClearedLoginScreen)
{
    // Setup is marked as done but no data folder is set, so the cycle skips the wizard and finds
    // the folder missing only after the login.
    AppConfig::mark_setup_completed();
    UiScript script;
    // No main window will appear to wait for, so the second step waits for the recorded message
    // box instead.
    script.on<LoginView>([](LoginView &login) { log_in(login); })
        .then([this] { return !boxes_->boxes.isEmpty(); },
              [] {
                  LoginView *login = visible_top_level<LoginView>();
                  ASSERT_TRUE(login);
                  expect_cleared(*login);
                  EXPECT_FALSE(visible_top_level<MainWindow>());
                  login->close();
              });
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(boxes_->boxes.size(), 1);
    EXPECT_EQ(boxes_->boxes[0].title, u"Chưa cài đặt"_s);
    // The login itself had succeeded, so the session is closed with a logout entry although no
    // main window was opened.
    EXPECT_EQ(audit_count(u"Đăng xuất"_s), 1);
}

// Handlers are guarded as the program's own are: nothing unwinds through Qt's event code.
TEST_F(LoginCycleTest, AnErrorInAButtonHandlerReachesTheUnhandledErrorHandler)
{
    install_error_handler();
    set_up_computer();

    UiScript script;
    script.on<LoginView>([](LoginView &login) { log_in(login); })
        .on<MainWindow>([](MainWindow &window) {
            // A child added to a window that is already visible stays hidden until it is shown
            // itself. The window owns the button and deletes it.
            auto *button = new QPushButton(u"Lỗi"_s, &window);
            button->show();
            QObject::connect(button, &QPushButton::clicked,
                             guarded([] { throw std::runtime_error("database went away"); }));
            QTest::mouseClick(button, Qt::LeftButton);
        });
    // No step closes the window or quits, so the return of run() shows that the error itself ended
    // the cycle, still with 0 and with the connection closed.
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(is_connected());
    // The notifier is shared by the whole process. It is cleared before the assertions, because a
    // failed ASSERT leaves the test at once and would skip a later cleanup.
    runtime::set_unhandled_error_notifier({});

    ASSERT_EQ(boxes_->boxes.size(), 1);
    EXPECT_EQ(boxes_->boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes_->boxes[0].title, u"Lỗi khởi động"_s);
    EXPECT_EQ(boxes_->boxes[0].text, u"Vantora gặp lỗi khi khởi động.\nChi tiết đã ghi vào:\n"_s +
                                         QDir::toNativeSeparators(runtime::startup_log_path()));
    QFile log(runtime::startup_log_path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(u"database went away"_s));
    // Even when an error ends the program, the signed-in user is logged out and the entry reaches
    // the audit log.
    EXPECT_EQ(audit_count(u"Đăng xuất"_s), 1);
}

// A database error stops the action, not the program: the connection box shows over the window,
// which stays, and nothing reaches the crash log.
TEST_F(LoginCycleTest, ADatabaseErrorInAHandlerShowsTheConnectionBoxAndTheProgramGoesOn)
{
    install_error_handler();
    set_up_computer();
    bool window_stayed = false;
    UiScript script;
    script.on<LoginView>([](LoginView &login) { log_in(login); })
        .on<MainWindow>([&](MainWindow &window) {
            auto *button = new QPushButton(u"Lưu"_s, &window);
            button->show();
            QObject::connect(button, &QPushButton::clicked, guarded([] {
                                 // The message given here must not reach the user: the box checked
                                 // below has its own fixed text, and the log is searched for this
                                 // one.
                                 throw store::DatabaseError(store::DatabaseError::Kind::connection,
                                                            u"socket timed out"_s);
                             }));
            QTest::mouseClick(button, Qt::LeftButton);
            // Read inside the step, after the error has been handled and before quit() takes the
            // windows down; after run() it would be too late.
            window_stayed = window.isVisible();
            // Needed here, unlike in the test before: a database error leaves the program running,
            // so run() would not return by itself.
            QCoreApplication::quit();
        });
    EXPECT_EQ(run(), 0);
    runtime::set_unhandled_error_notifier({});
    EXPECT_TRUE(window_stayed);
    ASSERT_EQ(boxes_->boxes.size(), 1);
    EXPECT_EQ(boxes_->boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes_->boxes[0].title, u"Lỗi kết nối"_s);
    EXPECT_EQ(boxes_->boxes[0].text,
              u"Không thể kết nối cơ sở dữ liệu. Vui lòng kiểm tra kết nối Internet."_s);
    // The log may not exist at all, which also passes; only a readable log containing the message
    // fails.
    QFile log(runtime::startup_log_path());
    EXPECT_FALSE(log.open(QIODevice::ReadOnly) &&
                 QString::fromUtf8(log.readAll()).contains(u"socket timed out"_s));
}

TEST_F(LoginCycleTest, AnErrorInTheInstallStepEndsTheWizardWithZero)
{
    install_error_handler();
    // The writer is handed over and stays in place across tests until it is replaced, hence the
    // nullptr after the run.
    set_shortcut_writer(std::make_unique<ThrowingShortcutWriter>());
    UiScript script;
    // Three clicks, one fewer than a completed setup takes: the install step throws within them,
    // so the wizard never gets to its end.
    script.on<SetupWizard>([this](SetupWizard &wizard) {
        auto *next = wizard.findChild<QPushButton *>(u"nextButton"_s);
        QTest::mouseClick(next, Qt::LeftButton);
        wizard.findChild<QLineEdit *>(u"folderInput"_s)->setText(profile_.filePath(u"data"_s));
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
    });
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(is_connected());
    runtime::set_unhandled_error_notifier({});
    set_shortcut_writer(nullptr);

    ASSERT_EQ(boxes_->boxes.size(), 1);
    EXPECT_EQ(boxes_->boxes[0].title, u"Lỗi khởi động"_s);
    // The mark must stay unset, because it is what lets a start skip the wizard and go straight to
    // the login screen.
    EXPECT_FALSE(AppConfig::is_setup_completed());
    EXPECT_FALSE(visible_top_level<LoginView>());
}

} // namespace

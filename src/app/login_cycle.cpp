#include "app/login_cycle.h"

#include "app/local_run.h"
#include "app/splash_screen.h"
#include "config/database.h"
#include "config/settings.h"
#include "services/auth_service.h"
#include "store/database_error.h"
#include "utils/app_config.h"
#include "utils/guarded.h"
#include "views/login/login_view.h"
#include "views/main_window.h"
#include "views/settings/backup_group.h"
#include "views/setup/setup_wizard.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace vantora {

int run_login_cycle(QApplication &app, SplashScreen &splash)
{
    // The local trial run brings back its data before the first administrator is seeded, so
    // that the restored one, with the password of the first run, stays.
    const std::unique_ptr<LocalRun> local_run = LocalRun::from_environment();
    if (local_run) {
        local_run->restore_newest();
        local_run->start();
    }
    AuthService auth;
    // A refusal (an administrator exists, or the configured account breaks the rules) is silent.
    auth.seed_super_admin(settings().default_super_admin_username,
                          settings().default_super_admin_password);

    if (!AppConfig::is_setup_completed()) {
        splash.close();
        SetupWizard wizard;
        if (wizard.exec() != QDialog::Accepted) {
            if (local_run)
                local_run->back_up();
            close_connection();
            return 0;
        }
    }

    LoginView login(auth);
    QPointer<MainWindow> current;

    const auto show_login = [&login] {
        login.show();
        login.clear_fields();
        login.set_focus();
    };

    const auto open_window = [&] {
        login.hide();
        auto *window = new MainWindow(auth);
        current = window;
        QObject::connect(window, &MainWindow::logged_out, &login, [&, window] {
            if (current == window)
                current = nullptr;
            // Emitted from inside the window's own handlers, which still use it.
            window->deleteLater();
            show_login();
        });
        if (window->initialize()) {
            window->show_where_left();
            // The local trial run keeps its own backups.
            if (!local_run)
                BackupGroup::back_up_automatically(window, auth);
            return;
        }
        window->close();
        current = nullptr;
        show_login();
    };
    QObject::connect(&login, &LoginView::login_success, &login, guarded([&] {
        try {
            open_window();
        } catch (const store::DatabaseError &) {
            // The connection box then shows over the login screen, not over no window at all.
            if (current) {
                current->close();
                current->deleteLater();
                current = nullptr;
            }
            show_login();
            throw;
        }
    }));

    login.showMaximized();
    // Closed from the loop, once the login screen is up; a splash the gate closed stays closed.
    QTimer::singleShot(0, &splash, &QWidget::close);
    login.set_focus();

    const int status = app.exec();

    if (current) {
        // Closing logs the user out; the login screen is not shown again on the way out.
        QObject::disconnect(current, &MainWindow::logged_out, &login, nullptr);
        current->close();
        delete current;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (local_run)
        local_run->back_up();
    close_connection();
    return status;
}

} // namespace vantora

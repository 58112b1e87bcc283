/*
 * Takes the program from its command line to the login cycle. run_application prepares the
 * environment, the error handler, the log and the settings, in that order, then either runs the
 * console unlock command or builds the application object and passes it to run_startup. That shows
 * the splash, checks the database and prepares its data before handing over. An exception caught
 * in either function ends in exit status 1.
 */
#include "app/startup.h"

#include "app/login_cycle.h"
#include "app/splash_screen.h"
#include "app/unlock_login_command.h"
#include "app/vantora_application.h"
#include "config/database.h"
#include "config/install_location.h"
#include "config/settings.h"
#include "repositories/class_repository.h"
#include "repositories/student_repository.h"
#include "utils/file_opener.h"
#include "utils/logger.h"
#include "utils/runtime.h"
#include "widgets/desktop_file_opener.h"
#include "widgets/message_box.h"
#include "widgets/styles.h"

#include <QDir>
#include <QIcon>
#include <QTextStream>

#include <cstdio>

#include <exception>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace vantora {

namespace {
// The Windows program has no console of its own: a command typed in one talks through it.
void attach_console()
{
#ifdef Q_OS_WIN
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // The C streams do not follow the newly attached console by themselves, so both are
        // reopened on it; without a parent console they stay as they were.
        std::freopen("CONIN$", "r", stdin);
        std::freopen("CONOUT$", "w", stdout);
    }
#endif
}
} // namespace

int run_startup(QApplication &app)
{
    apply_light_theme(app);
    app.setStyleSheet(GLOBAL_STYLE);
    app.setWindowIcon(QIcon(APP_ICON));
    set_file_opener(std::make_unique<DesktopFileOpener>());

    SplashScreen splash;
    splash.show();
    splash.show_step(u"Đang khởi động Vantora...\nVui lòng đợi trong giây lát."_s);

    splash.show_step(u"Đang kết nối cơ sở dữ liệu..."_s);
    // Blocks this thread until the server answers or a timeout passes, which is why the step above
    // is painted first. The client it creates is reused by the calls below.
    const Result connection = check_connection();
    if (!connection.ok) {
        splash.close();
        show_error(nullptr, u"Lỗi kết nối"_s, connection.message);
        return 1;
    }

    try {
        splash.show_step(u"Đang tải giao diện..."_s);
        // An index that the server refuses throws here and ends start-up in the catch below.
        ensure_indexes();
        StudentRepository().fill_missing_sort_names();
        ClassRepository().fill_missing_sort_codes();
        return run_login_cycle(app, splash);
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        splash.close();
        runtime::write_crash_log(u"Startup error: %1"_s.arg(text));
        show_error(nullptr, u"Lỗi"_s, u"Lỗi khởi động ứng dụng: %1"_s.arg(text));
        close_connection();
        return 1;
    }
}

QString startup_marker(const QString &write_dir)
{
    return u"Vantora startup: version %1, installation file and logs in %2"_s.arg(
        APP_VERSION, QDir::toNativeSeparators(write_dir));
}

void prepare_startup(const InstallLocation &location)
{
    // Logging first, so that warnings about the configuration files reach the log.
    set_base_dir(location.write_dir);
    runtime::write_crash_log(startup_marker(location.write_dir));
    setup_logging();
    load_settings(location);
}

int run_application(int argc, char **argv)
{
    const QString dir = runtime::exe_dir();
    runtime::prepare_environment(dir);
    install_unhandled_error_handler(argc, argv);
    try {
        prepare_startup(InstallLocation::choose(dir, user_data_dir()));
        // Comes after prepare_startup because the command reads the settings, and before the
        // application object because it needs only a console. An option without a name still
        // enters here, as an empty string.
        if (const auto name = unlock_login_option(argc, argv)) {
            attach_console();
            QTextStream in(stdin);
            QTextStream out(stdout);
            return run_unlock_login(*name, in, out);
        }
        // QApplication keeps a reference to argc, so the variable has to outlive app, as this
        // parameter does.
        VantoraApplication app(argc, argv);
        app.setApplicationName(APP_TITLE);
        return run_startup(app);
    } catch (...) {
        try {
            runtime::report_current_exception();
        } catch (...) {
            // The start-up log itself cannot be written: nothing more can be reported.
        }
        return 1;
    }
}

} // namespace vantora

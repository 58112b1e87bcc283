#include "app/vantora_application.h"

#include "config/database.h"
#include "store/database_error.h"
#include "utils/runtime.h"
#include "widgets/field_input_filter.h"
#include "widgets/message_box.h"

#include <QDir>
#include <QLocale>
#include <QTranslator>

#include <exception>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

int saved_argc = 0;
char **saved_argv = nullptr;

void notify_user(const QString &log_path)
{
    if (!QCoreApplication::instance())
        new QApplication(saved_argc, saved_argv); // lives until the process ends
    show_error(nullptr, u"Lỗi khởi động"_s,
               u"Vantora gặp lỗi khi khởi động.\nChi tiết đã ghi vào:\n%1"_s.arg(
                   QDir::toNativeSeparators(log_path)));
    QCoreApplication::exit(0);
}

// The box a database error that stopped an action shows over the window the user works in.
void show_database_error(QWidget *window, const store::DatabaseError &error)
{
    if (error.kind() == store::DatabaseError::Kind::connection) {
        show_error(window, u"Lỗi kết nối"_s, CONNECTION_FAILED_MESSAGE);
        return;
    }
    show_error(window, u"Lỗi cơ sở dữ liệu"_s,
               u"Cơ sở dữ liệu chưa thực hiện được thao tác này. Vui lòng thử lại."_s);
}

[[noreturn]] void on_terminate()
{
    try {
        runtime::report_current_exception();
    } catch (...) {
    }
    std::_Exit(1);
}

} // namespace

VantoraApplication::VantoraApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installEventFilter(new FieldInputFilter(this));
    // Qt's own texts and the calendar in Vietnamese, whatever the machine's language.
    QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    auto *translator = new QTranslator(this);
    if (translator->load(u":/vantora/i18n/qt_vi.qm"_s))
        installTranslator(translator);
    runtime::set_database_error_notifier([](const store::DatabaseError &error) {
        // Over the dialog being filled in when there is one, so that it stays as typed.
        QWidget *window = QApplication::activeModalWidget();
        show_database_error(window ? window : QApplication::activeWindow(), error);
    });
}

VantoraApplication::~VantoraApplication()
{
    runtime::set_database_error_notifier({});
}

bool VantoraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The last resort: handlers are wrapped with guarded() so that nothing unwinds through
        // Qt's own frames, which are built without exception support.
        runtime::report_current_exception();
    }
    return false;
}

void install_unhandled_error_handler(int argc, char **argv)
{
    saved_argc = argc;
    saved_argv = argv;
    runtime::set_unhandled_error_notifier(notify_user);
    std::set_terminate(on_terminate);
}

} // namespace vantora

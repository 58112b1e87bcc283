#include "app/vantora_application.h"

#include "utils/runtime.h"
#include "widgets/message_box.h"

#include <QDir>

#include <cstdlib>
#if defined(__GNUC__)
#include <cxxabi.h>
#endif
#include <exception>
#include <memory>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

int saved_argc = 0;
char **saved_argv = nullptr;

// GCC and Clang report mangled type names; MSVC's are readable already.
QString demangled(const std::type_info &type)
{
#if defined(__GNUC__)
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
#else
    return QString::fromUtf8(type.name());
#endif
}

QString current_exception_type()
{
#if defined(__GNUC__)
    const std::type_info *type = abi::__cxa_current_exception_type();
    return type ? demangled(*type) : u"unknown"_s;
#else
    return u"unknown"_s;
#endif
}

void notify_user(const QString &log_path)
{
    if (!QCoreApplication::instance())
        new QApplication(saved_argc, saved_argv); // lives until the process ends
    show_error(nullptr, u"Lỗi khởi động"_s,
               u"Vantora gặp lỗi khi khởi động.\nChi tiết đã ghi vào:\n%1"_s.arg(
                   QDir::toNativeSeparators(log_path)));
    QCoreApplication::exit(0);
}

[[noreturn]] void on_terminate()
{
    try {
        report_current_exception();
    } catch (...) {
    }
    std::_Exit(1);
}

} // namespace

VantoraApplication::VantoraApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool VantoraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report_current_exception();
    }
    return false;
}

void report_current_exception()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        std::rethrow_exception(current);
    } catch (const std::exception &error) {
        runtime::log_unhandled_exception(demangled(typeid(error)), QString::fromUtf8(error.what()));
    } catch (...) {
        runtime::log_unhandled_exception(current_exception_type(), u"non-standard exception"_s);
    }
}

void install_unhandled_error_handler(int argc, char **argv)
{
    saved_argc = argc;
    saved_argv = argv;
    runtime::set_unhandled_error_notifier(notify_user);
    std::set_terminate(on_terminate);
}

} // namespace vantora

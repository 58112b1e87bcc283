/*
 * Finds the executable's folder, points libraries at resources shipped beside it, and turns
 * escaped exceptions into entries in the start-up log. report_current_exception sorts the
 * exception being handled: a database error goes to its own notifier if one is installed, and
 * everything else goes through log_unhandled_exception, which writes the log before it tells the
 * user. Both notifiers are process-wide; until the application installs them, an error is only
 * logged.
 */
#include "utils/runtime.h"

#include "config/settings.h"
#include "store/database_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdlib>
#if defined(__GNUC__)
#include <cxxabi.h>
#endif
#include <exception>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace vantora::runtime {

Q_LOGGING_CATEGORY(lcRuntime, "utils.runtime")

namespace {
// Returns a reference, so the setter below assigns through it. The function-local static is built
// on first use and starts empty, hence the test before each call.
std::function<void(const QString &)> &notifier()
{
    static std::function<void(const QString &)> value;
    return value;
}

std::function<void(const store::DatabaseError &)> &database_error_notifier()
{
    static std::function<void(const store::DatabaseError &)> value;
    return value;
}

// GCC and Clang report mangled type names; MSVC's are readable already.
QString demangled(const std::type_info &type)
{
#if defined(__GNUC__)
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so std::free must release it. On a non-zero
    // status the mangled name is returned instead.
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
    // Gives a type only while an exception is being handled, so this has to be called from inside
    // a catch block.
    const std::type_info *type = abi::__cxa_current_exception_type();
    return type ? demangled(*type) : u"unknown"_s;
#else
    return u"unknown"_s;
#endif
}
} // namespace

QString exe_dir()
{
#ifdef Q_OS_WIN
    wchar_t buffer[32768];
    // A null module means the running executable. The returned length leaves out the terminating
    // zero, so it is the exact character count for the conversion.
    const DWORD length = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    const QString path = QString::fromWCharArray(buffer, int(length));
#else
    // The link is resolved, so a program started through a symlink reports the real binary's
    // folder.
    const QString path = QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
#endif
    return QFileInfo(path).absolutePath();
}

QString startup_log_path()
{
    return QDir(base_dir()).filePath(u"logs/startup.log"_s);
}

QString write_crash_log(const QString &message)
{
    const QString path = startup_log_path();
    QDir base(base_dir());
    // mkdir makes a single level, so base_dir() itself must already exist.
    if (!base.exists(u"logs"_s) && !base.mkdir(u"logs"_s))
        throw std::runtime_error("cannot create folder " + base.filePath(u"logs"_s).toStdString());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error("cannot open " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    QByteArray entry = message.toUtf8();
    if (!entry.endsWith('\n'))
        entry += '\n';
    if (file.write(entry) != entry.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

void prepare_environment(const QString &dir)
{
    const QDir exe(dir);
    // A variable that is already set wins, even with an empty value, so a user or launcher can
    // override the shipped folders.
    const auto set_if_shipped = [&](const char *name, const QString &target) {
        if (!qEnvironmentVariableIsSet(name) && QFileInfo::exists(target))
            qputenv(name, QDir::toNativeSeparators(target).toUtf8());
    };
    set_if_shipped("QT_PLUGIN_PATH", exe.filePath(u"plugins"_s));
    set_if_shipped("QML2_IMPORT_PATH", exe.filePath(u"qml"_s));
    // Only a bundle shipped with the program; elsewhere TLS uses the system's store.
    set_if_shipped("SSL_CERT_FILE", exe.filePath(u"certs/cacert.pem"_s));
}

void set_unhandled_error_notifier(std::function<void(const QString &)> value)
{
    notifier() = std::move(value);
}

void log_unhandled_exception(const QString &type, const QString &message, const QString &trace)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the type name is not
    // taken for a placeholder.
    QString report = u"Unhandled error: %1: %2\n"_s.arg(type, message);
    if (!trace.isEmpty())
        report += u"Traceback:\n"_s + trace;
    const QString path = write_crash_log(report);
    // The entry is already written here, so a throwing notifier loses no report, and its exception
    // must not leave the error handler.
    try {
        if (notifier())
            notifier()(path);
    } catch (...) {
    }
}

void set_database_error_notifier(std::function<void(const store::DatabaseError &)> value)
{
    database_error_notifier() = std::move(value);
}

void report_current_exception()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        // Rethrowing lets the catch clauses pick the type. DatabaseError has to stay ahead of the
        // wider clauses.
        std::rethrow_exception(current);
    } catch (const store::DatabaseError &error) {
        // A lost connection or a refused write stops one action, not the program: the store
        // layer holds nothing half-done, and a retry of the action finds what it wrote.
        if (!database_error_notifier()) {
            log_unhandled_exception(demangled(typeid(error)), error.message());
            return;
        }
        qCCritical(lcRuntime).noquote()
            << u"Database error in an action: %1"_s.arg(error.message());
        try {
            database_error_notifier()(error);
        } catch (...) {
        }
    } catch (const std::exception &error) {
        // typeid on the reference gives the thrown type: a std::runtime_error is logged under that
        // name, not as std::exception.
        log_unhandled_exception(demangled(typeid(error)), QString::fromUtf8(error.what()));
    } catch (...) {
        log_unhandled_exception(current_exception_type(), u"non-standard exception"_s);
    }
}

} // namespace vantora::runtime

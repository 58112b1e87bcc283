#pragma once

#include <QString>

#include <functional>

namespace vantora::store {
class DatabaseError;
}

namespace vantora::runtime {

// The folder holding the executable; usable before any Qt application object exists.
QString exe_dir();
// BASE_DIR/logs/startup.log
QString startup_log_path();
// Appends one entry (a line break is added unless the text ends with one), creating the logs
// folder first. Returns the log's path. Failures throw std::runtime_error.
QString write_crash_log(const QString &message);

// Sets QT_PLUGIN_PATH, QML2_IMPORT_PATH and SSL_CERT_FILE when unset and their targets ship
// beside the executable.
void prepare_environment(const QString &dir);

// The user-facing half of the unhandled-error handler (box, then quit), installed by the
// application layer; it receives the start-up log's path.
void set_unhandled_error_notifier(std::function<void(const QString &log_path)> notifier);
// Appends the report to the start-up log (unprotected: a failure ends the handler), then runs
// the notifier, ignoring anything it throws.
void log_unhandled_exception(const QString &type, const QString &message,
                             const QString &trace = {});
// The user-facing notice of a database error that escaped a handler (the connection box over the
// window), installed by the application object. The handler's own work stops there; the program,
// its window and an open dialog with what was typed stay.
void set_database_error_notifier(std::function<void(const store::DatabaseError &)> notifier);
// Reports the exception currently being handled (call from a catch block) with its type name. A
// database error goes, logged, to the database-error notifier when one is installed; anything
// else, or a database error without that notifier, is unhandled.
void report_current_exception();

} // namespace vantora::runtime

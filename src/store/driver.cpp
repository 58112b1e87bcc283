#include "store/driver.h"

#include "store/client.h"

#include <mongoc/mongoc.h>

#include <QLoggingCategory>

#include <cstdlib>
#include <cstring>
#include <mutex>

// Debug lines only when asked for through QT_LOGGING_RULES.
Q_LOGGING_CATEGORY(lcDriver, "store.driver", QtInfoMsg)

namespace vantora::store {

namespace {

// Closing a client ends its server sessions as a courtesy; servers expire them anyway, so a
// refusal (an unreachable server, or one without the command) is no reason for a warning.
bool is_end_sessions_refusal(mongoc_log_level_t level, const char *message)
{
    return level == MONGOC_LOG_LEVEL_WARNING &&
           std::strstr(message, "Couldn't send \"endSessions\"") != nullptr;
}

// May run on the pool's monitoring thread; Qt's logging is thread-safe.
void route_to_qt_log(mongoc_log_level_t level, const char *domain, const char *message, void *)
{
    if (is_end_sessions_refusal(level, message))
        level = MONGOC_LOG_LEVEL_DEBUG;
    const QString text = redact_uri(
        QStringLiteral("%1: %2").arg(QString::fromUtf8(domain), QString::fromUtf8(message)));
    switch (level) {
    case MONGOC_LOG_LEVEL_ERROR:
    case MONGOC_LOG_LEVEL_CRITICAL:
        qCCritical(lcDriver).noquote() << text;
        break;
    case MONGOC_LOG_LEVEL_WARNING:
        qCWarning(lcDriver).noquote() << text;
        break;
    case MONGOC_LOG_LEVEL_MESSAGE:
    case MONGOC_LOG_LEVEL_INFO:
        qCInfo(lcDriver).noquote() << text;
        break;
    case MONGOC_LOG_LEVEL_DEBUG:
    case MONGOC_LOG_LEVEL_TRACE:
        qCDebug(lcDriver).noquote() << text;
        break;
    }
}

} // namespace

void ensure_driver_initialized()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Created before the cleanup is registered, so it outlives clients closed at exit.
        lcDriver();
        mongoc_log_set_handler(&route_to_qt_log, nullptr);
        mongoc_log_trace_disable();
        mongoc_init();
        std::atexit(&mongoc_cleanup);
    });
}

} // namespace vantora::store

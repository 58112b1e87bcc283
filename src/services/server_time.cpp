/*
 * Asks the database server for its time and returns the localTime of its hello reply. When the
 * reply has none, a function set by tests answers instead, and failing that this computer's clock,
 * in UTC.
 */
#include "services/server_time.h"

#include "config/database.h"
#include "utils/clock.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcServerTime, "services.server_time")

namespace vantora {

namespace {
std::function<QDateTime()> &test_clock()
{
    // Built on first use, so it can be set even while other static objects are still being
    // initialised.
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime server_now()
{
    const store::Document reply = get_database().run_command({{u"hello"_s, 1}});
    if (const auto reported = reply.get(u"localTime"_s).as_datetime())
        return reported->to_qdatetime();
    if (const auto &clock = test_clock())
        return clock().toUTC();
    static bool warned = false;
    if (!warned) {
        warned = true;
        qCWarning(lcServerTime) << "The database server reports no time; this computer's clock "
                                   "stands in for it";
    }
    return clock::now_utc();
}

void set_server_clock_for_tests(std::function<QDateTime()> clock)
{
    test_clock() = std::move(clock);
}

} // namespace vantora

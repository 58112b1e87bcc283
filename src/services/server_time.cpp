#include "services/server_time.h"

#include "config/database.h"
#include "utils/clock.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <optional>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcServerTime, "services.server_time")

namespace vantora {

namespace {

// The server's day moves on with this computer's steady clock between readings, which its wall
// clock (moved by hand or by a wrong zone) does not disturb.
constexpr qint64 REREAD_AFTER_MS = 10 * 60 * 1000;

struct Reading
{
    QDateTime at;
    QElapsedTimer since;
};

struct State
{
    std::function<QDateTime()> test_clock;
    std::optional<Reading> last;
    bool reports_no_time = false;
};

State &state()
{
    static State held;
    return held;
}

// Where the server reports no time: the stand-in, or this computer's clock.
QDateTime fallback_now()
{
    if (const auto &clock = state().test_clock)
        return clock().toUTC();
    return clock::now_utc();
}

} // namespace

QDateTime server_now()
{
    State &held = state();
    const store::Document reply = get_database().run_command({{u"hello"_s, 1}});
    if (const auto reported = reply.get(u"localTime"_s).as_datetime()) {
        held.last.emplace();
        held.last->at = reported->to_qdatetime();
        held.last->since.start();
        return held.last->at;
    }
    if (!held.reports_no_time) {
        held.reports_no_time = true;
        qCWarning(lcServerTime) << "The database server reports no time; this computer's clock "
                                   "stands in for it";
    }
    return fallback_now();
}

QDate server_today()
{
    State &held = state();
    if (!held.reports_no_time && (!held.last || held.last->since.elapsed() > REREAD_AFTER_MS))
        server_now();
    const QDateTime now =
        held.last ? held.last->at.addMSecs(held.last->since.elapsed()) : fallback_now();
    return now.toTimeZone(clock::center_zone()).date();
}

void set_server_clock_for_tests(std::function<QDateTime()> clock)
{
    state().test_clock = std::move(clock);
}

} // namespace vantora

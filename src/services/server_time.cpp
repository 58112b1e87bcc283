#include "services/server_time.h"

#include "config/database.h"
#include "utils/clock.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <mutex>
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

// Guarded: a worker thread may read the time too.
struct State
{
    std::mutex mutex;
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
    std::function<QDateTime()> stand_in;
    {
        const std::lock_guard lock(state().mutex);
        stand_in = state().test_clock;
    }
    return stand_in ? stand_in().toUTC() : clock::now_utc();
}

} // namespace

QDateTime server_now()
{
    State &held = state();
    const store::Document reply = get_database().run_command({{u"hello"_s, 1}});
    if (const auto reported = reply.get(u"localTime"_s).as_datetime()) {
        const std::lock_guard lock(held.mutex);
        held.last.emplace();
        held.last->at = reported->to_qdatetime();
        held.last->since.start();
        return held.last->at;
    }
    bool first = false;
    {
        const std::lock_guard lock(held.mutex);
        first = !held.reports_no_time;
        held.reports_no_time = true;
    }
    if (first)
        qCWarning(lcServerTime) << "The database server reports no time; this computer's clock "
                                   "stands in for it";
    return fallback_now();
}

QDate server_today()
{
    State &held = state();
    // The last reading moved on, when it is recent; else the server is asked (unless it is
    // known to report no time).
    std::optional<QDateTime> now;
    bool ask = false;
    {
        const std::lock_guard lock(held.mutex);
        if (held.last && held.last->since.elapsed() <= REREAD_AFTER_MS)
            now = held.last->at.addMSecs(held.last->since.elapsed());
        else
            ask = !held.reports_no_time;
    }
    if (!now)
        now = ask ? server_now() : fallback_now();
    return now->toTimeZone(clock::center_zone()).date();
}

void set_server_clock_for_tests(std::function<QDateTime()> clock)
{
    const std::lock_guard lock(state().mutex);
    state().test_clock = std::move(clock);
}

} // namespace vantora

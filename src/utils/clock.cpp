#include "utils/clock.h"

namespace vantora::clock {

namespace {
std::function<QDateTime()> &override_clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime now_utc()
{
    if (const auto &clock = override_clock())
        return clock().toUTC();
    return QDateTime::currentDateTimeUtc();
}

QDate today()
{
    return now_utc().toLocalTime().date();
}

QTimeZone center_zone()
{
    static const QTimeZone zone = [] {
        QTimeZone named(QByteArrayLiteral("Asia/Ho_Chi_Minh"));
        // A system without the zone database still knows the offset, which has not changed
        // since 1975.
        return named.isValid() ? named : QTimeZone(7 * 3600);
    }();
    return zone;
}

void set_clock_for_tests(std::function<QDateTime()> clock)
{
    override_clock() = std::move(clock);
}

} // namespace vantora::clock

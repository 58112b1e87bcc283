#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <functional>

namespace vantora::clock {

// The one source of "now" so tests can pin created_at, updated_at, last_login and audit times.
QDateTime now_utc();
// The calendar day of now in this computer's time zone (what "today" means to its user).
QDate today();

// The centers' time zone (Asia/Ho_Chi_Minh, UTC+7 all year): months and days of shared records
// are counted in it whatever zone the computer is set to.
QTimeZone center_zone();

// Installs a replacement clock; an empty function restores the system clock.
void set_clock_for_tests(std::function<QDateTime()> clock);

} // namespace vantora::clock

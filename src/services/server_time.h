#pragma once

#include <QDateTime>

#include <functional>

namespace vantora {

// The database server's time, read once per call (one round trip), for everything shared that
// depends on time: every installation then judges it by the same clock, whatever its own says.
// A server that reports no time (the in-memory test server) falls back to this computer's clock,
// with a warning in the log.
QDateTime server_now();

// The server's calendar day in the center's time zone: what "this month" means to every
// installation. Read from the server at most every few minutes, in between moved on by this
// computer's steady clock, so a refresh usually costs no round trip for it.
QDate server_today();

// Stands in for the time a server reports, where the server reports none (tests); an empty
// function restores the fallback. The round trip is still made.
void set_server_clock_for_tests(std::function<QDateTime()> clock);

} // namespace vantora

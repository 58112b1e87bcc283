/*
 * Runs an action repeatedly on the calling thread and reports median wall and CPU time, the
 * largest command count of a run and the memory peak. Each run prepares, drains the event queue,
 * zeroes the command counter and only then starts the clocks, so preparation is not charged to the
 * action. The counter and the kernel's memory mark are shared state, so two measurements must not
 * overlap.
 */
#include "sampler.h"

#include "store/command_counter.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vantora::bench {

namespace {
double thread_cpu_ms()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Works on its own copy because sorting reorders it, and needs at least one value. Sorted times 1,
// 2, 4, 9 give (2 + 4) / 2 = 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void settle()
{
    // processEvents() alone can leave deferred deletes waiting outside a running event loop, so
    // they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
} // namespace

void Sampler::reset_peak()
{
    // Writing 5 resets the kernel's high-water mark of resident memory to the current size.
    QFile clear_refs(QStringLiteral("/proc/self/clear_refs"));
    if (clear_refs.open(QIODevice::WriteOnly))
        clear_refs.write("5");
}

double Sampler::peak_since_reset_mb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The kernel reports kB: "VmHWM: 20480 kB" becomes 20480 / 1024 = 20 MB.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double Sampler::process_peak_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Measurement Sampler::measure(int runs, const Action &action, const Action &before_each,
                             bool warm_up)
{
    using Clock = std::chrono::steady_clock;
    Measurement result;
    result.runs = std::max(1, runs);
    reset_peak();
    std::vector<double> times;
    std::vector<double> cpu_times;
    // Run 0 is the warm-up: its times are dropped, but its commands and memory still count towards
    // the maxima.
    for (int run = warm_up ? 0 : 1; run <= result.runs; ++run) {
        if (before_each)
            before_each();
        settle();
        store::CommandCounter::reset();
        const double cpu_start = thread_cpu_ms();
        const Clock::time_point start = Clock::now();
        action();
        settle();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double cpu_ms = thread_cpu_ms() - cpu_start;
        result.round_trips = std::max(result.round_trips, store::CommandCounter::count());
        if (run > 0) {
            times.push_back(ms);
            cpu_times.push_back(cpu_ms);
        }
    }
    result.median_ms = median(times);
    result.median_cpu_ms = median(cpu_times);
    result.peak_mb = peak_since_reset_mb();
    return result;
}

} // namespace vantora::bench

#pragma once

#include <cstdint>
#include <functional>

namespace vantora::bench {

struct Measurement
{
    std::uint64_t round_trips = 0; // database commands of one run (the most any run needed)
    double median_ms = 0;
    // CPU time of this thread (where the program's own work runs); the rest of the wall time
    // is spent waiting for the server and the network.
    double median_cpu_ms = 0;
    double peak_mb = 0; // peak resident memory of the process while the runs went on
    int runs = 0;
};

// Times an action: an untimed warm-up unless the action is too slow to repeat, then `runs` timed
// runs (at least one), each followed by the events it posted (layout, painting, deferred
// deletes) as the event loop would process them.
class Sampler
{
public:
    using Action = std::function<void()>;

    static Measurement measure(int runs, const Action &action, const Action &before_each = {},
                               bool warm_up = true);
    // Peak resident memory of the whole process so far, in MB.
    static double process_peak_mb();

private:
    static void reset_peak();
    static double peak_since_reset_mb();
};

} // namespace vantora::bench

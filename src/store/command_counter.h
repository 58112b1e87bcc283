#pragma once

#include <cstdint>

typedef struct _mongoc_client_pool_t mongoc_client_pool_t;

namespace vantora::store {

// Counts the commands the driver starts (command monitoring), so tests and benchmarks can
// measure database round trips. Heartbeats of server monitoring are not commands and do not count.
class CommandCounter
{
public:
    static std::uint64_t count();
    static void reset();

    // Called by the driver's command-started callback.
    static void record_started();
    // Sets the command-started callback on a pool before its first client is popped.
    static void install(mongoc_client_pool_t *pool);
};

} // namespace vantora::store

/*
 * Keeps one process-wide count of started commands, fed by a callback that install sets on each
 * pool it is given.
 */
#include "store/command_counter.h"

#include <mongoc/mongoc.h>

#include <atomic>

namespace vantora::store {

namespace {
// Atomic because clients of a pool may run commands on several threads.
std::atomic<std::uint64_t> started{0};

void on_command_started(const mongoc_apm_command_started_t *)
{
    CommandCounter::record_started();
}
} // namespace

std::uint64_t CommandCounter::count()
{
    return started.load();
}

void CommandCounter::reset()
{
    started.store(0);
}

void CommandCounter::record_started()
{
    started.fetch_add(1);
}

void CommandCounter::install(mongoc_client_pool_t *pool)
{
    mongoc_apm_callbacks_t *callbacks = mongoc_apm_callbacks_new();
    mongoc_apm_set_command_started_cb(callbacks, &on_command_started);
    mongoc_client_pool_set_apm_callbacks(pool, callbacks, nullptr);
    // The pool has taken its own copy, so this one can go.
    mongoc_apm_callbacks_destroy(callbacks);
}

} // namespace vantora::store

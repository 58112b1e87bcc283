#pragma once

namespace vantora::store {

// Initialises the driver once per process (and routes its log into the application log);
// cleanup runs at process exit.
void ensure_driver_initialized();

} // namespace vantora::store

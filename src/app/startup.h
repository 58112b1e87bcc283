#pragma once

namespace vantora {

// The whole program: start-up sequence, then the login cycle; returns the exit status.
int run_application(int argc, char **argv);

} // namespace vantora

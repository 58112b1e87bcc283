#pragma once

class QApplication;

namespace vantora {

class SplashScreen;

// Runs the rest of the program's life after start-up and returns the exit status.
int run_login_cycle(QApplication &app, SplashScreen &splash);

} // namespace vantora

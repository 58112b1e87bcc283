#pragma once

class QApplication;
class QString;

namespace vantora {

// The whole program: start-up sequence, then the login cycle; returns the exit status.
int run_application(int argc, char **argv);

// Reads the configuration from BASE_DIR, appends the start marker and sets up logging.
void prepare_startup(const QString &dir);

// The start-up steps that need the application object: theme, splash, database check, indexes
// and the hand-over to the login cycle.
int run_startup(QApplication &app);

} // namespace vantora

#pragma once

class QApplication;
class QString;

namespace vantora {

struct InstallLocation;

// The whole program: start-up sequence, then the login cycle; returns the exit status.
int run_application(int argc, char **argv);

// Appends the start marker (version and writing folder) to the start-up log in the location's
// writing folder, sets up logging there and reads the configuration.
void prepare_startup(const InstallLocation &location);

// The start marker: "Vantora startup", the version and where this run writes.
QString startup_marker(const QString &write_dir);

// The start-up steps that need the application object: theme, splash, database check, indexes
// and the hand-over to the login cycle.
int run_startup(QApplication &app);

} // namespace vantora

#pragma once

#include "services/backup_service.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

namespace vantora {

// The local trial run (scripts/run without a connection string): its in-memory database starts
// empty, so the newest backup of the run's own folder is restored at start, and a backup is
// written every ten minutes and at exit. At most ten minutes of work is lost to a crash.
class LocalRun : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::minutes INTERVAL{10};
    // The folder named by VANTORA_LOCAL_BACKUPS, which scripts/run sets; none otherwise.
    static std::unique_ptr<LocalRun> from_environment();

    explicit LocalRun(QString folder, std::chrono::milliseconds interval = INTERVAL);

    // Before anything is written: the newest backup that can be read back into the empty
    // database, if any. When none can, no archive is removed during this run.
    Result restore_newest();
    // Starts the periodic backups.
    void start();
    // One backup now (the timer's and the exit's), the newest ones kept; failures are logged.
    Result back_up();

private:
    BackupService service_;
    QTimer timer_;
    bool prune_ = true;
};

} // namespace vantora

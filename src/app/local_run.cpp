/*
 * Restores a backup from the folder named in the environment and writes new ones there on a timer,
 * both through one BackupService. The outcome of restore_newest() decides whether later calls of
 * back_up() may prune.
 */
#include "app/local_run.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLocalRun, "app.local_run")

namespace vantora {

namespace {

// Stands in for a logged-in user, as the restore runs before anyone can log in.
Actor local_actor()
{
    return {{}, u"Vantora"_s, UserRole::SUPER_ADMIN, {}};
}

} // namespace

std::unique_ptr<LocalRun> LocalRun::from_environment()
{
    const QString folder = qEnvironmentVariable("VANTORA_LOCAL_BACKUPS");
    if (folder.isEmpty())
        return nullptr;
    return std::make_unique<LocalRun>(folder);
}

LocalRun::LocalRun(QString folder, std::chrono::milliseconds interval)
    : service_(local_actor(), std::move(folder))
{
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, [this] { back_up(); });
}

Result LocalRun::restore_newest()
{
    QString refusals;
    for (const BackupFile &made : service_.backups()) {
        const auto result = service_.restore(made.path);
        if (result.ok) {
            qCInfo(lcLocalRun).noquote() << result.message;
            return Result::success(result.message);
        }
        qCCritical(lcLocalRun).noquote() << "Local data not restored:" << result.message;
        refusals += result.message + u'\n';
    }
    // Each refusal adds at least a newline, so an empty text means there was no backup to try,
    // which counts as success.
    if (refusals.isEmpty())
        return Result::success();
    // The archives that could not be read stay for whoever looks into them.
    prune_ = false;
    return Result::failure(refusals.trimmed());
}

void LocalRun::start()
{
    timer_.start();
}

Result LocalRun::back_up()
{
    const auto result = service_.back_up();
    // Pruning waits for a successful backup, so a failed one never costs an older archive.
    if (result.ok && prune_)
        service_.prune();
    else if (!result.ok)
        qCCritical(lcLocalRun).noquote() << "Local backup failed:" << result.message;
    return {result.ok, result.message};
}

} // namespace vantora

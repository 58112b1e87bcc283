#pragma once

#include "repositories/backup_repository.h"
#include "repositories/center_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "utils/result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace vantora {

// One archive in the backups folder.
struct BackupFile
{
    QString path;
    QString file_name;
    QDateTime made_at; // local time, from the name
};

// Documents done out of the total; answering false cancels.
using BackupProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Copies the database (the system administrator) or one center (its administrator) into a zip
// of canonical Extended JSON lines, and brings such a zip back (the system administrator only).
// An archive is as secret as the database: it holds the password hashes.
class BackupService
{
public:
    static constexpr int KEPT_AUTOMATIC = 14;
    static const QString AUTOMATIC_SETTING; // "auto_backup_daily"

    // The archives go to the data folder's "backups" subfolder unless a folder is given.
    explicit BackupService(Actor actor, QString folder = {});

    bool can_back_up() const;
    bool can_restore() const;
    // The value is the archive's path.
    ResultWith<QString> back_up(const BackupProgress &progress = {});
    // The value is the number of documents written.
    ResultWith<std::int64_t> restore(const QString &archive_path,
                                     const BackupProgress &progress = {});
    // The actor's scope's archives, newest first.
    QList<BackupFile> backups() const;
    // "Tự động sao lưu hằng ngày": on unless an administrator turned it off.
    bool automatic_enabled() const;
    Result set_automatic(bool enabled);
    // The setting is on and no backup of the scope was made today (the center's clock).
    bool automatic_due() const;
    // At the first start of a day: a backup when due, then only the newest ones kept. Nothing
    // when not due.
    std::optional<ResultWith<QString>> run_automatic(const BackupProgress &progress = {});
    // Only the newest KEPT_AUTOMATIC archives of the scope are kept.
    void prune() const;

private:
    QString folder() const;
    QString scope_name() const; // "all" or the center's code
    ResultWith<std::int64_t> restore_checked(const QString &archive_path,
                                             const BackupProgress &progress);
    // What an interrupted restore left, removed before anything else is written; the message
    // says what was removed, or why nothing could be.
    Result clean_interrupted();

    Actor actor_;
    QString folder_;
    BackupRepository repository_;
    CenterRepository centers_;
    AuditService audit_;
};

} // namespace vantora

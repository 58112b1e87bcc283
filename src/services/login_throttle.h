#pragma once

#include "repositories/login_attempt_repository.h"
#include "services/audit_service.h"
#include "store/document.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantora {

// Limits password checks per user name in the shared database, so that every installation sees
// one count: a try takes its check before the password is looked at, as one document in one of
// the count's MAX_FAILURES places under a unique index, so at most MAX_FAILURES checks happen
// per window whatever the number of installations trying at once. Times are the database
// server's. Unknown names are counted like existing ones.
class LoginThrottle
{
public:
    // MAX_FAILURES failed checks within WINDOW_MINUTES lock the name for LOCK_MINUTES after the
    // last.
    static constexpr int MAX_FAILURES = 5;
    static constexpr qint64 WINDOW_MINUTES = 15;
    static constexpr qint64 LOCK_MINUTES = 15;

    // The name's stored checks and its account, in one round trip.
    LoginAttemptRepository::Lookup find_with_user(const QString &username) const;
    // The refusal while the stored checks lock the name at `now`, else nothing.
    static std::optional<QString> refusal(const std::vector<store::Document> &checks,
                                          const QDateTime &now);

    struct Taken
    {
        std::int64_t number = 0;        // of this check within the count
        std::int64_t round = 0;         // the count
        std::optional<QString> refusal; // set when no check could be taken: the name is locked
    };
    // Takes one password check for this try; `stored` is the name's checks as last read.
    Taken take_check(const QString &username, std::vector<store::Document> stored,
                     const QDateTime &now);
    // The answer to a wrong password on check `number`: the lock when it reached the limit
    // (audited by exactly that try), else `message`.
    QString after_wrong(const QString &username, std::int64_t number, const QString &message);
    // The right password was given but the login refused for another reason: the check does not
    // count.
    void give_back(const QString &username, const Taken &taken) const;
    void clear(const QString &username) const;
    // The names among these that are locked at `now`, read in one round trip whatever their
    // number.
    QStringList locked_among(const QStringList &usernames, const QDateTime &now) const;

private:
    LoginAttemptRepository attempts_;
    AuditService audit_;
};

} // namespace vantora

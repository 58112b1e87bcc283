#pragma once

#include "repositories/base_repository.h"
#include "store/date_time.h"

namespace vantora {

// Password checks per user name (trimmed, lower case), one document per name, shared by every
// installation on the database: `username`, `failures` (the checks since `first_failed_at`
// that did not log in), `first_failed_at`, `last_failed_at`. Times are the server's.
class LoginAttemptRepository : public BaseRepository
{
public:
    LoginAttemptRepository()
        : BaseRepository(QStringLiteral("login_attempts"))
    {}

    struct Lookup
    {
        std::optional<store::Document> attempts;
        std::optional<store::Document> user; // as stored in "users"
    };
    // The name's failures and its account, in one round trip.
    Lookup find_with_user(const QString &username) const;
    std::optional<store::Document> find_attempts(const QString &username) const;

    // Each of these takes one check atomically and returns the document after it, or nothing
    // when the stored state did not allow it (another installation changed it first).
    // The name's first check: false when the name already has a document.
    bool take_first(const QString &username, const store::DateTime &at) const;
    // One more within the count that started after `window_start`, while fewer than `limit`.
    std::optional<store::Document> take_next(const QString &username, std::int64_t limit,
                                             const store::DateTime &window_start,
                                             const store::DateTime &at) const;
    // A new count, when the stored one started at or before `window_start` and either stayed
    // under `limit` or its last check was at or before `lock_start`.
    std::optional<store::Document> take_anew(const QString &username, std::int64_t limit,
                                             const store::DateTime &window_start,
                                             const store::DateTime &lock_start,
                                             const store::DateTime &at) const;
    // Gives one taken check back (the right password was given, but the login was refused).
    void give_back(const QString &username) const;
    void clear(const QString &username) const;

    // The names among these whose last `limit` or more checks came after `lock_start`.
    QStringList locked_among(const QStringList &usernames, std::int64_t limit,
                             const store::DateTime &lock_start) const;
};

} // namespace vantora

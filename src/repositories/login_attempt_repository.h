#pragma once

#include "repositories/base_repository.h"
#include "store/date_time.h"

namespace vantora {

// Failed logins per user name (trimmed, lower case), one document per name, shared by every
// installation on the database: `username`, `failures` (the count since `first_failed_at`),
// `first_failed_at`, `last_failed_at`.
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
    // Counts one failure at `at` atomically and returns the document after it.
    store::Document count_failure(const QString &username, const store::DateTime &at) const;
    // Starts the count anew with one failure at `at`, unless the count no longer starts at
    // `first_failed_at` (another installation restarted or cleared it meanwhile): then false.
    bool restart_count(const QString &username, const store::Value &first_failed_at,
                       const store::DateTime &at) const;
    void clear(const QString &username) const;
};

} // namespace vantora

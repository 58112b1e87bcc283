#pragma once

#include "repositories/base_repository.h"
#include "store/date_time.h"

#include <vector>

namespace vantora {

// Password checks per user name (trimmed, lower case), shared by every installation on the
// database, one document per check: `username`, `round` (the count the check belongs to),
// `slot` (its place in that count, from 1), `at` (the server's time). The unique index on
// (username, round, slot) hands each place out once, however many installations ask at once.
class LoginAttemptRepository : public BaseRepository
{
public:
    LoginAttemptRepository()
        : BaseRepository(QStringLiteral("login_checks"))
    {}

    struct Lookup
    {
        std::vector<store::Document> checks;
        std::optional<store::Document> user; // as stored in "users"
    };
    // The name's checks and its account, in one round trip.
    Lookup find_with_user(const QString &username) const;
    std::vector<store::Document> find_checks(const QString &username) const;

    // Takes the place; false when another try holds it already.
    bool take(const QString &username, std::int64_t round, std::int64_t slot,
              const store::DateTime &at) const;
    // Forgets the counts before this one.
    void drop_rounds_before(const QString &username, std::int64_t round) const;
    // Gives one taken check back (the right password was given, but the login was refused).
    void give_back(const QString &username, std::int64_t round, std::int64_t slot) const;
    void clear(const QString &username) const;

    // Every check made after `since`, of any name.
    std::vector<store::Document> find_since(const store::DateTime &since) const;
};

} // namespace vantora

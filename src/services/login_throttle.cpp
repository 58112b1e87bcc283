/*
 * Counts password checks per user name and locks the name after too many. The stored state is a
 * failure count with the times of the first and last failure. A caller takes a numbered check with
 * take_check before looking at the password, then passes that number to after_wrong if the
 * password was wrong, or uses give_back or clear. Times are passed in as now, so one login is
 * judged against a single moment.
 */
#include "services/login_throttle.h"

#include "models/user.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

constexpr qint64 MINUTE_MS = 60 * 1000;
// Tries that lost the race for a check to other installations read the state again; each round
// someone else made progress, so a few are plenty.
constexpr int TAKE_ATTEMPTS = 8;

store::DateTime at(const QDateTime &time)
{
    return store::DateTime::from_qdatetime(time);
}

store::DateTime minutes_before(const QDateTime &now, qint64 minutes)
{
    return store::DateTime(at(now).millis() - minutes * MINUTE_MS);
}

// Adding one millisecond less than a minute before dividing rounds up: 60001 ms gives 120000 /
// 60000 = 2 minutes, and 1 ms gives 1.
QString lock_message(qint64 left_ms)
{
    // Whole minutes rounded up: "1 phút" until the very end.
    return u"Đăng nhập sai quá nhiều lần. Vui lòng thử lại sau %1 phút."_s.arg(
        (left_ms + MINUTE_MS - 1) / MINUTE_MS);
}

} // namespace

LoginAttemptRepository::Lookup LoginThrottle::find_with_user(const QString &username) const
{
    return attempts_.find_with_user(username);
}

// Locked only with at least MAX_FAILURES failures and a known last one. With the last failure at
// 10:00:00 and now at 10:04:30, 630000 ms are left and the message says 11 minutes; at 10:15:00
// nothing is left and the name is free.
std::optional<QString> LoginThrottle::refusal(const std::optional<store::Document> &attempts,
                                              const QDateTime &now)
{
    if (!attempts || attempts->get(u"failures"_s).as_int64() < MAX_FAILURES)
        return std::nullopt;
    const auto last = attempts->get(u"last_failed_at"_s).as_datetime();
    if (!last)
        return std::nullopt;
    const qint64 left = last->millis() + LOCK_MINUTES * MINUTE_MS - at(now).millis();
    if (left <= 0)
        return std::nullopt;
    return lock_message(left);
}

// Each round picks one of three ways from the state as read: start a count, refuse, or add to the
// count. An update that yields nothing means the state has changed, so it is read again.
LoginThrottle::Taken LoginThrottle::take_check(const QString &username,
                                               std::optional<store::Document> stored,
                                               const QDateTime &now)
{
    const store::DateTime stamp = at(now);
    const store::DateTime window_start = minutes_before(now, WINDOW_MINUTES);
    for (int attempt = 0; attempt < TAKE_ATTEMPTS; ++attempt) {
        if (!stored) {
            if (attempts_.take_first(username, stamp))
                return {.number = 1, .refusal = std::nullopt};
        } else if (auto refused = refusal(stored, now)) {
            return {.number = 0, .refusal = std::move(refused)};
        } else {
            const auto first = stored->get(u"first_failed_at"_s).as_datetime();
            // Decides between continuing the count and starting over. Once a lock has run out, the
            // first failure, being no later than the last, is also outside the window, so the
            // count starts anew. This holds because LOCK_MINUTES is not shorter than
            // WINDOW_MINUTES; keep that when changing either.
            const bool counting = first && first->millis() > window_start.millis();
            const auto taken =
                counting ? attempts_.take_next(username, MAX_FAILURES, window_start, stamp)
                         : attempts_.take_anew(username, MAX_FAILURES, window_start,
                                               minutes_before(now, LOCK_MINUTES), stamp);
            if (taken)
                return {.number = taken->get(u"failures"_s).as_int64(), .refusal = std::nullopt};
        }
        // Another installation changed the count first: judge it as it is now.
        stored = attempts_.find_attempts(username);
    }
    // With every round lost, the try is refused as if the name had just been locked, so no
    // password is checked without a counted number.
    return {.number = 0, .refusal = lock_message(LOCK_MINUTES * MINUTE_MS)};
}

// number must be the one take_check returned: checks 1 to 4 get the caller's message, while check
// 5 writes the audit entry and announces the full 15 minutes.
QString LoginThrottle::after_wrong(const QString &username, std::int64_t number,
                                   const QString &message)
{
    if (number < MAX_FAILURES)
        return message;
    // Exactly one try takes the last check, also among installations failing at once.
    audit_.log({}, {}, u"Tạm khóa đăng nhập %1"_s.arg(models::normalized_username(username)),
               u"auth"_s);
    return lock_message(LOCK_MINUTES * MINUTE_MS);
}

void LoginThrottle::give_back(const QString &username) const
{
    attempts_.give_back(username);
}

void LoginThrottle::clear(const QString &username) const
{
    attempts_.clear(username);
}

// Passes the moment LOCK_MINUTES before now as the cutoff for the last failure, the same span that
// refusal applies to a single name.
QStringList LoginThrottle::locked_among(const QStringList &usernames, const QDateTime &now) const
{
    return attempts_.locked_among(usernames, MAX_FAILURES, minutes_before(now, LOCK_MINUTES));
}

} // namespace vantora

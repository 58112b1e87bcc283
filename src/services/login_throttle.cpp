#include "services/login_throttle.h"

#include "models/user.h"

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

constexpr qint64 MINUTE_MS = 60 * 1000;
// A try that lost a place to another installation reads the checks again; each time someone
// else took a place, so a few more than the places are plenty.
constexpr int TAKE_ATTEMPTS = LoginThrottle::MAX_FAILURES + 4;

std::int64_t millis(const QDateTime &time)
{
    return store::DateTime::from_qdatetime(time).millis();
}

// Adding one millisecond less than a minute before dividing rounds up: 60001 ms gives 120000 /
// 60000 = 2 minutes, and 1 ms gives 1.
QString lock_message(qint64 left_ms)
{
    // Whole minutes rounded up: "1 phút" until the very end.
    return u"Đăng nhập sai quá nhiều lần. Vui lòng thử lại sau %1 phút."_s.arg(
        (left_ms + MINUTE_MS - 1) / MINUTE_MS);
}

// The name's latest count as its checks tell it.
struct Count
{
    std::int64_t round = 0;
    std::vector<std::int64_t> slots;
    std::int64_t first_ms = 0;
    std::int64_t last_ms = 0;
};

Count latest_count(const std::vector<store::Document> &checks)
{
    Count count;
    for (const store::Document &check : checks)
        count.round = std::max(count.round, check.get(u"round"_s).as_int64());
    for (const store::Document &check : checks) {
        const auto at = check.get(u"at"_s).as_datetime();
        if (check.get(u"round"_s).as_int64() != count.round || !at)
            continue;
        const bool first = count.slots.empty();
        count.slots.push_back(check.get(u"slot"_s).as_int64());
        count.first_ms = first ? at->millis() : std::min(count.first_ms, at->millis());
        count.last_ms = first ? at->millis() : std::max(count.last_ms, at->millis());
    }
    return count;
}

std::optional<QString> locked(const Count &count, std::int64_t now_ms)
{
    if (std::int64_t(count.slots.size()) < LoginThrottle::MAX_FAILURES)
        return std::nullopt;
    const std::int64_t left = count.last_ms + LoginThrottle::LOCK_MINUTES * MINUTE_MS - now_ms;
    if (left <= 0)
        return std::nullopt;
    return lock_message(left);
}

// The lowest place of the count still free; 0 when all are taken.
std::int64_t free_slot(const Count &count)
{
    for (std::int64_t slot = 1; slot <= LoginThrottle::MAX_FAILURES; ++slot)
        if (std::find(count.slots.begin(), count.slots.end(), slot) == count.slots.end())
            return slot;
    return 0;
}

} // namespace

LoginAttemptRepository::Lookup LoginThrottle::find_with_user(const QString &username) const
{
    return attempts_.find_with_user(username);
}

std::optional<QString> LoginThrottle::refusal(const std::vector<store::Document> &checks,
                                              const QDateTime &now)
{
    return locked(latest_count(checks), millis(now));
}

LoginThrottle::Taken LoginThrottle::take_check(const QString &username,
                                               std::vector<store::Document> stored,
                                               const QDateTime &now)
{
    const std::int64_t now_ms = millis(now);
    const store::DateTime stamp(now_ms);
    for (int attempt = 0; attempt < TAKE_ATTEMPTS; ++attempt) {
        const Count count = latest_count(stored);
        if (auto refused = locked(count, now_ms))
            return {.number = 0, .round = 0, .refusal = std::move(refused)};
        // A count whose window has passed is over: the try starts the next one.
        const std::int64_t slot = free_slot(count);
        const bool anew = count.slots.empty() || slot == 0 ||
                          count.first_ms <= now_ms - WINDOW_MINUTES * MINUTE_MS;
        const std::int64_t round = anew ? count.round + 1 : count.round;
        const std::int64_t place = anew ? 1 : slot;
        if (attempts_.take(username, round, place, stamp)) {
            if (anew && round > 1)
                attempts_.drop_rounds_before(username, round);
            return {.number = place, .round = round, .refusal = std::nullopt};
        }
        // Another installation took the place first: judge the count as it is now.
        stored = attempts_.find_checks(username);
    }
    return {.number = 0, .round = 0, .refusal = lock_message(LOCK_MINUTES * MINUTE_MS)};
}

// number must be the one take_check returned: checks 1 to 4 get the caller's message, while check
// 5 writes the audit entry and announces the full 15 minutes.
QString LoginThrottle::after_wrong(const QString &username, std::int64_t number,
                                   const QString &message)
{
    if (number < MAX_FAILURES)
        return message;
    // The last place is handed out once, also among installations failing at once.
    audit_.log({}, {}, u"Tạm khóa đăng nhập %1"_s.arg(models::normalized_username(username)),
               u"auth"_s);
    return lock_message(LOCK_MINUTES * MINUTE_MS);
}

void LoginThrottle::give_back(const QString &username, const Taken &taken) const
{
    attempts_.give_back(username, taken.round, taken.number);
}

void LoginThrottle::clear(const QString &username) const
{
    attempts_.clear(username);
}

QStringList LoginThrottle::locked_among(const QStringList &usernames, const QDateTime &now) const
{
    // Every check of a locked count came within the window before its last, which came within
    // the lock's minutes.
    const std::int64_t now_ms = millis(now);
    const store::DateTime since(now_ms - (WINDOW_MINUTES + LOCK_MINUTES) * MINUTE_MS);
    std::map<QString, std::vector<store::Document>> by_name;
    for (store::Document &check : attempts_.find_since(since))
        by_name[check.text(u"username"_s)].push_back(std::move(check));
    QStringList found;
    for (const QString &name : usernames) {
        const auto checks = by_name.find(models::normalized_username(name));
        if (checks != by_name.end() && locked(latest_count(checks->second), now_ms))
            found << models::normalized_username(name);
    }
    return found;
}

} // namespace vantora

#include "services/login_throttle.h"

#include "models/user.h"
#include "utils/clock.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

constexpr qint64 MINUTE_MS = 60 * 1000;

store::DateTime now()
{
    return store::DateTime::from_qdatetime(clock::now_utc());
}

// The stored count lies within one window: it starts at first_failed_at.
bool within_window(const store::Document &attempts, const store::DateTime &at)
{
    const auto first = attempts.get(u"first_failed_at"_s).as_datetime();
    return first && at.millis() - first->millis() < LoginThrottle::WINDOW_MINUTES * MINUTE_MS;
}

std::optional<QString> refusal_at(const store::Document &attempts, const store::DateTime &at)
{
    const auto last = attempts.get(u"last_failed_at"_s).as_datetime();
    if (!last || attempts.get(u"failures"_s).as_int64() < LoginThrottle::MAX_FAILURES ||
        !within_window(attempts, *last))
        return std::nullopt;
    const qint64 left = last->millis() + LoginThrottle::LOCK_MINUTES * MINUTE_MS - at.millis();
    if (left <= 0)
        return std::nullopt;
    // Whole minutes rounded up: "1 phút" until the very end.
    return u"Đăng nhập sai quá nhiều lần. Vui lòng thử lại sau %1 phút."_s.arg(
        (left + MINUTE_MS - 1) / MINUTE_MS);
}

} // namespace

LoginAttemptRepository::Lookup LoginThrottle::find_with_user(const QString &username) const
{
    return attempts_.find_with_user(username);
}

std::optional<QString> LoginThrottle::refusal(const std::optional<store::Document> &attempts)
{
    if (!attempts)
        return std::nullopt;
    return refusal_at(*attempts, now());
}

std::optional<QString> LoginThrottle::record_failure(const QString &username)
{
    const store::DateTime at = now();
    store::Document attempts = attempts_.count_failure(username, at);
    // The earlier failures are older than the window: this one starts the count anew.
    if (!within_window(attempts, at)) {
        if (attempts_.restart_count(username, attempts.get(u"first_failed_at"_s), at))
            return std::nullopt;
        attempts = attempts_.count_failure(username, at);
    }
    std::optional<QString> refusal = refusal_at(attempts, at);
    // Exactly one try sees the count reach the limit, also among installations failing at once.
    if (refusal && attempts.get(u"failures"_s).as_int64() == MAX_FAILURES)
        audit_.log({}, {}, u"Tạm khóa đăng nhập %1"_s.arg(models::normalized_username(username)),
                   u"auth"_s);
    return refusal;
}

void LoginThrottle::clear(const QString &username) const
{
    attempts_.clear(username);
}

} // namespace vantora

/*
 * Signs a user in and out, keeps the signed-in account in current_user_ and answers from it who is
 * acting and with what rights. login and change_own_password handle a password alike: they look up
 * the account with its throttle state, take a check, compare, and then report a wrong password,
 * give the check back when something else stops the action, or clear the name's checks. Sign-in,
 * sign-out and password change are each recorded in the audit trail. seed_super_admin stands apart
 * and needs no session.
 */
#include "services/auth_service.h"

#include "models/user.h"
#include "services/server_time.h"
#include "utils/clock.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/security.h"
#include "utils/validators.h"

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// Used for an unknown name and for a wrong password alike, so the wording does not tell which of
// the two it was.
const QString WRONG_CREDENTIALS = u"Tên đăng nhập hoặc mật khẩu không đúng."_s;
const QString AUTH_MODULE = u"auth"_s;

QString full_name_of(const store::Document &user)
{
    return user.text(u"full_name"_s);
}

// A bcrypt hash of the stored cost that no password matches: an unknown name is checked against
// it, so that it takes as long as a known one.
const QString UNKNOWN_NAME_HASH = u"$2b$12$2bnfitwIwNJyvPgMGrskhureVrdUK.15K.FbMXiNHGNhI0l0pC/RW"_s;

} // namespace

Result AuthService::login(const QString &username, const QString &password)
{
    if (username.isEmpty() || password.isEmpty())
        return Result::failure(u"Vui lòng nhập tên đăng nhập và mật khẩu."_s);

    // The account and its checks come in one round trip; a locked name is refused before
    // anything about the account is judged.
    const QDateTime now = server_now();
    LoginAttemptRepository::Lookup found = throttle_.find_with_user(username);
    if (const auto refusal = LoginThrottle::refusal(found.checks, now))
        return Result::failure(*refusal);
    std::optional<store::Document> &user = found.user;
    if (user && !models::is_active_account(*user))
        return Result::failure(u"Tài khoản đã bị khóa. Vui lòng liên hệ quản trị viên."_s);

    // Taken before the password is compared, so an attempt is already counted while the slow hash
    // runs. Each later way out has to settle it through after_wrong, give_back or clear.
    const LoginThrottle::Taken check = throttle_.take_check(username, found.checks, now);
    if (check.refusal)
        return Result::failure(*check.refusal);
    // Runs even when no account was found; testing user first and returning early would skip the
    // hash and make unknown names answer faster.
    const bool right =
        verify_password(password, user ? user->text(u"password_hash"_s) : UNKNOWN_NAME_HASH);
    if (!user || !right)
        return Result::failure(throttle_.after_wrong(username, check.number, WRONG_CREDENTIALS));

    const QString center_id = id_text(user->get(u"center_id"_s));
    // Reached only with the right password, so the center's lock is not revealed to someone
    // guessing. A SUPER_ADMIN is exempt even when the account carries a center id.
    if (!center_id.isEmpty() && user->text(u"role"_s) != role_value(UserRole::SUPER_ADMIN)) {
        const auto center = centers_.find_by_id(center_id);
        if (center && center->get(u"is_locked"_s).truthy()) {
            // The password was right, so this refusal must not count towards locking the name.
            throttle_.give_back(username, check);
            return Result::failure(u"Trung tâm đã bị khóa. Vui lòng liên hệ quản trị hệ thống."_s);
        }
    }

    throttle_.clear(username);
    const QString user_id = id_text(user->get(u"_id"_s));
    store::Document updates{{u"last_login"_s, store::DateTime::from_qdatetime(clock::now_utc())}};
    users_.update(user_id, updates);

    QString name = full_name_of(*user);
    if (name.isEmpty())
        name = username;
    // The session starts here, after the last refusal. The user reference is moved from, so the
    // id, the name and the center id used below had to be read before this line.
    current_user_ = std::move(user);
    audit_.log(user_id, name, u"Đăng nhập"_s, AUTH_MODULE, {}, center_id);
    return Result::success(u"Xin chào, %1!"_s.arg(name));
}

// Runs under the same throttle name as login, so wrong current passwords entered here and failed
// sign-ins add up for that username.
Result AuthService::change_own_password(const QString &current_password,
                                        const QString &new_password, const QString &confirmation)
{
    if (!current_user_)
        return Result::failure(u"Không xác định được quyền thực hiện."_s);
    const QString wrong_current = u"Mật khẩu hiện tại không đúng."_s;
    // An empty entry is refused before the lookup and uses up no check.
    if (current_password.isEmpty())
        return Result::failure(wrong_current);

    // The stored hash, not the one held since login: the password may have changed meanwhile.
    const QString username = current_user_->text(u"username"_s);
    const QDateTime now = server_now();
    const LoginAttemptRepository::Lookup found = throttle_.find_with_user(username);
    if (const auto refusal = LoginThrottle::refusal(found.checks, now))
        return Result::failure(*refusal);
    if (!found.user)
        return Result::failure(u"Không tìm thấy tài khoản."_s);
    const LoginThrottle::Taken check = throttle_.take_check(username, found.checks, now);
    if (check.refusal)
        return Result::failure(*check.refusal);
    const QString stored_hash = found.user->text(u"password_hash"_s);
    if (!verify_password(current_password, stored_hash))
        return Result::failure(throttle_.after_wrong(username, check.number, wrong_current));
    // The new password is judged only once the current one has proved right, which is why both
    // refusals below give the check back.
    if (const auto message = validate_password(new_password)) {
        throttle_.give_back(username, check);
        return Result::failure(*message);
    }
    if (new_password != confirmation) {
        throttle_.give_back(username, check);
        return Result::failure(u"Mật khẩu xác nhận không khớp."_s);
    }

    throttle_.clear(username);
    const QString user_id = id_text(found.user->get(u"_id"_s));
    // Only over the hash just checked: another installation changing the password meanwhile
    // wins, and this one is told to try again with the password now stored.
    if (!users_.replace_password_hash(user_id, stored_hash, hash_password(new_password)))
        return Result::failure(u"Mật khẩu vừa được đổi ở máy khác. Vui lòng thử lại."_s);
    // current_user_ is not refreshed, so it still holds the old hash; a further change works
    // because it reads the stored account again.
    audit_.log(user_id, full_name_of(*current_user_), u"Đổi mật khẩu"_s, AUTH_MODULE, {},
               get_center_id());
    return Result::success(u"Đổi mật khẩu thành công."_s);
}

void AuthService::logout()
{
    // The entry takes its id, name and center from current_user_, so it must be written before the
    // reset. Without a session nothing is recorded.
    if (current_user_)
        audit_.log(id_text(current_user_->get(u"_id"_s)), full_name_of(*current_user_),
                   u"Đăng xuất"_s, AUTH_MODULE, {}, get_center_id());
    current_user_.reset();
}

bool AuthService::has_permission(const QString &permission) const
{
    return current_actor().has_permission(permission);
}

QString AuthService::get_center_id() const
{
    if (!current_user_)
        return {};
    return id_text(current_user_->get(u"center_id"_s));
}

std::optional<UserRole> AuthService::get_role() const
{
    if (!current_user_)
        return std::nullopt;
    return parse_role(current_user_->text(u"role"_s));
}

// Put together on each call from current_user_, without a database read. With nobody signed in the
// result is a default Actor.
Actor AuthService::current_actor() const
{
    if (!current_user_)
        return {};
    const auto role = get_role();
    // Only STAFF carry a permission list. For other roles, and for a role that could not be
    // parsed, the list stays empty even if the account document has one.
    return {id_text(current_user_->get(u"_id"_s)), full_name_of(*current_user_), role,
            get_center_id(),
            role == UserRole::STAFF ? current_user_->get(u"permissions"_s).as_array().to_strings()
                                    : QStringList()};
}

// Can be run at each start: once an account with the super admin role exists, whatever its
// username, it reports success without looking at the arguments.
Result AuthService::seed_super_admin(const QString &username, const QString &password)
{
    const QString super_admin = role_value(UserRole::SUPER_ADMIN);
    if (users_.count({{u"role"_s, super_admin}}) > 0)
        return Result::success(u"Super admin đã tồn tại."_s);
    if (const auto message = validate_username(username))
        return Result::failure(*message);
    if (const auto message = validate_password(password))
        return Result::failure(*message);
    // Just a clash on username becomes a message; other database errors are thrown on to the
    // caller.
    try {
        users_.insert(models::build_user_doc(username, hash_password(password), u"Super Admin"_s,
                                             super_admin));
    } catch (const store::DatabaseError &error) {
        // Another account, or another copy starting at the same moment, holds the name.
        if (is_duplicate_key_on(error, u"username"_s))
            return Result::failure(u"Tên đăng nhập đã tồn tại."_s);
        throw;
    }
    return Result::success(u"Đã tạo tài khoản Super Admin."_s);
}

} // namespace vantora

/*
 * Lists accounts, creates and changes them, and reports or lifts the locks that failed logins put
 * on their names. A changing call refuses an actor without a role, checks that actor's right over
 * the target, writes through the user repository, and records the action in the audit log only
 * after the write. Expected refusals come back as failed results carrying a Vietnamese message,
 * while database errors other than a recognised duplicate key are thrown on to the caller. The
 * lists add center names in memory and can be read together with the lock status in one batch.
 */
#include "services/user_service.h"

#include "models/base.h"
#include "models/user.h"
#include "services/server_time.h"
#include "store/read_batch.h"
#include "utils/duplicate_key.h"
#include "utils/id_text.h"
#include "utils/permissions.h"
#include "utils/security.h"
#include "utils/validators.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

const QString USERS_MODULE = u"users"_s;
const QString NO_ACTOR_ROLE = u"Không xác định được quyền thực hiện."_s;
// Shared by the check before the insert and by the duplicate key caught after it, so the user sees
// the same message whichever of the two notices the clash.
const QString USERNAME_TAKEN = u"Tên đăng nhập đã tồn tại."_s;
const QString EMAIL_TAKEN = u"Email đã được sử dụng."_s;

// An empty result compares unequal to every role: it fails the STAFF test in update_user and
// passes the "not a system administrator" test in unlock_login.
std::optional<UserRole> role_of(const store::Document &user)
{
    return parse_role(user.text(u"role"_s));
}

} // namespace

std::vector<store::Document> UserService::list_all_users() const
{
    // The sort here is not the final order: _attach_center_info sorts again by center name and
    // full name. As that sort is stable, accounts equal in both keep this order, by center id and
    // then role.
    std::vector<store::Document> users = users_.find_all(
        {{u"role"_s, store::Document{{u"$ne"_s, role_value(UserRole::SUPER_ADMIN)}}}}, 0,
        ALL_USERS_LIMIT, {{u"center_id"_s, 1}, {u"role"_s, 1}, {u"full_name"_s, 1}});
    _attach_center_info(users);
    return users;
}

// A system administrator gets the center administrators, with center names attached; a center
// administrator gets accounts of their own center, without them. Any other role, no role, or a
// center administrator without a center gets an empty list rather than an error.
std::vector<store::Document>
UserService::list_manageable_users(std::optional<UserRole> actor_role,
                                   const QString &actor_center_id) const
{
    if (actor_role == UserRole::SUPER_ADMIN) {
        std::vector<store::Document> users =
            users_.find_by_role(role_value(UserRole::CENTER_ADMIN));
        _attach_center_info(users);
        return users;
    }
    if (actor_role == UserRole::CENTER_ADMIN && !actor_center_id.isEmpty())
        return users_.find_by_center(actor_center_id, {role_value(UserRole::CENTER_ADMIN)});
    return {};
}

// Sets _center_name and _center_code on the documents in memory and reorders the vector in place;
// nothing is written to the store. An account whose center is missing or not found gets empty
// texts, and so sorts before the named centers.
void UserService::_attach_center_info(std::vector<store::Document> &users) const
{
    // A set, so that many accounts of one center ask for it once; the centers are then fetched in
    // a single call, skipped when no account has one.
    QSet<QString> center_ids;
    for (const store::Document &user : users)
        if (const QString center_id = id_text(user.get(u"center_id"_s)); !center_id.isEmpty())
            center_ids.insert(center_id);
    QHash<QString, store::Document> centers;
    if (!center_ids.isEmpty())
        for (store::Document &center : centers_.find_by_ids(center_ids.values()))
            centers.insert(id_text(center.get(u"_id"_s)), std::move(center));

    // The sort keys are converted once for each account instead of at every comparison. UTF-16
    // order would differ from code point order: U+1F600 is stored as D83D DE00 and would come
    // before U+FF01, though its code point is higher.
    struct Keyed
    {
        QList<uint> center_name;
        QList<uint> full_name;
        store::Document user;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(users.size());
    for (store::Document &user : users) {
        const auto center = centers.constFind(id_text(user.get(u"center_id"_s)));
        const bool found = center != centers.constEnd();
        const QString name = found ? center->text(u"name"_s) : QString();
        user.set(u"_center_name"_s, name);
        user.set(u"_center_code"_s, found ? center->text(u"code"_s) : QString());
        // Members of a braced list are initialised from left to right, so the full name is read
        // before the account is moved away in the last member.
        keyed.push_back({name.toUcs4(), user.text(u"full_name"_s).toUcs4(), std::move(user)});
    }
    // Code point order, as the server would compare the texts; equal pairs keep their order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return std::tie(a.center_name, a.full_name) < std::tie(b.center_name, b.full_name);
    });
    // The loop above left every element of users moved-from; this fills all of them again, in
    // sorted order. Both vectors have the same length.
    for (std::size_t i = 0; i < users.size(); ++i)
        users[i] = std::move(keyed[i].user);
}

// Checks run from the actor's rights, through the center's limits, to the form's fields, and the
// first failure ends the call. Nothing is written before the insert, so a refused call leaves
// neither an account nor an audit record.
ResultWith<QString> UserService::create_user(const QString &username, const QString &password,
                                             const QString &full_name, UserRole role,
                                             const QString &center_id, const QString &email,
                                             const QStringList &permissions, const Actor &actor)
{
    using R = ResultWith<QString>;
    if (!actor.role)
        return R::failure(NO_ACTOR_ROLE);
    if (!can_create_role(actor.role, role))
        return R::failure(u"Bạn không có quyền tạo loại tài khoản này."_s);
    if (actor.role == UserRole::CENTER_ADMIN &&
        (actor.center_id.isEmpty() || actor.center_id != center_id))
        return R::failure(u"Chỉ được tạo tài khoản trong trung tâm của bạn."_s);
    // A center has at most one administrator account created here. This check and the teacher
    // limit are skipped for an empty center id, which is refused further down before the insert.
    if (role == UserRole::CENTER_ADMIN && !center_id.isEmpty() &&
        users_.find_center_admin(center_id))
        return R::failure(u"Trung tâm này đã có tài khoản admin."_s);
    if (role == UserRole::TEACHER && !center_id.isEmpty())
        if (const auto message = _check_teacher_quota(center_id))
            return R::failure(*message);

    // Only staff carry permissions; for another role the given list is dropped without a message.
    const QStringList settled_permissions =
        role == UserRole::STAFF ? validate_staff_permissions(permissions) : QStringList();

    // All six validators run before the loop starts, and the first message in this order is
    // reported. With both an empty user name and a malformed email, the user hears about the name
    // first.
    for (const auto &message :
         {validate_required(username, u"Tên đăng nhập"_s), validate_username(username),
          validate_required(password, u"Mật khẩu"_s), validate_password(password),
          validate_required(full_name, u"Họ tên"_s), validate_email(email)})
        if (message)
            return R::failure(*message);

    if (users_.username_exists(username))
        return R::failure(USERNAME_TAKEN);
    if (center_id.isEmpty())
        return R::failure(u"Phải chỉ định trung tâm cho tài khoản này."_s);

    const QString role_text = role_value(role);
    QString user_id;
    try {
        user_id =
            users_.insert(models::build_user_doc(username, hash_password(password), full_name,
                                                 role_text, center_id, email, settled_permissions));
    } catch (const store::DatabaseError &error) {
        // The name or address was taken by another installation after the checks above.
        if (is_duplicate_key_on(error, u"username"_s))
            return R::failure(USERNAME_TAKEN);
        // Unlike the user name, the email is not looked up beforehand in this method, so a taken
        // address is found only through the insert's duplicate key error.
        if (is_duplicate_key_on(error, u"email"_s))
            return R::failure(EMAIL_TAKEN);
        throw;
    }

    audit_.log(actor.id, actor.name, u"Tạo tài khoản %1 (%2)"_s.arg(username, role_text),
               USERS_MODULE, {{u"user_id"_s, user_id}, {u"role"_s, role_text}}, center_id);
    return R::success(u"Tạo tài khoản thành công."_s, user_id);
}

// Returns the refusal message, or nullopt when the center has room for one more teacher. A center
// that cannot be found is a refusal too.
std::optional<QString> UserService::_check_teacher_quota(const QString &center_id) const
{
    const auto center = centers_.find_by_id(center_id);
    if (!center)
        return u"Không tìm thấy trung tâm."_s;
    const store::Value limit_value =
        center->get(u"subscription"_s).as_document().get(u"max_teachers"_s);
    // A limit that is not stored as a number falls back to the free allowance; a stored 0 is a
    // number and lets no teacher in.
    const std::int64_t limit =
        limit_value.is_number() ? limit_value.as_int64() : FREE_TEACHER_SLOTS;
    // The count does not include the teacher about to be added, hence >=. With a limit of 5, a
    // center with 4 teachers may add one and a center with 5 is refused.
    if (users_.count_by_role(center_id, role_value(UserRole::TEACHER)) >= limit)
        return u"Đã đạt giới hạn %1 giáo viên. Vui lòng nâng cấp gói đăng ký."_s.arg(limit);
    return std::nullopt;
}

// Shared by update_user, change_password and toggle_active, each passing its own refusal text. The
// right is judged on the role and center of the stored account, never on values sent by the
// caller. On success the value is set, so callers may dereference it after testing ok.
ResultWith<store::Document> UserService::_find_manageable(const QString &user_id,
                                                          const Actor &actor,
                                                          const QString &refusal) const
{
    using R = ResultWith<store::Document>;
    auto target = users_.find_by_id(user_id);
    if (!target)
        return R::failure(u"Không tìm thấy tài khoản."_s);
    if (!can_manage_user(actor.role, actor.center_id, role_of(*target),
                         id_text(target->get(u"center_id"_s))))
        return R::failure(refusal);
    return R::success({}, std::move(*target));
}

Result UserService::update_user(const QString &user_id, const store::Document &updates,
                                const Actor &actor)
{
    if (!actor.role)
        return Result::failure(NO_ACTOR_ROLE);
    const auto found =
        _find_manageable(user_id, actor, u"Bạn không có quyền cập nhật tài khoản này."_s);
    if (!found.ok)
        return Result::failure(found.message);
    const store::Document &target = *found.value;

    // Keys outside this list are dropped silently, so a caller may pass a whole form. Only a
    // system administrator may also change the role.
    QStringList accepted = {u"full_name"_s, u"email"_s, u"is_active"_s, u"permissions"_s};
    if (actor.role == UserRole::SUPER_ADMIN)
        accepted << u"role"_s;
    store::Document fields;
    for (std::size_t i = 0; i < updates.size(); ++i)
        if (accepted.contains(updates.key_at(i)))
            fields.set(updates.key_at(i), models::clean_value(updates.value_at(i)));

    // Validated after clean_value, so the check sees exactly the text that will be stored.
    if (fields.contains(u"email"_s))
        if (const auto message = validate_email(fields.text(u"email"_s)))
            return Result::failure(*message);
    // The role as stored decides, not one sent in the same updates. Staff permissions go through
    // the same validation as at creation; for other roles the field is removed.
    if (fields.contains(u"permissions"_s)) {
        if (role_of(target) == UserRole::STAFF)
            fields.set(u"permissions"_s,
                       store::Array::from_strings(validate_staff_permissions(
                           fields.get(u"permissions"_s).as_array().to_strings())));
        else
            fields.remove(u"permissions"_s);
    }
    // Tested after the removals above: an update of a teacher that holds nothing but permissions
    // ends here and writes nothing.
    if (fields.empty())
        return Result::failure(u"Không có thông tin cần cập nhật."_s);

    bool written = false;
    try {
        written = users_.update(user_id, fields);
    } catch (const store::DatabaseError &error) {
        if (is_duplicate_key_on(error, u"email"_s))
            return Result::failure(EMAIL_TAKEN);
        throw;
    }
    if (!written)
        return Result::failure(u"Không thể cập nhật tài khoản."_s);

    // Records the fields as accepted and cleaned, not as sent, under the target's center rather
    // than the actor's.
    audit_.log(actor.id, actor.name, u"Cập nhật tài khoản %1"_s.arg(target.text(u"username"_s)),
               USERS_MODULE, fields, id_text(target.get(u"center_id"_s)));
    return Result::success(u"Cập nhật tài khoản thành công."_s);
}

Result UserService::change_password(const QString &user_id, const QString &new_password,
                                    const Actor &actor)
{
    if (!actor.role)
        return Result::failure(NO_ACTOR_ROLE);
    // Needs no database, so it comes before the account is read; an unacceptable password is
    // reported even when the account does not exist.
    if (const auto message = validate_password(new_password))
        return Result::failure(*message);
    const auto found =
        _find_manageable(user_id, actor, u"Bạn không có quyền đổi mật khẩu tài khoản này."_s);
    if (!found.ok)
        return Result::failure(found.message);
    const store::Document &target = *found.value;

    store::Document fields{{u"password_hash"_s, hash_password(new_password)}};
    if (!users_.update(user_id, fields))
        return Result::failure(u"Không thể đổi mật khẩu."_s);

    // The details stay empty, so neither the password nor its hash reaches the audit log.
    audit_.log(actor.id, actor.name, u"Đổi mật khẩu tài khoản %1"_s.arg(target.text(u"username"_s)),
               USERS_MODULE, {}, id_text(target.get(u"center_id"_s)));
    return Result::success(u"Đổi mật khẩu thành công."_s);
}

Result UserService::toggle_active(const QString &user_id, const Actor &actor)
{
    if (!actor.role)
        return Result::failure(NO_ACTOR_ROLE);
    const auto found = _find_manageable(user_id, actor,
                                        u"Bạn không có quyền thay đổi trạng thái tài khoản này."_s);
    if (!found.ok)
        return Result::failure(found.message);
    const store::Document &target = *found.value;
    // Keeps actors from locking themselves out. It also refuses the opposite change, since the
    // test comes before the new state is worked out.
    if (id_text(target.get(u"_id"_s)) == actor.id)
        return Result::failure(u"Không thể khóa tài khoản của chính bạn."_s);

    // The new state is the opposite of the one just read, so a second call undoes the first. The
    // audit text and the reply both follow this value.
    const bool now_active = !models::is_active_account(target);
    store::Document fields{{u"is_active"_s, now_active}};
    if (!users_.update(user_id, fields))
        return Result::failure(u"Không thể thay đổi trạng thái tài khoản."_s);

    const QString username = target.text(u"username"_s);
    audit_.log(actor.id, actor.name,
               (now_active ? u"Mở khóa tài khoản %1"_s : u"Khóa tài khoản %1"_s).arg(username),
               USERS_MODULE, {}, id_text(target.get(u"center_id"_s)));
    return Result::success(now_active ? u"Đã mở khóa tài khoản."_s : u"Đã khóa tài khoản."_s);
}

Result UserService::unlock_login(const QString &user_id, const Actor &actor)
{
    if (!actor.role)
        return Result::failure(NO_ACTOR_ROLE);
    const auto target = users_.find_by_id(user_id);
    if (!target)
        return Result::failure(u"Không tìm thấy tài khoản."_s);
    const QString center_id = id_text(target->get(u"center_id"_s));
    // Has its own rule instead of can_manage_user: a center administrator passes for any account
    // of the same center that is not a system administrator, their own included. The test for an
    // empty center matters, as two empty ids would otherwise match.
    const bool allowed =
        actor.role == UserRole::SUPER_ADMIN ||
        (actor.role == UserRole::CENTER_ADMIN && !actor.center_id.isEmpty() &&
         actor.center_id == center_id && role_of(*target) != UserRole::SUPER_ADMIN);
    if (!allowed)
        return Result::failure(u"Bạn không có quyền mở khóa đăng nhập tài khoản này."_s);

    // The lock is cleared under the normalized name, the same form _locked_logins compares with.
    // Whether a lock existed is not checked, so an account that was not locked also gets the
    // success message.
    const QString username = models::normalized_username(target->text(u"username"_s));
    throttle_.clear(username);
    audit_.log(actor.id, actor.name, u"Mở khóa đăng nhập %1"_s.arg(username), USERS_MODULE, {},
               center_id);
    return Result::success(u"Đã mở khóa đăng nhập tài khoản %1."_s.arg(username));
}

QSet<QString> UserService::locked_logins(const std::vector<store::Document> &users) const
{
    return _locked_logins(users, server_now());
}

// Runs list and the lock query inside one batch. The function given to the batch runs twice, so
// list must only read and must be fit to repeat.
template <class List> UserService::Accounts UserService::_with_locks(List list) const
{
    // The server's time first: read inside, it would be read on both runs of the batch.
    const QDateTime now = server_now();
    return store::ReadBatch::gathered([&] {
        Accounts accounts{list(), {}};
        accounts.login_locked = _locked_logins(accounts.users, now);
        return accounts;
    });
}

UserService::Accounts UserService::list_all_accounts() const
{
    return _with_locks([this] { return list_all_users(); });
}

UserService::Accounts UserService::list_manageable_accounts(std::optional<UserRole> actor_role,
                                                            const QString &actor_center_id) const
{
    return _with_locks([&, this] { return list_manageable_users(actor_role, actor_center_id); });
}

// Takes the time from its caller, so that a batched call uses one moment for both runs.
QSet<QString> UserService::_locked_logins(const std::vector<store::Document> &users,
                                          const QDateTime &now) const
{
    QStringList names;
    for (const store::Document &user : users)
        names << user.text(u"username"_s);
    // Read even for no names, so that a batch notes it before the accounts are known.
    const QStringList locked = throttle_.locked_among(names, now);
    // Holds the names as the accounts spell them, not in normalized form, so a screen can look up
    // an account's username directly.
    QSet<QString> found;
    for (const QString &name : names)
        if (locked.contains(models::normalized_username(name)))
            found.insert(name);
    return found;
}

std::optional<store::Document> UserService::get_center_admin(const QString &center_id) const
{
    return users_.find_center_admin(center_id);
}

QHash<QString, store::Document> UserService::get_center_admins(const QStringList &center_ids) const
{
    QHash<QString, store::Document> admins;
    if (center_ids.isEmpty())
        return admins;
    for (store::Document &admin : users_.find_center_admins(center_ids)) {
        const QString center_id = id_text(admin.get(u"center_id"_s));
        // If a center has several administrators, the first one returned is kept. Centers without
        // one are absent from the result, so callers must allow for a missing key.
        if (!admins.contains(center_id))
            admins.insert(center_id, std::move(admin));
    }
    return admins;
}

QList<UserRole> UserService::get_creatable_roles_for(std::optional<UserRole> actor_role) const
{
    return get_creatable_roles(actor_role);
}

} // namespace vantora

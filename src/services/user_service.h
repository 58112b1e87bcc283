#pragma once

#include "repositories/center_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "services/login_throttle.h"
#include "store/document.h"
#include "utils/constants.h"
#include "utils/result.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantora {

// The only place where accounts are created and changed after start-up. Every changing call
// checks the actor's right over the target before it writes.
class UserService
{
public:
    static constexpr std::int64_t ALL_USERS_LIMIT = 5000;

    // Every account but the system administrators, with _center_name and _center_code, ordered
    // by center name, then full name.
    std::vector<store::Document> list_all_users() const;
    std::vector<store::Document> list_manageable_users(std::optional<UserRole> actor_role,
                                                       const QString &actor_center_id) const;

    // A list of accounts with the user names among them that failed logins lock now (the
    // server's time), read together: at most three round trips whatever their number.
    struct Accounts
    {
        std::vector<store::Document> users;
        QSet<QString> login_locked;
    };
    Accounts list_all_accounts() const;
    Accounts list_manageable_accounts(std::optional<UserRole> actor_role,
                                      const QString &actor_center_id) const;

    // The value is the new account's id.
    ResultWith<QString> create_user(const QString &username, const QString &password,
                                    const QString &full_name, UserRole role,
                                    const QString &center_id = {}, const QString &email = {},
                                    const QStringList &permissions = {}, const Actor &actor = {});
    // updates: field name -> new value; fields the actor may not change are dropped.
    Result update_user(const QString &user_id, const store::Document &updates,
                       const Actor &actor = {});
    Result change_password(const QString &user_id, const QString &new_password,
                           const Actor &actor = {});
    Result toggle_active(const QString &user_id, const Actor &actor = {});
    // Lifts the lock that failed logins put on the account's name: a system administrator for
    // every account, a center administrator for the accounts of the center.
    Result unlock_login(const QString &user_id, const Actor &actor);
    // The user names among the accounts that failed logins lock now (the server's time).
    QSet<QString> locked_logins(const std::vector<store::Document> &users) const;

    std::optional<store::Document> get_center_admin(const QString &center_id) const;
    // Center id text -> its administrator, for a whole list of centers in one query.
    QHash<QString, store::Document> get_center_admins(const QStringList &center_ids) const;
    QList<UserRole> get_creatable_roles_for(std::optional<UserRole> actor_role) const;

private:
    std::optional<QString> _check_teacher_quota(const QString &center_id) const;
    void _attach_center_info(std::vector<store::Document> &users) const;
    QSet<QString> _locked_logins(const std::vector<store::Document> &users,
                                 const QDateTime &now) const;
    // The accounts `list` reads, their lock status read in the same command.
    template <class List> Accounts _with_locks(List list) const;
    // The stored account when the actor may manage it, else the refusal.
    ResultWith<store::Document> _find_manageable(const QString &user_id, const Actor &actor,
                                                 const QString &refusal) const;

    UserRepository users_;
    CenterRepository centers_;
    LoginThrottle throttle_;
    AuditService audit_;
};

} // namespace vantora

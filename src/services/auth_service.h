#pragma once

#include "repositories/center_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "services/login_throttle.h"
#include "store/document.h"
#include "utils/constants.h"
#include "utils/result.h"

#include <QString>

#include <optional>

namespace vantora {

// The logged-in state of this copy of the application. One instance lives for the whole
// process and is passed by reference to the login screen, every main window and every page.
class AuthService
{
public:
    AuthService() = default;
    AuthService(const AuthService &) = delete;
    AuthService &operator=(const AuthService &) = delete;

    // The user document as read at login; it is not re-read while the user stays logged in.
    const std::optional<store::Document> &current_user() const { return current_user_; }
    bool is_logged_in() const { return current_user_.has_value(); }

    Result login(const QString &username, const QString &password);
    void logout();

    bool has_permission(const QString &permission) const;
    // The center id as 24-digit text; empty when nobody is logged in or the user has no center.
    QString get_center_id() const;
    std::optional<UserRole> get_role() const;
    // The logged-in user as the actor of changing calls; empty when nobody is logged in.
    Actor current_actor() const;

    // The logged-in user's own password, after the current one has verified. A wrong current
    // password counts as a failed login of the name.
    Result change_own_password(const QString &current_password, const QString &new_password,
                               const QString &confirmation);

    // Creates the first system administrator unless one exists (in any state).
    Result seed_super_admin(const QString &username, const QString &password);

private:
    UserRepository users_;
    CenterRepository centers_;
    AuditService audit_;
    LoginThrottle throttle_;
    std::optional<store::Document> current_user_;
};

} // namespace vantora

#pragma once

#include "repositories/audit_log_repository.h"
#include "repositories/center_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/server_time.h"
#include "store/document.h"
#include "support/database_test.h"
#include "support/test_accounts.h"
#include "utils/constants.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vantora::testing {

// A fresh database with the production indexes, a pinned clock and direct repository access
// for arranging data and reading back what the services wrote.
class ServiceTest : public DatabaseTest
{
protected:
    void SetUp() override;

    static QDateTime fixed_now();

    QString insert_center(const QString &name, const QString &code, bool locked = false) const;
    // The full name defaults to the user name.
    QString insert_user(const QString &username, UserRole role, const QString &center_id,
                        const QString &full_name = {}, const QString &email = {},
                        const QStringList &permissions = {}) const;
    QString insert_super_admin(const QString &username = QStringLiteral("root")) const;
    store::Document user(const QString &id) const;
    std::vector<store::Document> audit_records() const; // oldest first
    Actor super_actor(const QString &id) const;
    Actor center_admin_actor(const QString &id, const QString &center_id) const;
    // Closes the connection and the repositories made with it, as before other processes start
    // with connections of their own; reconnect() makes them anew.
    void disconnect();
    void reconnect();

    // Created once the test's database is configured.
    std::optional<UserRepository> users_;
    std::optional<CenterRepository> centers_;
    std::optional<AuditLogRepository> audits_;
};

// Someone of this role in this center, as the screens pass them to a service.
inline Actor role_actor(UserRole role, const QString &center_id = {})
{
    return {.id = {}, .name = {}, .role = role, .center_id = center_id, .permissions = {}};
}

// The server's time stood in for while it lives; the test server reports none of its own.
class ServerClockScope
{
public:
    explicit ServerClockScope(std::function<QDateTime()> clock)
    {
        set_server_clock_for_tests(std::move(clock));
    }
    ~ServerClockScope() { set_server_clock_for_tests({}); }
    ServerClockScope(const ServerClockScope &) = delete;
    ServerClockScope &operator=(const ServerClockScope &) = delete;
};

} // namespace vantora::testing

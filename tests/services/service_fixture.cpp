/*
 * Prepares what the service tests start from and gives them shortcuts that write and read through
 * the repositories, past the services and their permission checks. SetUp() has to run before any
 * helper, because the repositories are empty optionals until then. disconnect() leaves them empty
 * again until reconnect() is called.
 */
#include "service_fixture.h"

#include "config/database.h"
#include "models/center.h"
#include "models/user.h"
#include "utils/clock.h"

namespace vantora::testing {

void ServiceTest::SetUp()
{
    // The base comes first: the indexes and the repositories need the database it configures.
    DatabaseTest::SetUp();
    ensure_indexes();
    users_.emplace();
    centers_.emplace();
    audits_.emplace();
    clock::set_clock_for_tests(&ServiceTest::fixed_now);
}

void ServiceTest::disconnect()
{
    // The repositories go before the connection they were made with.
    users_.reset();
    centers_.reset();
    audits_.reset();
    close_connection();
}

void ServiceTest::reconnect()
{
    users_.emplace();
    centers_.emplace();
    audits_.emplace();
}

QDateTime ServiceTest::fixed_now()
{
    // Its day, 1 May 2024 in UTC, is the one the student tests call TODAY; change both together.
    return QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15, 123), Qt::UTC);
}

QString ServiceTest::insert_center(const QString &name, const QString &code, bool locked) const
{
    store::Document center = models::build_center_doc(name, code);
    center.set(QStringLiteral("is_locked"), locked);
    return centers_->insert(center);
}

QString ServiceTest::insert_user(const QString &username, UserRole role, const QString &center_id,
                                 const QString &full_name, const QString &email,
                                 const QStringList &permissions) const
{
    return users_->insert(models::build_user_doc(username, TEST_PASSWORD_HASH,
                                                 full_name.isEmpty() ? username : full_name,
                                                 role_value(role), center_id, email, permissions));
}

QString ServiceTest::insert_super_admin(const QString &username) const
{
    return insert_user(username, UserRole::SUPER_ADMIN, {}, QStringLiteral("Super Admin"));
}

store::Document ServiceTest::user(const QString &id) const
{
    const auto found = users_->find_by_id(id);
    // ASSERT cannot be used in a function that returns a value, so a missing user is reported here
    // and the caller goes on with an empty document.
    EXPECT_TRUE(found.has_value()) << id.toStdString();
    return found.value_or(store::Document{});
}

std::vector<store::Document> ServiceTest::audit_records() const
{
    // Reads at most 1000 records, sorted by ascending id.
    return audits_->find_all({}, 0, 1000, {{QStringLiteral("_id"), 1}});
}

Actor ServiceTest::super_actor(const QString &id) const
{
    return {id, QStringLiteral("Super Admin"), UserRole::SUPER_ADMIN, {}};
}

Actor ServiceTest::center_admin_actor(const QString &id, const QString &center_id) const
{
    return {id, QStringLiteral("Admin Trung Tâm"), UserRole::CENTER_ADMIN, center_id};
}

} // namespace vantora::testing

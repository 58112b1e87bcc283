#include "support/database_test.h"

#include "config/database.h"
#include "config/settings.h"
#include "utils/clock.h"

namespace vantora::testing {

void DatabaseTest::SetUp()
{
    ASSERT_TRUE(base_dir_.isValid());
    set_base_dir(base_dir_.path());
    use_database(TestServer::Topology::standalone);
}

void DatabaseTest::use_database(TestServer::Topology topology, const QString &options)
{
    close_connection();
    database_name_ = unique_database_name();
    // The in-memory server's unique indexes make the large seeding writes of some tests take
    // tens of seconds on a busy machine: the driver's own socket time-out here. The program's
    // time-out is tested on a connection string without the option.
    QString all = QStringLiteral("socketTimeoutMS=300000");
    if (!options.isEmpty())
        all += QLatin1Char('&') + options;
    Settings s;
    s.mongodb_uri = TestServer::get(topology).uri(database_name_, all);
    s.mongodb_database = database_name_;
    s.default_super_admin_username = QStringLiteral("superadmin");
    s.default_super_admin_password = QStringLiteral("Admin@123");
    set_settings(s);
}

void DatabaseTest::TearDown()
{
    close_connection();
    clock::set_clock_for_tests({});
}

void BaseDirTest::SetUp()
{
    ASSERT_TRUE(base_dir_.isValid());
    set_base_dir(base_dir_.path());
}

void BaseDirTest::TearDown()
{
    clock::set_clock_for_tests({});
}

} // namespace vantora::testing

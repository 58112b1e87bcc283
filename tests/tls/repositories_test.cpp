/*
 * Exercises UserRepository through the TLS endpoint whose certificate the client can verify.
 * SetUp() points the settings at that endpoint, checks the connection and creates the indexes; the
 * test then stores, reads, changes and counts one account.
 */
#include "config/database.h"
#include "config/settings.h"
#include "models/user.h"
#include "repositories/user_repository.h"
#include "store/database_error.h"
#include "support/database_test.h"
#include "support/tls_server.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

using testing::TlsServer;

// The repositories on the process's connection, made through the TLS terminator: the whole
// driver path encrypted, indexes included.
class TlsRepositoryTest : public testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Settings s = settings();
        const TlsServer &tls = TlsServer::get();
        // Only the connection string changes; the other settings stay as the base class left them.
        s.mongodb_uri =
            tls.uri(TlsServer::Endpoint::trusted, database_name_, u"tlsCAFile="_s + tls.ca_file());
        set_settings(s);
        // A fatal failure in SetUp() keeps the test body from running.
        ASSERT_TRUE(check_connection().ok);
        ensure_indexes();
    }
};

TEST_F(TlsRepositoryTest, InsertFindUpdateAndDuplicateRefusal)
{
    const UserRepository users;
    const QString id = users.insert(
        models::build_user_doc(u"giaovien"_s, u"h"_s, u"Trần Thị Bích"_s, u"TEACHER"_s));
    // An ObjectId is 12 bytes, written as 24 hex digits.
    ASSERT_EQ(id.size(), 24);

    const auto found = users.find_by_username(u"giaovien"_s);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->get(u"_id"_s).as_object_id()->to_hex(), id);
    EXPECT_EQ(found->text(u"full_name"_s), u"Trần Thị Bích"_s);

    store::Document changes{{u"full_name"_s, u"Trần Thị Bích Ngọc"_s}};
    EXPECT_TRUE(users.update(id, changes));
    EXPECT_EQ(users.find_by_id(id)->text(u"full_name"_s), u"Trần Thị Bích Ngọc"_s);

    // Same user name, different full name and role: the unique index on the user name alone must
    // refuse it.
    try {
        users.insert(models::build_user_doc(u"giaovien"_s, u"h"_s, u"Khác"_s, u"STAFF"_s));
        FAIL() << "a second account with the same user name was stored";
    } catch (const store::DatabaseError &error) {
        EXPECT_EQ(error.kind(), store::DatabaseError::Kind::duplicate_key);
        EXPECT_EQ(error.index_name(), u"username_1"_s);
    }
    // The refused insert left nothing behind.
    EXPECT_EQ(users.count(), 1);
}

} // namespace
} // namespace vantora

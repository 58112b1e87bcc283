/*
 * Exercises the generic repository operations against a test database, with CenterRepository
 * standing in for any subclass: insert, find by id or filter, paging, count, update and remove.
 * Where the number of round trips matters, CommandCounter is reset right before the calls and read
 * right after them. The last test repeats a few operations on a replica set, which it selects
 * before the repository is first used.
 */
#include "repositories/center_repository.h"

#include "config/database.h"
#include "models/base.h"
#include "models/center.h"
#include "store/command_counter.h"
#include "store/database_error.h"
#include "support/database_test.h"
#include "utils/clock.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

using store::CommandCounter;
using store::Document;
using store::Value;

class BaseRepositoryTest : public testing::DatabaseTest
{
protected:
    // Numbers the documents from 0 to n - 1, so that a value also tells the position in a sorted
    // result.
    void insert_many(int n)
    {
        for (int i = 0; i < n; ++i)
            repo().insert({{QStringLiteral("n"), i}});
    }
    // Any subclass serves: the generic operations are the same for all.
    CenterRepository &repo()
    {
        // Created on first use, so a test can still switch the database with use_database before
        // the repository exists.
        if (!repo_)
            repo_.emplace();
        return *repo_;
    }

    std::optional<CenterRepository> repo_;
};

TEST_F(BaseRepositoryTest, FindAllReturnsAtMostOneHundredByDefault)
{
    insert_many(150);
    EXPECT_EQ(repo().find_all().size(), 100u);
    // The second argument is the number of documents to skip and the third the limit; an explicit
    // limit may exceed the default of 100.
    EXPECT_EQ(repo().find_all({}, 0, 1000).size(), 150u);
    EXPECT_EQ(repo().count(), 150);
    // Skipping 140 of 150 leaves 10 although the limit is 100. The ascending sort on n makes the
    // first of them number 140.
    const auto page = repo().find_all({}, 140, 100, {{QStringLiteral("n"), 1}});
    ASSERT_EQ(page.size(), 10u);
    EXPECT_EQ(page.front().get(QStringLiteral("n")).as_int64(), 140);
}

TEST_F(BaseRepositoryTest, InsertFindRemoveById)
{
    const QString id = repo().insert({{QStringLiteral("name"), QStringLiteral("A")}});
    EXPECT_EQ(id.size(), 24);
    const auto found = repo().find_by_id(id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->get(QStringLiteral("_id")).as_object_id()->to_hex(), id);
    // A well-formed id that belongs to no document gives an empty result, not an error.
    EXPECT_FALSE(repo().find_by_id(models::new_id().to_hex()));
    EXPECT_TRUE(repo().remove(id));
    // The second removal matches nothing, which is reported as false.
    EXPECT_FALSE(repo().remove(id));
    EXPECT_FALSE(repo().find_by_id(id));
}

TEST_F(BaseRepositoryTest, MalformedIdsSendNothing)
{
    // Creates the repository before the reset, so that nothing sent during its construction can be
    // counted.
    repo();
    CommandCounter::reset();
    Document updates{{QStringLiteral("name"), QStringLiteral("B")}};
    EXPECT_FALSE(repo().update(QStringLiteral("abc"), updates));
    // A malformed id is turned down before the caller's document is stamped, so it comes back
    // unchanged.
    EXPECT_FALSE(updates.contains(QStringLiteral("updated_at")));
    EXPECT_FALSE(repo().find_by_id(QStringLiteral("abc")));
    EXPECT_FALSE(repo().remove(QString()));
    EXPECT_TRUE(repo().find_by_ids({QStringLiteral("abc"), QString()}).empty());
    EXPECT_EQ(CommandCounter::count(), 0u);
}

TEST_F(BaseRepositoryTest, UpdateStampsTheCallersRecordAndSetsOnlyItsKeys)
{
    const QDateTime later(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    const QString id =
        repo().insert(models::build_center_doc(QStringLiteral("A"), QStringLiteral("a")));
    // Replaced only after the insert, so created_at keeps an earlier reading while updated_at gets
    // a known one.
    clock::set_clock_for_tests([&] { return later; });
    const auto stamp = Value(store::DateTime::from_qdatetime(later));

    Document same{{QStringLiteral("name"), QStringLiteral("A")}};
    EXPECT_TRUE(repo().update(id, same));
    // update writes the stamp into the document passed to it as well as into the database.
    EXPECT_EQ(same.get(QStringLiteral("updated_at")), stamp);
    const auto stored = repo().find_by_id(id);
    EXPECT_EQ(stored->get(QStringLiteral("updated_at")), stamp);
    EXPECT_NE(stored->get(QStringLiteral("created_at")), stamp);
    // The builder stored the code "a" as "A". It is not among the updated keys, so the update must
    // leave it alone.
    EXPECT_EQ(stored->get(QStringLiteral("code")), Value(QStringLiteral("A")));

    // The same write again within the same millisecond changes nothing, yet it succeeded.
    Document again{{QStringLiteral("name"), QStringLiteral("A")}};
    // Success therefore means that a document matched the id, not that its content changed.
    EXPECT_TRUE(repo().update(id, again));

    // Here the id is well formed but matches no document, so the result is false.
    Document missing{{QStringLiteral("name"), QStringLiteral("B")}};
    EXPECT_FALSE(repo().update(models::new_id().to_hex(), missing));
}

TEST_F(BaseRepositoryTest, FindByIdsReadsAllInOneQuery)
{
    QStringList ids;
    for (int i = 0; i < 3; ++i)
        ids << repo().insert({{QStringLiteral("n"), i}});
    // A document that was not asked for, to show that the query really filters by id.
    repo().insert({{QStringLiteral("n"), 99}});
    CommandCounter::reset();
    // The malformed id is skipped without spoiling the lookup of the three good ones.
    const auto found = repo().find_by_ids(ids + QStringList{QStringLiteral("abc")});
    EXPECT_EQ(CommandCounter::count(), 1u);
    QStringList found_ids;
    for (const Document &doc : found)
        found_ids << doc.get(QStringLiteral("_id")).as_object_id()->to_hex();
    // The order of the result is not part of the contract, so both lists are sorted before
    // comparing.
    found_ids.sort();
    ids.sort();
    EXPECT_EQ(found_ids, ids);
}

TEST_F(BaseRepositoryTest, FindOneAndCountWithFilters)
{
    insert_many(5);
    // The values are 0 to 4, and leaving out 2 gives four.
    EXPECT_EQ(repo().count({{QStringLiteral("n"), Document{{QStringLiteral("$ne"), 2}}}}), 4);
    EXPECT_EQ(repo().find_one({{QStringLiteral("n"), 3}})->get(QStringLiteral("n")), Value(3));
    EXPECT_FALSE(repo().find_one({{QStringLiteral("n"), 7}}));
}

// The deployment's connection-string form: replica set, retryable writes, majority writes.
TEST_F(BaseRepositoryTest, WorksAgainstAReplicaSet)
{
    // Has to come before the first call of repo(), which creates the repository.
    use_database(testing::TestServer::Topology::replica_set,
                 QStringLiteral("retryWrites=true&w=majority&authSource=admin"));
    ASSERT_TRUE(check_connection().ok);
    // The indexes have to exist before the duplicate insert below, which is expected to fail.
    ensure_indexes();
    const QString id =
        repo().insert(models::build_center_doc(QStringLiteral("A"), QStringLiteral("a")));
    EXPECT_TRUE(repo().lock_center(id));
    EXPECT_TRUE(repo().code_exists(QStringLiteral("A")));
    // The first center's code "a" was stored as "A", so this one collides with it, and the count
    // stays at 1.
    EXPECT_THROW(repo().insert(models::build_center_doc(QStringLiteral("B"), QStringLiteral("A"))),
                 store::DatabaseError);
    EXPECT_EQ(repo().count(), 1);
}

} // namespace
} // namespace vantora

#include "config/database.h"
#include "store/command_counter.h"
#include "store/database_error.h"
#include "support/database_test.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace vantora::store {
namespace {

class CollectionTest : public vantora::testing::DatabaseTest
{
protected:
    Collection items() { return get_database().collection(QStringLiteral("items")); }

    void insert_numbers(int n)
    {
        for (int i = 0; i < n; ++i)
            items().insert_one({{QStringLiteral("n"), i}, {QStringLiteral("even"), i % 2 == 0}});
    }

    static std::vector<std::int64_t> numbers(const std::vector<Document> &docs)
    {
        std::vector<std::int64_t> out;
        for (const Document &doc : docs)
            out.push_back(doc.get(QStringLiteral("n")).as_int64());
        return out;
    }
};

TEST_F(CollectionTest, RoundTripsEveryValueType)
{
    const ObjectId ref = ObjectId::generate();
    const Document original{
        {QStringLiteral("null"), Null{}},
        {QStringLiteral("bool"), true},
        {QStringLiteral("int32"), 7},
        {QStringLiteral("int64"), std::int64_t(1) << 40},
        {QStringLiteral("double"), 2.5},
        {QStringLiteral("text"), QStringLiteral("Trung tâm Hà Nội \u00a0😀")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("id"), ref},
        {QStringLiteral("time"), DateTime(1700000000123)},
        {QStringLiteral("doc"), Document{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}}},
        {QStringLiteral("list"), Array{1, QStringLiteral("x"), Array{ref}, Document{}}},
    };
    const ObjectId id = items().insert_one(original);
    const auto stored = items().find_one({{QStringLiteral("_id"), id}});
    ASSERT_TRUE(stored);
    Document expected{{QStringLiteral("_id"), id}};
    for (std::size_t i = 0; i < original.size(); ++i)
        expected.set(original.key_at(i), original.value_at(i));
    EXPECT_EQ(*stored, expected);
}

TEST_F(CollectionTest, DateTimesComeBackAsTheSameUtcMillisecond)
{
    const QDateTime local(QDate(2024, 12, 31), QTime(23, 59, 59, 999), Qt::LocalTime);
    const ObjectId id =
        items().insert_one({{QStringLiteral("t"), DateTime::from_qdatetime(local)}});
    const auto stored = items().find_one({{QStringLiteral("_id"), id}});
    ASSERT_TRUE(stored);
    const QDateTime read = stored->get(QStringLiteral("t")).as_datetime()->to_qdatetime();
    EXPECT_EQ(read.timeSpec(), Qt::UTC);
    EXPECT_EQ(read, local.toUTC());
    EXPECT_EQ(read.time().msec(), 999);
}

TEST_F(CollectionTest, InsertKeepsAGivenIdAndRejectsOneThatIsNoIdentifier)
{
    const ObjectId given = ObjectId::generate();
    EXPECT_EQ(items().insert_one({{QStringLiteral("a"), 1}, {QStringLiteral("_id"), given}}),
              given);
    const auto stored = items().find_one({});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->key_at(0), QStringLiteral("_id"));
    EXPECT_THROW(items().insert_one({{QStringLiteral("_id"), QStringLiteral("x")}}), DatabaseError);
    EXPECT_EQ(items().count({}), 1);
}

TEST_F(CollectionTest, InsertManyWritesInOneCommandAndStopsAtARefusal)
{
    items().create_index({{QStringLiteral("n"), 1}}, {{QStringLiteral("unique"), true}});
    const ObjectId given = ObjectId::generate();
    CommandCounter::reset();
    const std::vector<ObjectId> ids = items().insert_many(
        {{{QStringLiteral("n"), 0}}, {{QStringLiteral("n"), 1}, {QStringLiteral("_id"), given}}});
    EXPECT_EQ(CommandCounter::count(), 1u);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1], given);
    EXPECT_EQ(items().find_one({{QStringLiteral("_id"), ids[0]}})->get(QStringLiteral("n")),
              Value(0));

    CommandCounter::reset();
    EXPECT_TRUE(items().insert_many({}).empty());
    EXPECT_EQ(CommandCounter::count(), 0u);
    try {
        items().insert_many(
            {{{QStringLiteral("n"), 2}}, {{QStringLiteral("n"), 0}}, {{QStringLiteral("n"), 3}}});
        FAIL() << "duplicate accepted";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::duplicate_key);
    }
    EXPECT_EQ(items().count({{QStringLiteral("n"), 0}}), 1);
    EXPECT_EQ(items().count({{QStringLiteral("n"), 3}}), 0);
    EXPECT_THROW(items().insert_many({{{QStringLiteral("_id"), QStringLiteral("x")}}}),
                 DatabaseError);
}

TEST_F(CollectionTest, FindSortsThenSkipsThenLimits)
{
    insert_numbers(10);
    const auto found = items().find({{QStringLiteral("even"), true}},
                                    {.sort = {{QStringLiteral("n"), -1}}, .skip = 1, .limit = 3, .projection = {}});
    EXPECT_EQ(numbers(found), (std::vector<std::int64_t>{6, 4, 2}));
    EXPECT_EQ(items().find({}).size(), 10u);
    EXPECT_EQ(items().count({{QStringLiteral("even"), false}}), 5);
    EXPECT_FALSE(items().find_one({{QStringLiteral("n"), 99}}));
}

TEST_F(CollectionTest, UpdateAndDeleteReportWhatTheyChanged)
{
    const ObjectId id = items().insert_one({{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}});
    EXPECT_EQ(items().update_one(id, {{QStringLiteral("b"), 3}, {QStringLiteral("c"), 4}}).modified,
              1);
    const auto unchanged = items().update_one(id, {{QStringLiteral("b"), 3}});
    EXPECT_EQ(unchanged.matched, 1);
    EXPECT_EQ(unchanged.modified, 0);
    EXPECT_EQ(items().update_one(ObjectId::generate(), {{QStringLiteral("b"), 5}}).matched, 0);
    EXPECT_EQ(*items().find_one({}), (Document{{QStringLiteral("_id"), id},
                                               {QStringLiteral("a"), 1},
                                               {QStringLiteral("b"), 3},
                                               {QStringLiteral("c"), 4}}));
    EXPECT_EQ(items().delete_one(ObjectId::generate()), 0);
    EXPECT_EQ(items().delete_one(id), 1);
    insert_numbers(4);
    EXPECT_EQ(items().delete_many({{QStringLiteral("even"), true}}), 2);
    EXPECT_EQ(items().count({}), 2);
}

TEST_F(CollectionTest, FindOneAndUpdateIsOneAtomicUpsertReturningEitherSide)
{
    items().create_index({{QStringLiteral("name"), 1}}, {{QStringLiteral("unique"), true}});
    const Document filter{{QStringLiteral("name"), QStringLiteral("an")}};
    const Document count{{QStringLiteral("$inc"), Document{{QStringLiteral("count"), 1}}},
                         {QStringLiteral("$setOnInsert"), Document{{QStringLiteral("first"), 7}}}};

    CommandCounter::reset();
    // The upsert inserts: there is no document from before it.
    EXPECT_FALSE(items().find_one_and_update(filter, count, {.upsert = true, .return_new = false}));
    EXPECT_EQ(CommandCounter::count(), 1u);
    const auto before = items().find_one_and_update(filter, count, {.upsert = true});
    ASSERT_TRUE(before);
    EXPECT_EQ(before->get(QStringLiteral("count")).as_int64(), 1);
    EXPECT_EQ(before->get(QStringLiteral("first")).as_int64(), 7);
    const auto after = items().find_one_and_update(
        filter,
        {{QStringLiteral("$inc"), Document{{QStringLiteral("count"), 1}}},
         {QStringLiteral("$set"), Document{{QStringLiteral("first"), 8}}}},
        {.upsert = true, .return_new = true});
    ASSERT_TRUE(after);
    EXPECT_EQ(after->get(QStringLiteral("count")).as_int64(), 3);
    EXPECT_EQ(after->get(QStringLiteral("first")).as_int64(), 8);
    EXPECT_EQ(items().count({}), 1);

    // Without upsert nothing matches and nothing is written.
    EXPECT_FALSE(items().find_one_and_update({{QStringLiteral("name"), QStringLiteral("bo")}},
                                             count, {.upsert = false, .return_new = true}));
    EXPECT_EQ(items().count({}), 1);
}

TEST_F(CollectionTest, AggregateRunsThePipelineAcrossCollections)
{
    insert_numbers(6);
    get_database().collection(QStringLiteral("others")).insert_one({{QStringLiteral("n"), 4}});
    const Array pipeline{
        Document{{QStringLiteral("$match"), Document{{QStringLiteral("n"), 4}}}},
        Document{{QStringLiteral("$unionWith"),
                  Document{{QStringLiteral("coll"), QStringLiteral("others")},
                           {QStringLiteral("pipeline"),
                            Array{Document{{QStringLiteral("$match"),
                                            Document{{QStringLiteral("n"), 4}}}}}}}}}};
    CommandCounter::reset();
    const auto found = items().aggregate(pipeline);
    EXPECT_EQ(CommandCounter::count(), 1u);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].contains(QStringLiteral("even")));
    EXPECT_FALSE(found[1].contains(QStringLiteral("even")));
    EXPECT_THROW(items().aggregate({Document{{QStringLiteral("$noSuchStage"), 1}}}), DatabaseError);
}

TEST_F(CollectionTest, DuplicateKeyNamesTheRefusingIndex)
{
    items().create_index({{QStringLiteral("code"), 1}}, {{QStringLiteral("unique"), true}});
    items().create_index({{QStringLiteral("code"), 1}}, {{QStringLiteral("unique"), true}});
    items().insert_one({{QStringLiteral("code"), QStringLiteral("HN")}});
    try {
        items().insert_one({{QStringLiteral("code"), QStringLiteral("HN")}});
        FAIL() << "duplicate accepted";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::duplicate_key);
        EXPECT_EQ(error.code(), 11000);
        EXPECT_EQ(error.index_name(), QStringLiteral("code_1"));
    }
    EXPECT_EQ(items().count({}), 1);
}

TEST_F(CollectionTest, ServerRefusalsAreOtherErrors)
{
    try {
        get_database().run_command({{QStringLiteral("noSuchCommandHere"), 1}});
        FAIL() << "unknown command accepted";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::other);
        EXPECT_FALSE(error.message().isEmpty());
    }
}

TEST_F(CollectionTest, KeysWithNulCharactersAreNotSent)
{
    CommandCounter::reset();
    EXPECT_THROW(items().insert_one({{QString::fromUtf16(u"a\0b", 3), 1}}), DatabaseError);
    EXPECT_EQ(CommandCounter::count(), 0u);
}

TEST_F(CollectionTest, CommandCounterCountsEachCommand)
{
    insert_numbers(3);
    CommandCounter::reset();
    items().find({});
    items().count({});
    items().find_one({});
    EXPECT_EQ(CommandCounter::count(), 3u);
    CommandCounter::reset();
    EXPECT_EQ(CommandCounter::count(), 0u);
}

TEST(ClientTest, UnreachableServerIsAConnectionErrorWithoutThePassword)
{
    Client client(QStringLiteral("mongodb://admin:TopSecret@127.0.0.1:1/db"),
                  {.server_selection_timeout_ms = 300,
                   .connect_timeout_ms = 300,
                   .socket_timeout_ms = 300,
                   .ca_file = {}});
    try {
        client.database(QStringLiteral("admin")).run_command({{QStringLiteral("ping"), 1}});
        FAIL() << "ping succeeded";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::connection);
        EXPECT_FALSE(error.message().contains(u"TopSecret"));
    }
}

TEST(ClientTest, UnparsableConnectionStringsAreOtherErrors)
{
    for (const QString &uri : {QStringLiteral("not a uri"), QStringLiteral("http://host/db"),
                               QStringLiteral("mongodb://u:TopSecret@host:notaport/db"),
                               QString::fromUtf16(u"mongodb://host/db\0?x=1", 22)}) {
        try {
            Client client(uri);
            ADD_FAILURE() << "accepted " << uri.toStdString();
        } catch (const DatabaseError &error) {
            EXPECT_EQ(error.kind(), DatabaseError::Kind::other);
            EXPECT_FALSE(error.message().contains(u"TopSecret"));
        }
    }
}

TEST(ClientTest, DriverWarningsGoToTheStoreDriverCategory)
{
    vantora::testing::LogCapture log;
    Client client(QStringLiteral("mongodb://127.0.0.1:1/db?notAnOption=1"));
    const QStringList lines = log.lines(QStringLiteral("store.driver"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(u"WARNING ")) << lines.front().toStdString();
    EXPECT_TRUE(lines.front().contains(u"notanoption", Qt::CaseInsensitive));
}

} // namespace
} // namespace vantora::store

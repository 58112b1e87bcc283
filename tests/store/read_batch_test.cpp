#include "config/database.h"
#include "store/command_counter.h"
#include "store/read_batch.h"
#include "support/database_test.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::store {
namespace {

class ReadBatchTest : public vantora::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        for (int i = 0; i < 5; ++i)
            items().insert_one({{u"n"_s, i}, {u"even"_s, i % 2 == 0}});
        others().insert_one({{u"name"_s, u"Lớp A"_s}, {u"n"_s, 3}});
    }
    static Collection items() { return get_database().collection(u"items"_s); }
    static Collection others() { return get_database().collection(u"others"_s); }
    static Collection nothing() { return get_database().collection(u"nothing"_s); }

    // A page's reads of every kind, one of them built from another's answer.
    struct Page
    {
        std::vector<Document> sorted;
        std::optional<Document> one;
        std::int64_t evens = 0;
        std::int64_t none = 0;
        std::vector<Document> grouped;
        std::vector<Document> empty;
        std::vector<Document> dependent;
    };
    static Page read_page()
    {
        Page page;
        // First: the gathered aggregation runs on a collection that does not exist.
        page.empty = nothing().find({});
        page.sorted =
            items().find({}, {.sort = {{u"n"_s, -1}}, .skip = 1, .limit = 3, .projection = {}});
        page.one = others().find_one({{u"name"_s, u"Lớp A"_s}});
        page.evens = items().count({{u"even"_s, true}});
        page.none = items().count({{u"n"_s, 99}});
        page.grouped = items().aggregate(
            {Document{{u"$group"_s,
                       Document{{u"_id"_s, u"$even"_s}, {u"s"_s, Document{{u"$sum"_s, u"$n"_s}}}}}},
             Document{{u"$sort"_s, Document{{u"_id"_s, 1}}}}});
        if (page.one)
            page.dependent = items().find({{u"n"_s, page.one->get(u"n"_s)}});
        return page;
    }
};

TEST_F(ReadBatchTest, GatheredReadsAnswerAsTheyWouldAloneInOneCommand)
{
    const Page alone = read_page();
    ASSERT_EQ(alone.sorted.size(), 3u);
    ASSERT_EQ(alone.dependent.size(), 1u);

    CommandCounter::reset();
    const Page gathered = ReadBatch::gathered([] { return read_page(); });
    EXPECT_EQ(gathered.sorted, alone.sorted);
    EXPECT_EQ(gathered.one, alone.one);
    EXPECT_EQ(gathered.evens, alone.evens);
    EXPECT_EQ(gathered.none, alone.none);
    EXPECT_EQ(gathered.grouped, alone.grouped);
    EXPECT_EQ(gathered.empty, alone.empty);
    EXPECT_EQ(gathered.dependent, alone.dependent);
    // The six independent reads in one command; the one built from an answer after it.
    EXPECT_EQ(CommandCounter::count(), 2u);
    EXPECT_FALSE(gathered.dependent.front().contains(u"__read"_s));
}

// Two levels: the reads built from answers are gathered too, one command per level, and more
// levels than the code needs cost nothing.
TEST_F(ReadBatchTest, ReadsBuiltFromAnswersAreGatheredLevelByLevel)
{
    const auto read = [] {
        Page page = read_page();
        if (page.one)
            page.grouped = others().find({{u"n"_s, page.one->get(u"n"_s)}});
        return page;
    };
    const Page alone = read();
    for (const int levels : {2, 3}) {
        CommandCounter::reset();
        const Page gathered = ReadBatch::gathered(read, levels);
        EXPECT_EQ(CommandCounter::count(), 2u) << levels;
        EXPECT_EQ(gathered.sorted, alone.sorted);
        EXPECT_EQ(gathered.dependent, alone.dependent);
        EXPECT_EQ(gathered.grouped, alone.grouped);
        EXPECT_EQ(gathered.evens, alone.evens);
    }
}

TEST_F(ReadBatchTest, CodeThatFailsWithoutAnswersStillGetsThem)
{
    CommandCounter::reset();
    const QString name = ReadBatch::gathered([] {
        return others().find_one({{u"n"_s, 3}}).value().get(u"name"_s).as_text();
    });
    EXPECT_EQ(name, u"Lớp A"_s);
    EXPECT_EQ(CommandCounter::count(), 1u);
    EXPECT_EQ(ReadBatch::current(), nullptr);

    // Nothing read, nothing sent.
    CommandCounter::reset();
    EXPECT_EQ(ReadBatch::gathered([] { return 7; }), 7);
    EXPECT_EQ(CommandCounter::count(), 0u);
}

} // namespace
} // namespace vantora::store

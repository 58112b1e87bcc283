#include "config/database.h"
#include "repositories/counter_repository.h"

#include "store/database_error.h"
#include "support/database_test.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

using store::Document;

class CounterRepositoryTest : public testing::DatabaseTest
{
protected:
    // Each range taken: its first number and its size.
    using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;

    // Every process takes `takes` times, `sizes` numbers at a time in turn.
    Ranges take_at_once(const QString &name, int processes, int takes,
                        const std::vector<std::int64_t> &sizes)
    {
        // The children open their own connections; none may be inherited.
        close_connection();
        std::vector<std::pair<pid_t, int>> children;
        for (int p = 0; p < processes; ++p) {
            int out[2];
            EXPECT_EQ(pipe(out), 0);
            const pid_t child = fork();
            if (child == 0) {
                close(out[0]);
                std::vector<std::int64_t> firsts;
                {
                    const CounterRepository counters;
                    for (int i = 0; i < takes; ++i)
                        firsts.push_back(counters.take(name, sizes[i % sizes.size()]).value_or(0));
                }
                close_connection();
                const auto bytes = static_cast<ssize_t>(firsts.size() * sizeof(std::int64_t));
                _exit(write(out[1], firsts.data(), std::size_t(bytes)) == bytes ? 0 : 1);
            }
            close(out[1]);
            children.emplace_back(child, out[0]);
        }
        Ranges ranges;
        for (const auto &[child, pipe_end] : children) {
            std::vector<std::int64_t> firsts(static_cast<std::size_t>(takes));
            const auto bytes = static_cast<ssize_t>(firsts.size() * sizeof(std::int64_t));
            EXPECT_EQ(read(pipe_end, firsts.data(), std::size_t(bytes)), bytes);
            close(pipe_end);
            int status = 0;
            EXPECT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            for (int i = 0; i < takes; ++i)
                ranges.emplace_back(firsts[std::size_t(i)], sizes[std::size_t(i) % sizes.size()]);
        }
        return ranges;
    }
};

// Installations taking at the same moment, each its own process with its own connection, one
// number at a time and a few at once as an import does: together they are handed every number
// from the first on, each exactly once.
TEST_F(CounterRepositoryTest, ProcessesTakingAtOnceAreEachHandedTheirOwnNumbers)
{
    constexpr int PROCESSES = 4;
    constexpr int TAKES = 150;
    for (int round = 0; round < 10; ++round) {
        const QString name = u"round:%1"_s.arg(round);
        CounterRepository().create(name, 0);
        Ranges ranges = take_at_once(name, PROCESSES, TAKES, {1, 1, 3});
        std::ranges::sort(ranges);
        std::int64_t next = 1;
        for (const auto &[first, size] : ranges) {
            ASSERT_EQ(first, next) << "round " << round;
            next += size;
        }
        EXPECT_EQ(CounterRepository()
                      .collection()
                      .find_one({{u"_id"_s, name}})
                      ->get(u"value"_s)
                      .as_int64(),
                  next - 1)
            << "round " << round;
    }
}

TEST_F(CounterRepositoryTest, TakesFromWhereTheSequenceWasCreatedAndOnlyOnce)
{
    const CounterRepository counters;
    EXPECT_EQ(counters.take(u"s"_s, 1), std::nullopt);
    counters.create(u"s"_s, 41);
    counters.create(u"s"_s, 7);
    EXPECT_EQ(counters.take(u"s"_s, 3), 42);
    EXPECT_EQ(counters.take(u"s"_s, 1), 45);
    counters.raise_to(u"s"_s, 100);
    counters.raise_to(u"s"_s, 50);
    EXPECT_EQ(counters.take(u"s"_s, 1), 101);
}

// A sequence another tool left without a number fails the take instead of handing out one.
TEST_F(CounterRepositoryTest, ASequenceHoldingNoNumberIsRefused)
{
    const CounterRepository counters;
    for (const store::Value &stored :
         {store::Value(u"12"_s), store::Value(), store::Value(Document{})}) {
        counters.collection().replace_one({{u"_id"_s, u"s"_s}}, {{u"value"_s, stored}}, true);
        EXPECT_THROW(counters.take(u"s"_s, 1), store::DatabaseError);
    }
}

} // namespace
} // namespace vantora

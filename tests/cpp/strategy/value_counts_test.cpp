// Counts of whole numbers gathered value by value, against a tree of counts: across the batches in
// which the waiting values are counted, and read between additions.
#include "strategy/backtest/value_counts.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace deep_harbor {
namespace {

std::vector<ValueCounts::Entry> entries_of(const std::map<std::int64_t, std::uint64_t>& tree)
{
    return {tree.begin(), tree.end()};
}

TEST(ValueCounts, CountEveryValueAsATreeOfCountsDoes)
{
    std::mt19937 random(3);
    ValueCounts counts;
    std::map<std::int64_t, std::uint64_t> tree;
    EXPECT_TRUE(counts.empty());
    // Some 20,000 values, in several batches, repeated and new ones, read now and then on the way.
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t value = std::uniform_int_distribution<std::int64_t>(-3000, 3000)(random);
        counts.add(value);
        ++tree[value];
        if (i % 6007 == 0) {
            ASSERT_EQ(counts.entries(), entries_of(tree)) << "after " << i + 1 << " values";
        }
    }
    EXPECT_EQ(counts.entries(), entries_of(tree));
    EXPECT_EQ(counts.size(), tree.size());
    EXPECT_FALSE(counts.empty());
}

TEST(ValueCounts, EntriesGivenInAnyOrderAreCountedTogether)
{
    const ValueCounts given{{5, 1}, {-2, 3}, {5, 2}};
    EXPECT_EQ(given.entries(), (std::vector<ValueCounts::Entry>{{-2, 3}, {5, 3}}));
    ValueCounts added;
    for (const std::int64_t value : {5, -2, 5, -2, 5, -2}) {
        added.add(value);
    }
    EXPECT_EQ(added, given);
    EXPECT_TRUE(ValueCounts{}.empty());
}

}  // namespace
}  // namespace deep_harbor

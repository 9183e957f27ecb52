#include "strategy/backtest/backtest_tally.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace deep_harbor {
namespace {

using ::testing::DoubleNear;

struct WilsonCase {
    std::uint64_t hits;
    std::uint64_t trials;
    double low;
    double high;
};

class WilsonIntervalTest : public ::testing::TestWithParam<WilsonCase> {};

// Reference values of the 95 % Wilson score interval.
TEST_P(WilsonIntervalTest, MatchesTheReferenceValues)
{
    const WilsonCase& c = GetParam();
    const ShareInterval interval = wilson_interval(c.hits, c.trials);
    EXPECT_DOUBLE_EQ(interval.share, static_cast<double>(c.hits) / static_cast<double>(c.trials));
    EXPECT_THAT(interval.low, DoubleNear(c.low, 5e-5));
    EXPECT_THAT(interval.high, DoubleNear(c.high, 5e-5));
}

INSTANTIATE_TEST_SUITE_P(Cases, WilsonIntervalTest,
                         ::testing::Values(WilsonCase{0, 10, 0.0, 0.2775}, WilsonCase{5, 10, 0.2366, 0.7634},
                                           WilsonCase{10, 10, 0.7225, 1.0}, WilsonCase{603, 1000, 0.5723, 0.6329}));

// A backtest's endings in its summary's keys and in the words of the session's record; each of the
// session's own outcomes is the ending of that outcome, and back.
TEST(Endings, AreNamedAsTheSummaryAndTheSessionRecordNameThem)
{
    std::vector<std::string> named;
    for (const Ending ending : kEndings) {
        named.push_back(std::string(ending_key(ending)) + "/" + std::string(ending_label(ending)));
        const std::optional<Outcome> outcome = outcome_of(ending);
        if (outcome) {
            EXPECT_EQ(ending_of(*outcome), ending);
            EXPECT_EQ(ending_label(ending), outcome_label(*outcome));
            EXPECT_EQ(ending_meaning(ending), outcome_meaning(*outcome));
            EXPECT_FALSE(outcome_meaning(*outcome).empty());
        }
    }
    EXPECT_THAT(named, ::testing::ElementsAre("won/Won", "lost/Lost", "table_limit/Table Limit", "tied/Tied",
                                              "refused/Refused", "unfinished/unfinished"));
    EXPECT_EQ(outcome_of(Ending::refused), std::nullopt);
    EXPECT_EQ(outcome_of(Ending::unfinished), std::nullopt);
    EXPECT_NE(ending_meaning(Ending::refused), std::nullopt);
    EXPECT_EQ(ending_meaning(Ending::unfinished), std::nullopt);
}

TEST(WilsonInterval, OfNoSessionsIsTheWholeRange)
{
    const ShareInterval interval = wilson_interval(0, 0);
    EXPECT_EQ(interval.low, 0.0);
    EXPECT_EQ(interval.high, 1.0);
}

TEST(Quantile, IsTheNearestRank)
{
    const ValueCounts counts{{10, 2}, {20, 3}, {40, 5}};  // 10 values
    EXPECT_EQ(quantile(counts, 0.0), 10);
    EXPECT_EQ(quantile(counts, 0.2), 10);   // the 2nd value
    EXPECT_EQ(quantile(counts, 0.25), 20);  // the 3rd
    EXPECT_EQ(quantile(counts, 0.5), 20);   // the 5th
    EXPECT_EQ(quantile(counts, 0.51), 40);
    EXPECT_EQ(quantile(counts, 1.0), 40);
    EXPECT_EQ(quantile({}, 0.5), 0);
    EXPECT_DOUBLE_EQ(mean(counts), (20 + 60 + 200) / 10.0);
}

struct MeanCase {
    const char* name;
    ValueCounts counts;
    std::int64_t less;
    double mean;
};

class MeanTest : public ::testing::TestWithParam<MeanCase> {};

TEST_P(MeanTest, IsTheSumOverTheCount)
{
    const MeanCase& c = GetParam();
    EXPECT_EQ(mean(c.counts, c.less), c.mean);
}

constexpr std::int64_t kMostWhole = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kTwoTo60 = std::int64_t{1} << 60;
constexpr std::int64_t kTwoTo62 = std::int64_t{1} << 62;

INSTANTIATE_TEST_SUITE_P(
    Cases, MeanTest,
    ::testing::Values(
        MeanCase{"Empty", {}, 0, 0.0}, MeanCase{"Less", {{100, 1}, {300, 3}}, 50, 200.0},
        // Values wider than a double (or MSVC's 64-bit long double) that cancel: summed in
        // doubles, they would give 0.
        MeanCase{"CancellingBeyondADouble", {{kTwoTo60, 1}, {-kTwoTo60 + 3, 1}}, 0, 1.5},
        MeanCase{"LessAtTheEdge", {{kMostWhole, 1}, {kMostWhole - 1, 1}}, kMostWhole, -0.5},
        // Sums beyond 64 bits: the nearest doubles.
        MeanCase{"SumBeyond64Bits", {{kTwoTo62, 2}, {kTwoTo62 + 2, 2}}, 0, 0x1p62},
        MeanCase{"DifferenceBeyond64Bits", {{kMostWhole, 1}}, -1, 0x1p63}),
    [](const ::testing::TestParamInfo<MeanCase>& info) { return info.param.name; });

TEST(Histogram, SplitsTheRangeIntoEqualBins)
{
    const ValueCounts counts{{0, 1}, {4, 2}, {5, 1}, {10, 3}};
    const std::vector<HistogramBin> bins = histogram(counts, 2);
    ASSERT_EQ(bins.size(), 2u);
    EXPECT_EQ(bins[0].lower, 0.0);
    EXPECT_EQ(bins[0].count, 3u);  // 0, 4, 4
    EXPECT_EQ(bins[1].lower, 5.0);
    EXPECT_EQ(bins[1].count, 4u);  // 5 and the most value, 10
    EXPECT_EQ(histogram({{7, 4}}, 10).size(), 1u);
    EXPECT_TRUE(histogram({}, 10).empty());
}

TEST(BacktestTally, CountsUnfinishedSessionsApart)
{
    BacktestTally tally;
    tally.add({Ending::won, 100, 10500, 300, 190, 4, 760, 2, 20, 10, 0});
    tally.add({Ending::unfinished, 1000, 9000, 1200, 380, 9, 1900, 3, 30, 0, 0});
    EXPECT_EQ(tally.played(), 2u);
    EXPECT_EQ(tally.finished(), 1u);
    EXPECT_EQ(tally.spins_total, 1100u);
    EXPECT_EQ(tally.spins.size(), 1u);  // only the finished session's length and balance
    EXPECT_EQ(tally.final_cents.begin()->first, 10500);
    EXPECT_EQ(tally.deepest_drawdown_cents, 1200);  // every session's
    EXPECT_EQ(tally.largest_stake_cents, 380);
    EXPECT_EQ(tally.keep_alive_bets, 5u);
    // What was staked, as the profit, over the finished sessions only.
    EXPECT_EQ(tally.real_staked_cents, 760);
    EXPECT_EQ(tally.keep_alive_staked_cents, 20);
}

TEST(MeanHalfWidth, IsTheNormalIntervalFromTheSampleSpread)
{
    // 0 and 2: mean 1, sample variance 2, standard error 1.
    EXPECT_DOUBLE_EQ(*mean_half_width({{0, 1}, {2, 1}}), 1.959963984540054);
    // 0, 0, 4, 4 (values -100 apart change nothing): sample variance 16/3, standard error sqrt(4/3).
    EXPECT_DOUBLE_EQ(*mean_half_width({{-100, 2}, {-96, 2}}), 1.959963984540054 * std::sqrt(4.0 / 3.0));
    EXPECT_EQ(*mean_half_width({{5, 3}}), 0.0);
    EXPECT_FALSE(mean_half_width({{5, 1}}));
    EXPECT_FALSE(mean_half_width({}));
}

}  // namespace
}  // namespace deep_harbor

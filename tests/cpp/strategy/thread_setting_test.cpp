#include "strategy/estimators/thread_setting.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace deep_harbor {
namespace {

TEST(EstimateThreadCount, DefaultsToEveryHardwareThread)
{
    EXPECT_GE(estimate_thread_count(std::nullopt), 1u);
}

TEST(EstimateThreadCount, TakesAWholeNumberUpToTheBound)
{
    EXPECT_EQ(estimate_thread_count("1"), 1u);
    EXPECT_EQ(estimate_thread_count("2"), 2u);
    EXPECT_EQ(estimate_thread_count("16"), 16u);
    EXPECT_EQ(estimate_thread_count("1024"), 1024u);
}

TEST(EstimateThreadCount, RefusesAnythingElseNamingTheValue)
{
    for (const std::string setting : {"", "0", "-1", "+2", " 2", "2 ", "1.5", "two", "1025", "4294967295",
                                      "99999999999999999999"}) {
        try {
            estimate_thread_count(setting);
            ADD_FAILURE() << "accepted '" << setting << "'";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()),
                      "DEEP_HARBOR_THREADS must be a whole number from 1 to 1024, not '" + setting + "'");
        }
    }
}

}  // namespace
}  // namespace deep_harbor

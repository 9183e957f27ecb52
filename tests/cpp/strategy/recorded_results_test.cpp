#include "strategy/backtest/recorded_results.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace deep_harbor {
namespace {

using ::testing::HasSubstr;

struct Readable {
    const char* text;
    std::vector<std::int8_t> results;
};

class ReadableRecordTest : public ::testing::TestWithParam<Readable> {};

TEST_P(ReadableRecordTest, GivesTheResultsOldestFirst)
{
    EXPECT_EQ(read_recorded_results(GetParam().text), GetParam().results);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadableRecordTest,
                         ::testing::Values(Readable{"17\n0\n36\n-1\n", {17, 0, 36, -1}},
                                           Readable{"17\n0", {17, 0}},                // no line break at the end
                                           Readable{" 5 \r\n\t9\r\n", {5, 9}},        // blanks, Windows line breaks
                                           Readable{"07\n", {7}}));

struct Refused {
    const char* text;
    const char* message;
};

class RefusedRecordTest : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedRecordTest, NamesTheLine)
{
    try {
        read_recorded_results(GetParam().text);
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedRecordTest,
                         ::testing::Values(Refused{"1\n37\n", "line 2: '37' is no result"},
                                           Refused{"1\n2\n-2\n", "line 3: '-2' is no result"},
                                           Refused{"1\n\n2\n", "line 2: '' is no result"},
                                           Refused{"1\n2\n\n", "line 3: '' is no result"},  // a blank last line
                                           Refused{"4.5\n", "line 1: '4.5' is no result"},
                                           Refused{"+4\n", "line 1: '+4' is no result"},
                                           Refused{"1 2\n", "line 1: '1 2' is no result"},
                                           Refused{"x\n", "each line holds one whole number from 0 to 36, or -1"},
                                           Refused{"", "no results: the file is empty"}));

}  // namespace
}  // namespace deep_harbor

#include "installer/form_text/block_presence.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace deep_harbor::installer {
namespace {

constexpr const char* block = "\n  <div id=\"a\">\n    <input id=\"b\"> \n\n  </div>\n";

struct PresenceCase {
    const char* name;
    std::string text;
    bool stands;
};

std::ostream& operator<<(std::ostream& out, const PresenceCase& c)
{
    return out << c.name;
}

class BlockStandsTest : public ::testing::TestWithParam<PresenceCase> {};

TEST_P(BlockStandsTest, RecognisesTheBlockWhateverTheWhitespace)
{
    EXPECT_EQ(block_stands(GetParam().text, block), GetParam().stands);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockStandsTest,
    ::testing::Values(
        PresenceCase{"as_inserted", std::string("<form>\n") + block + "</form>\n", true},
        PresenceCase{"reindented_without_blank_lines_or_trailing_spaces",
                     "<form>\n<div id=\"a\">\n\t<input id=\"b\">\n</div>\n</form>", true},
        PresenceCase{"with_carriage_returns_left_in", "<div id=\"a\">\r\n<input id=\"b\">\r\n</div>\r\n", true},
        PresenceCase{"without_it", "<form>\n</form>\n", false},
        PresenceCase{"only_its_first_lines", "<div id=\"a\">\n<input id=\"b\">\n", false},
        PresenceCase{"its_lines_apart", "<div id=\"a\">\n<input id=\"b\">\n<p>\n</div>\n", false},
        PresenceCase{"its_lines_joined", "<div id=\"a\"><input id=\"b\"></div>\n", false},
        PresenceCase{"a_line_that_differs_in_case", "<div id=\"A\">\n<input id=\"b\">\n</div>\n", false}),
    [](const ::testing::TestParamInfo<PresenceCase>& info) { return std::string(info.param.name); });

TEST(BlockStandsTest, BlockWithoutVisibleLinesNeverStands)
{
    EXPECT_FALSE(block_stands("", "\n   \n"));
    EXPECT_FALSE(block_stands("a\n\n", "\n"));
}

}  // namespace
}  // namespace deep_harbor::installer

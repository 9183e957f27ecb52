#include "installer/form_text/lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace deep_harbor::installer {
namespace {

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c)
{
    return out << c.name;
}

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, EachLineKeepsItsBreak)
{
    const SplitCase& c = GetParam();
    const std::vector<std::string_view> lines = split_lines(c.text);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLinesTest,
    ::testing::Values(SplitCase{"empty", "", {}},
                      SplitCase{"one_line_without_break", "a", {"a"}},
                      SplitCase{"one_line", "a\n", {"a\n"}},
                      SplitCase{"last_line_without_break", "a\nb", {"a\n", "b"}},
                      SplitCase{"empty_lines", "\n\n", {"\n", "\n"}},
                      SplitCase{"spaces_stay", "  x  \ny\n", {"  x  \n", "y\n"}},
                      SplitCase{"nul_is_an_ordinary_character", std::string("a\0b\nc", 5),
                                {std::string("a\0b\n", 4), "c"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace deep_harbor::installer

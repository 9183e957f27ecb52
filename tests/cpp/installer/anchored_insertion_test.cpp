#include "installer/form_text/anchored_insertion.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace deep_harbor::installer {
namespace {

using Outcome = Insertion::Outcome;

constexpr Placement after_line = Placement::after_anchor_line;
constexpr Placement after_two = Placement::after_next_line;
constexpr Placement after_three = Placement::after_next_three_lines;

struct InsertionCase {
    const char* name;
    Placement placement;
    std::string text;
    std::string anchor;
    Outcome outcome;
    std::string expected;  // the new text, when inserted
};

std::ostream& operator<<(std::ostream& out, const InsertionCase& c)
{
    return out << c.name;
}

class InsertAfterAnchorTest : public ::testing::TestWithParam<InsertionCase> {};

TEST_P(InsertAfterAnchorTest, PlacesTheBlockOrTellsWhyNot)
{
    const InsertionCase& c = GetParam();
    const Insertion insertion = insert_after_anchor(c.text, "<X>\n", c.anchor, c.placement);
    EXPECT_EQ(insertion.outcome, c.outcome);
    EXPECT_EQ(insertion.text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertAfterAnchorTest,
    ::testing::Values(
        // The block replaces the anchor line's break, so a block starting with a break keeps
        // the anchor line whole.
        InsertionCase{"after_line", after_line, "A\nT\nB\n", "T", Outcome::inserted, "A\nT<X>\nB\n"},
        InsertionCase{"after_two_repeats_the_next_line", after_two, "A\nT\nB\nC\n", "T", Outcome::inserted,
                      "A\nT\nB\n<X>\nB\nC\n"},
        InsertionCase{"after_three_repeats_the_next_three_lines", after_three, "A\nT\nB\nC\nD\nE\n", "T",
                      Outcome::inserted, "A\nT\nB\nC\nD\n<X>\nB\nC\nD\nE\n"},
        InsertionCase{"after_three_with_exactly_three_lines_left", after_three, "T\nB\nC\nD", "T",
                      Outcome::inserted, "T\nB\nC\nD<X>\nB\nC\nD"},
        InsertionCase{"only_the_first_matching_line", after_line, "T1\nT2\n", "T", Outcome::inserted,
                      "T1<X>\nT2\n"},
        InsertionCase{"part_of_a_longer_line", after_line, "  <b>T</b>  \n", "T</b>", Outcome::inserted,
                      "  <b>T</b>  <X>\n"},
        InsertionCase{"trailing_spaces_of_the_anchor_line_stay", after_line, "T   \nB\n", "T", Outcome::inserted,
                      "T   <X>\nB\n"},
        InsertionCase{"anchor_with_a_trailing_space_needs_it", after_line, "T\n", "T ", Outcome::anchor_not_found,
                      ""},
        InsertionCase{"case_counts", after_line, "target\n", "Target", Outcome::anchor_not_found, ""},
        InsertionCase{"empty_text", after_line, "", "T", Outcome::anchor_not_found, ""},
        InsertionCase{"after_line_on_a_last_line_without_break", after_line, "A\nT", "T", Outcome::inserted,
                      "A\nT<X>\n"},
        InsertionCase{"after_two_on_the_last_line", after_two, "A\nT\n", "T", Outcome::inserted, "A\nT\n<X>\n"},
        InsertionCase{"after_three_on_the_last_line", after_three, "A\nT", "T", Outcome::inserted, "A\nT<X>\n"},
        InsertionCase{"after_two_on_the_second_to_last_line", after_two, "T\nB", "T", Outcome::inserted,
                      "T\nB<X>\nB"},
        InsertionCase{"after_three_on_the_second_to_last_line", after_three, "A\nT\nB\n", "T",
                      Outcome::line_missing, ""},
        InsertionCase{"after_three_on_the_third_to_last_line", after_three, "T\nB\nC\n", "T",
                      Outcome::line_missing, ""},
        InsertionCase{"an_empty_anchor_is_in_every_line", after_line, "A\nB\n", "", Outcome::inserted,
                      "A<X>\nB\n"}),
    [](const ::testing::TestParamInfo<InsertionCase>& info) { return std::string(info.param.name); });

TEST(InsertAfterAnchorTest, MissingLineErrorSaysWhereTheFileEnds)
{
    const Insertion insertion = insert_after_anchor("A\nT\nB\n", "<X>\n", "T", after_three);
    EXPECT_EQ(insertion.error, "the code goes after the 3 lines that follow the target line 2, but the file ends "
                               "1 line after it");
}

TEST(InsertAfterAnchorTest, BlockIsInsertedUnchanged)
{
    const std::string block = "\n\n  a\r\n\tb  ";
    const Insertion insertion = insert_after_anchor("T\n", block, "T", after_line);
    EXPECT_EQ(insertion.text, "T" + block);
}

}  // namespace
}  // namespace deep_harbor::installer

#include "strategy/text/number_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace deep_harbor {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

struct NumberCase {
    std::string text;
    double expected;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c)
{
    return out << '"' << c.text.substr(0, 40) << '"';
}

class NumberFromTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFromTextTest, GivesTheInterpretersFloat)
{
    const NumberCase& c = GetParam();
    const std::optional<double> number = number_from_text(c.text);
    ASSERT_TRUE(number.has_value());
    EXPECT_EQ(*number, c.expected);
    EXPECT_EQ(std::signbit(*number), std::signbit(c.expected));
}

// Expected values are those of the interpreter's float(text).
INSTANTIATE_TEST_SUITE_P(
    Syntax, NumberFromTextTest,
    ::testing::Values(NumberCase{"7.9", 7.9}, NumberCase{"-2.5", -2.5}, NumberCase{"+3", 3.0},
                      NumberCase{".5", 0.5}, NumberCase{"5.", 5.0}, NumberCase{"-.5", -0.5},
                      NumberCase{"1e3", 1000.0}, NumberCase{"1E+3", 1000.0}, NumberCase{"25e-1", 2.5},
                      NumberCase{"5.e1", 50.0}, NumberCase{"007", 7.0}, NumberCase{"-0", -0.0},
                      NumberCase{"0.1", 0.1}, NumberCase{"inf", inf}, NumberCase{"-Infinity", -inf},
                      NumberCase{"+INF", inf}, NumberCase{"iNfInItY", inf}));

INSTANTIATE_TEST_SUITE_P(
    SurroundingWhitespace, NumberFromTextTest,
    ::testing::Values(NumberCase{" 7 ", 7.0}, NumberCase{"\t\n\v\f\r-1\r\n", -1.0},
                      NumberCase{"\x1c" "5\x1f", 5.0},              // str.strip() separators
                      NumberCase{"\xc2\xa0" "2\xe3\x80\x80", 2.0},  // no-break and ideographic space
                      NumberCase{"\xe2\x80\xa8" "3\xc2\x85", 3.0}));

INSTANTIATE_TEST_SUITE_P(
    DigitGroups, NumberFromTextTest,
    ::testing::Values(NumberCase{"1_000", 1000.0}, NumberCase{"1_000.000_1", 1000.0001},
                      NumberCase{"1e1_0", 1e10}, NumberCase{"-1_2.5", -12.5}));

INSTANTIATE_TEST_SUITE_P(
    Rounding, NumberFromTextTest,
    ::testing::Values(NumberCase{"9007199254740993", 9007199254740992.0},  // tie to even
                      NumberCase{"1.7976931348623157e308", 1.7976931348623157e308},
                      NumberCase{"4.9e-324", 4.9406564584124654e-324},
                      NumberCase{"2.4703282292062328e-324", 4.9406564584124654e-324},
                      NumberCase{std::string(100000, '9') + "e-99990", 1e10},
                      NumberCase{std::string(500, '0') + "1e308", 1e308},
                      NumberCase{"1" + std::string(400, '0') + "e-100", 1e300},
                      NumberCase{"0." + std::string(400, '0') + "1e100", 1e-301}));

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, NumberFromTextTest,
    ::testing::Values(NumberCase{"1e400", inf}, NumberCase{"-1e400", -inf},
                      NumberCase{"1.7976931348623159e308", inf}, NumberCase{"1e-400", 0.0},
                      NumberCase{"-1e-400", -0.0}, NumberCase{"2.4703282292062327e-324", 0.0},
                      NumberCase{"1e99999999999999999999999", inf},
                      NumberCase{"1e-99999999999999999999999", 0.0}, NumberCase{"0e99999999999", 0.0},
                      NumberCase{"1" + std::string(400, '0') + "e-50", inf},
                      NumberCase{"0." + std::string(400, '0') + "1e-100", 0.0},
                      NumberCase{"0." + std::string(400, '0') + "1e800", inf}));

TEST(NumberFromText, NanInAnyCaseWithASign)
{
    for (const char* text : {"nan", "NaN", "-nan", "+NAN", " nan\n"}) {
        const std::optional<double> number = number_from_text(text);
        ASSERT_TRUE(number.has_value()) << text;
        EXPECT_TRUE(std::isnan(*number)) << text;
    }
}

class NotANumberTest : public ::testing::TestWithParam<std::string> {};

TEST_P(NotANumberTest, Fails)
{
    EXPECT_EQ(number_from_text(GetParam()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NotANumberTest,
    ::testing::Values("", "   ", "abc", "1,5", "0x10", "0b1", "nan(1)", "nan()", "infinit", "infinityy", "1e",
                      "1e+", "e5", ".", ".e1", "-", "+-1", "--1", "- 1", "1 2", "1.5.2", "1d0", "\xc2\xa0",
                      "\xe2\x80\x8b" "1",  // zero-width space is no whitespace
                      "\xd9\xa1",          // Arabic-Indic digit one
                      "\xed\xa0\x80",      // lone surrogate as passed through
                      std::string("1\0", 2)));

INSTANTIATE_TEST_SUITE_P(
    MisplacedUnderscores, NotANumberTest,
    ::testing::Values("_1", "1_", "1__0", "1_.5", "1._5", "1e_1", "1_e1", "in_f", "+_1", " _1", "1_ "));

}  // namespace
}  // namespace deep_harbor

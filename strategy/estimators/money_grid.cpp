#include "strategy/estimators/money_grid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <system_error>

namespace deep_harbor {
namespace {

constexpr std::int64_t kNumbersCovered = 13;
// Grid values stay below this, so that sums of a few of them neither overflow nor lose exactness
// as doubles.
constexpr std::int64_t kLargest = std::int64_t{1} << 53;
// The finest units tried: 2^-kMostFractionBits and 10^kFinestDecimalExponent.
constexpr int kMostFractionBits = 30;
constexpr int kFinestDecimalExponent = -9;
constexpr int kCentExponent = -2;

std::int64_t magnitude(std::int64_t value)
{
    return value < 0 ? -value : value;
}

// A number as a whole number of units, or nothing when it is not one.
using ToUnits = std::optional<std::int64_t> (*)(double value, int unit_exponent);

// The bits after the binary point that a double has, e.g. 0 for 3.0 and 2 for 0.75.
int fraction_bits(double value)
{
    if (value == 0) {
        return 0;
    }
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    auto whole = static_cast<std::int64_t>(std::ldexp(std::fabs(mantissa), 53));  // exact, value = whole * 2^(exponent - 53)
    int lowest_bit = exponent - 53;
    for (; (whole & 1) == 0; whole >>= 1) {
        ++lowest_bit;
    }
    return std::max(0, -lowest_bit);
}

std::optional<std::int64_t> binary_units(double value, int fraction_bits)
{
    const double units = std::ldexp(value, fraction_bits);  // exact: a power-of-two scaling
    if (!(std::fabs(units) < static_cast<double>(kLargest)) || units != std::floor(units)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(units);
}

// digits * 10^exponent.
struct Decimal {
    std::int64_t digits;
    int exponent;
};

// The digits of value's shortest text, into `decimal`; false for infinities and NaN.
bool digits_of(double value, Decimal& decimal)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    if (written.ec != std::errc()) {
        return false;
    }
    const char* next = text;
    const bool negative = *next == '-';
    next += negative ? 1 : 0;
    bool after_point = false;
    for (; next < written.ptr && *next != 'e'; ++next) {
        if (*next == '.') {
            after_point = true;
        } else if (*next >= '0' && *next <= '9') {
            decimal.digits = decimal.digits * 10 + (*next - '0');  // at most 17 digits
            decimal.exponent -= after_point ? 1 : 0;
        } else {
            return false;
        }
    }
    if (next < written.ptr) {
        ++next;
        next += *next == '+' ? 1 : 0;
        int exponent = 0;
        std::from_chars(next, written.ptr, exponent);
        decimal.exponent += exponent;
    }
    decimal.digits = negative ? -decimal.digits : decimal.digits;
    return true;
}

// The shortest decimal that reads back as `value`, as the interpreter's repr() writes it; nothing
// for infinities and NaN.
std::optional<Decimal> shortest_decimal(double value)
{
    Decimal decimal{0, 0};
    if (value == std::floor(value) && std::fabs(value) < static_cast<double>(kLargest)) {
        decimal.digits = static_cast<std::int64_t>(value);  // a whole number below 2^53 reads as itself
    } else if (!digits_of(value, decimal)) {
        return std::nullopt;
    }
    for (; decimal.digits != 0 && decimal.digits % 10 == 0; decimal.digits /= 10) {
        ++decimal.exponent;
    }
    return decimal;
}


// value * 10^times, or nothing beyond the grid's range.
std::optional<std::int64_t> times_power_of_ten(std::int64_t value, int times)
{
    for (int i = 0; i < times; ++i) {
        if (magnitude(value) >= kLargest / 10) {
            return std::nullopt;
        }
        value *= 10;
    }
    return value;
}

std::optional<std::int64_t> decimal_units(const Decimal& decimal, int unit_exponent)
{
    if (decimal.exponent < unit_exponent) {
        return std::nullopt;
    }
    return times_power_of_ten(decimal.digits, decimal.exponent - unit_exponent);
}

// A win's return as the table holds it: a double read from whole cents.
std::optional<std::int64_t> decimal_win_units(double win, int unit_exponent)
{
    const double cents = std::nearbyint(win * 100);
    if (!(std::fabs(cents) < static_cast<double>(kLargest)) || cents / 100 != win) {
        return std::nullopt;
    }
    return times_power_of_ten(static_cast<std::int64_t>(cents), kCentExponent - unit_exponent);
}

struct Amounts {
    std::int64_t base_unit, initial_balance, goal, max_loss;
};

std::optional<Amounts> amounts_in_units(const MoneySettings& money, ToUnits to_units, int unit_exponent)
{
    const auto base_unit = to_units(money.base_unit, unit_exponent);
    const auto initial_balance = to_units(money.initial_balance, unit_exponent);
    const auto goal = to_units(money.goal, unit_exponent);
    const auto max_loss = to_units(money.max_loss, unit_exponent);
    if (!base_unit || !initial_balance || !goal || !max_loss) {
        return std::nullopt;
    }
    return Amounts{*base_unit, *initial_balance, *goal, *max_loss};
}

// The grid's streak values for amounts in units, with `win_units` giving a win's return in units;
// `largest` gets the largest amount that a run computes with, in units. Nothing when a value
// outgrows the grid or a gain is not positive.
std::optional<MoneyGrid> streak_values(const Amounts& amounts, const ProgressionTable& table, ToUnits win_units,
                                       int unit_exponent, std::int64_t& largest)
{
    MoneyGrid grid{};
    grid.goal = amounts.goal;
    constexpr std::size_t kUsualStreaks = 32;
    grid.needed.reserve(kUsualStreaks);
    grid.rise.reserve(kUsualStreaks);
    const std::int64_t stake = kNumbersCovered * amounts.base_unit;
    std::int64_t factor = 1;
    std::int64_t next_factor = 1;
    std::int64_t spent = 0;  // the costs of the misses so far
    largest = magnitude(amounts.initial_balance) + magnitude(amounts.goal) + magnitude(amounts.max_loss);
    for (std::size_t k = 0;; ++k) {
        if (factor > kLargest / stake) {
            return std::nullopt;
        }
        const std::int64_t cost = stake * factor;
        const std::int64_t needed = spent + cost - amounts.max_loss;
        largest = std::max(largest, magnitude(amounts.initial_balance) + magnitude(needed) + cost);
        if (needed > grid.goal) {
            break;
        }
        const std::optional<std::int64_t> win = k < table.win_count() && k < kMostStreakLengths
                                                    ? win_units(table.wins()[k], unit_exponent)
                                                    : std::nullopt;
        if (!win || spent + cost >= kLargest) {
            return std::nullopt;
        }
        spent += cost;
        const std::int64_t gain = *win - spent;
        if (gain <= 0) {
            return std::nullopt;
        }
        largest = std::max(largest, magnitude(amounts.initial_balance) + magnitude(amounts.goal) + *win);
        grid.needed.push_back(needed);
        grid.rise.push_back(gain);
        grid.step = std::gcd(grid.step, gain);
        next_factor += factor;
        factor = next_factor - factor;
    }
    if (grid.rise.empty()) {
        grid.step = 1;
    }
    for (std::int64_t& rise : grid.rise) {
        rise /= grid.step;
    }
    return grid;
}

// The grid in powers of two, when every amount of the run is a multiple of one and small enough
// that the doubles compute them all exactly.
std::optional<MoneyGrid> binary_grid(const MoneySettings& money, const ProgressionTable& table)
{
    // A win's return whose fraction bits go beyond the amounts' makes the grid fail below.
    const int bits = std::max({fraction_bits(money.base_unit), fraction_bits(money.initial_balance),
                               fraction_bits(money.goal), fraction_bits(money.max_loss)});
    if (bits > kMostFractionBits) {
        return std::nullopt;
    }
    const std::optional<Amounts> amounts = amounts_in_units(money, binary_units, bits);
    if (!amounts) {
        return std::nullopt;
    }
    std::int64_t largest = 0;
    std::optional<MoneyGrid> grid = streak_values(*amounts, table, binary_units, bits, largest);
    if (!grid || largest >= kLargest / 2) {
        return std::nullopt;
    }
    grid->exact_doubles = true;
    grid->rounding_below_a_unit = true;
    return grid;
}

// A bound on how far the doubles of any run stray from the grid, in the table's currency: a
// rounding of at most 2^-52 of the largest amount at every subtraction and addition, four of
// them for each bet (the cost's own products and its subtraction), over the most bets that a run
// can play before its balance has climbed from the initial one to the target.
double worst_rounding(const MoneyGrid& grid, std::int64_t largest, double unit)
{
    const std::int64_t least_gain = *std::min_element(grid.rise.begin(), grid.rise.end()) * grid.step;
    const double streaks = static_cast<double>(grid.goal / least_gain + 2);
    const double bets = streaks * static_cast<double>(grid.needed.size() + 2);
    constexpr int kRoundingsPerBet = 4;
    return bets * kRoundingsPerBet * std::ldexp(static_cast<double>(largest) * unit, -52);
}

std::optional<MoneyGrid> decimal_grid(const MoneySettings& money, const ProgressionTable& table)
{
    // The amounts as written, on the coarsest power of ten that holds them all, cents at most.
    const double written[] = {money.base_unit, money.initial_balance, money.goal, money.max_loss};
    Decimal decimals[4];
    int exponent = kCentExponent;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<Decimal> decimal = shortest_decimal(written[i]);
        if (!decimal) {
            return std::nullopt;
        }
        decimals[i] = *decimal;
        exponent = std::min(exponent, decimal->exponent);
    }
    if (exponent < kFinestDecimalExponent) {
        return std::nullopt;
    }
    const auto base_unit = decimal_units(decimals[0], exponent);
    const auto initial_balance = decimal_units(decimals[1], exponent);
    const auto goal = decimal_units(decimals[2], exponent);
    const auto max_loss = decimal_units(decimals[3], exponent);
    if (!base_unit || !initial_balance || !goal || !max_loss) {
        return std::nullopt;
    }
    std::int64_t largest = 0;
    std::optional<MoneyGrid> grid =
        streak_values({*base_unit, *initial_balance, *goal, *max_loss}, table, decimal_win_units, exponent, largest);
    if (!grid) {
        return std::nullopt;
    }
    const double unit = std::pow(10.0, exponent);
    grid->exact_doubles = false;
    grid->rounding_below_a_unit = !grid->rise.empty() && worst_rounding(*grid, largest, unit) < unit / 4;
    return grid;
}

}  // namespace

std::optional<MoneyGrid> money_grid(const MoneySettings& money, const ProgressionTable& table)
{
    if (std::optional<MoneyGrid> grid = binary_grid(money, table)) {
        return grid;
    }
    return decimal_grid(money, table);
}

}  // namespace deep_harbor

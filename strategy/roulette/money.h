// Money in the table's currency is held in doubles and rounded to cents where the
// strategy says so, exactly as the interpreter's round(value, 2) does.
#pragma once

namespace deep_harbor {

// The multiple of 0.01 nearest to the exact binary value of `value`, an exact tie going to
// the even multiple, returned as the nearest double: 0.7 + 0.1 gives 0.8, 0.004 gives 0.0 and
// 2.675 (held as slightly less) gives 2.67. Infinities and NaN are returned unchanged.
double round_money(double value) noexcept;

}  // namespace deep_harbor

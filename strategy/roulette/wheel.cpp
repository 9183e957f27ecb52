#include "strategy/roulette/wheel.h"

#include <algorithm>

namespace deep_harbor {

const std::array<Slice, kSliceCount> SLICES{{
    {'A', 0, {0, 26, 3, 35, 12, 28, 7, 29, 18, 22, 32, 15, 19, 4, 21, 2, 25, 17, 34}},
    {'B', 9, {9, 22, 18, 29, 7, 28, 12, 35, 3, 26, 31, 14, 20, 1, 33, 16, 24, 5, 10}},
    {'C', 23, {23, 8, 30, 11, 36, 13, 27, 6, 34, 17, 10, 5, 24, 16, 33, 1, 20, 14, 31}},
    {'D', 34, {34, 6, 27, 13, 36, 11, 30, 8, 23, 10, 17, 25, 2, 21, 4, 19, 15, 32, 0}},
}};

bool Slice::contains(std::int64_t result) const noexcept
{
    return std::find(nums.begin(), nums.end(), result) != nums.end();
}

}  // namespace deep_harbor

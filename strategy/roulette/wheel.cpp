#include "strategy/roulette/wheel.h"

namespace deep_harbor {
namespace {

constexpr Slice make_slice(char key, const std::array<int, kSliceSize>& nums)
{
    std::uint64_t pockets = 0;
    for (const int pocket : nums) {
        pockets |= std::uint64_t{1} << pocket;
    }
    return {key, nums[0], nums, pockets};
}

}  // namespace

const std::array<Slice, kSliceCount> SLICES{{
    make_slice('A', {0, 26, 3, 35, 12, 28, 7, 29, 18, 22, 32, 15, 19, 4, 21, 2, 25, 17, 34}),
    make_slice('B', {9, 22, 18, 29, 7, 28, 12, 35, 3, 26, 31, 14, 20, 1, 33, 16, 24, 5, 10}),
    make_slice('C', {23, 8, 30, 11, 36, 13, 27, 6, 34, 17, 10, 5, 24, 16, 33, 1, 20, 14, 31}),
    make_slice('D', {34, 6, 27, 13, 36, 11, 30, 8, 23, 10, 17, 25, 2, 21, 4, 19, 15, 32, 0}),
}};

}  // namespace deep_harbor

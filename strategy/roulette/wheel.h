// The single-zero wheel as the strategy sees it: pockets 0 to 36, four overlapping slices of 19
// pockets, the red numbers and the host's indices of the six double streets.
#pragma once

#include <array>
#include <cstdint>

namespace deep_harbor {

constexpr int kHighestPocket = 36;
constexpr int kPocketCount = kHighestPocket + 1;
// A straight-up bet returns this many times its stake, the stake included.
constexpr int kStraightUpReturn = 36;

constexpr int kSliceSize = 19;
constexpr int kSliceCount = 4;

struct Slice {
    char key;                          // "A", "B", "C", "D"
    int center;                        // the pocket at the slice's centre
    std::array<int, kSliceSize> nums;  // the centre and the nine pockets on each side of it
    std::uint64_t pockets;             // bit p set for each pocket p of `nums`

    // Whether result `r` lies in the slice; an unreadable result (-1) lies in none.
    constexpr bool contains(std::int64_t r) const noexcept
    {
        return r >= 0 && r <= kHighestPocket && ((pockets >> r) & 1u) != 0;
    }
};

// In the fixed order "A", "B", "C", "D": the order of every walk and every tie-break.
extern const std::array<Slice, kSliceCount> SLICES;

// The host's indices of the six double streets, in placing order: index d covers 3d-2 .. 3d+3.
constexpr std::array<int, 6> SIX_DS{1, 3, 5, 7, 9, 11};

constexpr std::array<int, 18> kRedNumbers{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};

// Bit p set for each red pocket p.
inline constexpr std::uint64_t kRedPockets = [] {
    std::uint64_t pockets = 0;
    for (const int pocket : kRedNumbers) {
        pockets |= std::uint64_t{1} << pocket;
    }
    return pockets;
}();

// Whether result `r` is red; an unreadable result (-1) and 0 are not.
constexpr bool is_red(std::int64_t r) noexcept
{
    return r >= 0 && r <= kHighestPocket && ((kRedPockets >> r) & 1u) != 0;
}

}  // namespace deep_harbor

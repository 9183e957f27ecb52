// The single-zero wheel as the strategy sees it: four overlapping slices of 19 pockets and the
// host's indices of the six double streets.
#pragma once

#include <array>
#include <cstdint>

namespace deep_harbor {

constexpr int kSliceSize = 19;
constexpr int kSliceCount = 4;

struct Slice {
    char key;                            // "A", "B", "C", "D"
    int center;                          // the pocket at the slice's centre
    std::array<int, kSliceSize> nums;    // the centre and the nine pockets on each side of it

    bool contains(std::int64_t result) const noexcept;
};

// In the fixed order "A", "B", "C", "D": the order of every walk and every tie-break.
extern const std::array<Slice, kSliceCount> SLICES;

// The host's indices of the six double streets, in placing order: index d covers 3d-2 .. 3d+3.
constexpr std::array<int, 6> SIX_DS{1, 3, 5, 7, 9, 11};

}  // namespace deep_harbor

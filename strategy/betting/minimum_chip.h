// The session's minimum chip: the smallest chip value above 0 that the table offers, by which the
// increment raises the unit and which a keep-alive bet stakes; the base unit when the table names none.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace deep_harbor {

inline double minimum_chip(const std::optional<std::vector<double>>& chip_values, double base_unit)
{
    double smallest = std::numeric_limits<double>::infinity();
    if (chip_values) {
        for (const double value : *chip_values) {
            if (value > 0.0) {
                smallest = std::min(smallest, value);
            }
        }
    }
    return std::isinf(smallest) ? base_unit : smallest;
}

}  // namespace deep_harbor

// A distribution of whole numbers (spins, cents) as value -> how many times it came, read in
// increasing order of value. A backtest adds one value per session to each of its points' counts,
// from millions of sessions: a value added is appended, and the values are sorted into the counts
// when they are read or when enough of them wait, which keeps the memory to the distinct values and
// a few thousand more. (A tree of counts would take a node to find, out of cache, for every value.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace deep_harbor {

class ValueCounts {
public:
    using Entry = std::pair<std::int64_t, std::uint64_t>;  // a value and how many times it came

    ValueCounts() = default;
    // The entries, in any order; a value may come in several of them.
    ValueCounts(std::initializer_list<Entry> entries) : waiting_(entries) { count_waiting(); }

    void add(std::int64_t value)
    {
        waiting_.emplace_back(value, 1);
        if (waiting_.size() == kMostWaiting) {
            count_waiting();
        }
    }

    // Every value that came, once each, with how many times, lowest first.
    const std::vector<Entry>& entries() const
    {
        count_waiting();
        return counted_;
    }
    std::vector<Entry>::const_iterator begin() const { return entries().begin(); }
    std::vector<Entry>::const_iterator end() const { return entries().end(); }
    std::size_t size() const { return entries().size(); }
    bool empty() const { return waiting_.empty() && counted_.empty(); }

    friend bool operator==(const ValueCounts& a, const ValueCounts& b) { return a.entries() == b.entries(); }
    friend bool operator!=(const ValueCounts& a, const ValueCounts& b) { return !(a == b); }

private:
    static constexpr std::size_t kMostWaiting = 4096;

    // Sorts the waiting entries, merges them with the counted ones, and sums the counts of each value.
    void count_waiting() const
    {
        if (waiting_.empty()) {
            return;
        }
        std::sort(waiting_.begin(), waiting_.end());
        std::vector<Entry> merged;
        merged.reserve(counted_.size() + waiting_.size());
        std::merge(counted_.begin(), counted_.end(), waiting_.begin(), waiting_.end(), std::back_inserter(merged));
        counted_.clear();
        for (const Entry& entry : merged) {
            if (!counted_.empty() && counted_.back().first == entry.first) {
                counted_.back().second += entry.second;
            } else {
                counted_.push_back(entry);
            }
        }
        waiting_.clear();
    }

    // Counted on reading: a const reader sees every value added, as it would in a tree of counts.
    mutable std::vector<Entry> waiting_;  // each with its count, 1 for a value added
    mutable std::vector<Entry> counted_;
};

}  // namespace deep_harbor

// Random spins of a single-zero wheel for the estimators: xoshiro256++ seeded through
// splitmix64, bounded to the 37 pockets without bias. Every run of an estimate gets a stream
// of its own from (seed, run index).
#pragma once

#include <cstdint>

namespace deep_harbor {

// splitmix64: turns any 64-bit seed, 0 included, into well-mixed words to seed a larger state.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) noexcept : state_(seed) {}

    std::uint64_t next() noexcept
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

class Xoshiro256PlusPlus {
public:
    Xoshiro256PlusPlus(std::uint64_t s0, std::uint64_t s1, std::uint64_t s2, std::uint64_t s3) noexcept
        : s_{s0, s1, s2, s3}
    {
    }

    std::uint64_t next() noexcept
    {
        const std::uint64_t result = rotl(s_[0] + s_[3], 23) + s_[0];
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

    std::uint64_t s_[4];
};

// A whole number in [0, range) from uniform 32-bit draws: multiply and keep the high half,
// rejecting the few draws whose low half would favour some results (Lemire's method). Plain
// 64-bit arithmetic, so it builds the same everywhere.
template <class Draw32>
std::uint32_t bounded(Draw32&& draw, std::uint32_t range) noexcept
{
    std::uint64_t product = std::uint64_t{draw()} * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        const std::uint32_t rejected_below = (0u - range) % range;  // 2^32 mod range
        while (low < rejected_below) {
            product = std::uint64_t{draw()} * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

// The engine of the stream (seed, stream index): every run of an estimate draws from a stream of
// its own, so an estimate's result never depends on which thread played which run.
inline Xoshiro256PlusPlus seeded_engine(std::uint64_t seed, std::uint64_t stream) noexcept
{
    SplitMix64 words(seed ^ SplitMix64(stream).next());
    const std::uint64_t s0 = words.next();
    const std::uint64_t s1 = words.next();
    const std::uint64_t s2 = words.next();
    const std::uint64_t s3 = words.next();
    return Xoshiro256PlusPlus(s0, s1, s2, s3);
}

// A uniform 32-bit draw: the high half of xoshiro256++'s output, its strongest.
inline std::uint32_t draw32(Xoshiro256PlusPlus& engine) noexcept
{
    return static_cast<std::uint32_t>(engine.next() >> 32);
}

// The spins of one simulated run: pockets 0 to 36, each with probability 1/37.
class SpinGenerator {
public:
    static constexpr std::uint32_t kPockets = 37;

    SpinGenerator(std::uint64_t seed, std::uint64_t run_index) noexcept : engine_(seeded_engine(seed, run_index)) {}

    int operator()() noexcept
    {
        return static_cast<int>(bounded([this] { return draw32(engine_); }, kPockets));
    }

private:
    Xoshiro256PlusPlus engine_;
};

}  // namespace deep_harbor

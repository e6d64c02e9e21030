#pragma once
#include <cstdint>
#include <random>

namespace stage {

// The run's seeded random source, so that a seeded run is deterministic.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // An integer drawn uniformly from [lo, hi); lo when the range is empty.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
    }
    // A float drawn uniformly from [lo, hi].
    float range(float lo, float hi) {
        if (hi <= lo) return lo;
        return lo + (hi - lo) * static_cast<float>(gen_() >> 11) * (1.0f / 9007199254740992.0f);
    }
    float value() { return range(0.f, 1.f); }

private:
    std::mt19937_64 gen_;
};

} // namespace stage

#pragma once
#include <cstdint>
#include <random>

namespace gold {

// The one shared generator; seeded from the command line for repeatable runs.
class Random {
public:
    void seed(std::uint64_t s) { engine_.seed(s); }
    // Uniform in [min, max).
    float range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(engine_); }
    // Uniform integer in [min, max).
    int range(int min, int max) { return max <= min ? min : std::uniform_int_distribution<int>(min, max - 1)(engine_); }
    float value() { return range(0.0f, 1.0f); }
    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_{20261223};
};

Random& rng();

}  // namespace gold

#pragma once
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>

namespace gold {

// The one shared generator; seeded from the command line for repeatable runs.
//
// The raw draws come from the 64-bit Mersenne Twister, whose output the C++ standard fixes.
// The standard library's distributions are not fixed (each library maps draws its own way), so
// ranges are mapped here, and a seed gives the same numbers in every build:
//   float in [min, max): u = (draw >> 40) / 2^24, then min + (max - min) * u in double, rounded
//     to float; a result rounded up to max becomes the largest float below max.
//   int in [min, max):   min + (((draw >> 32) * (max - min)) >> 32), in unsigned 64-bit.
// Each range takes exactly one draw.
class Random {
public:
    void seed(std::uint64_t s) { engine_.seed(s); }
    std::uint64_t next() { return engine_(); }

    // Uniform in [min, max); min when the range is empty.
    float range(float min, float max) {
        const double u = static_cast<double>(next() >> 40) * (1.0 / 16777216.0);
        const float r = static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * u);
        if (!(max > min)) return min;
        return r < max ? r : std::nextafter(max, min);
    }
    // Uniform integer in [min, max); min when the range is empty.
    int range(int min, int max) {
        const std::uint64_t high = next() >> 32;
        if (max <= min) return min;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>((high * span) >> 32));
    }
    float value() { return range(0.0f, 1.0f); }

    // Fisher-Yates over [first, last), one int range per swap.
    template <typename It>
    void shuffle(It first, It last) {
        for (auto n = last - first; n > 1; --n) std::swap(first[n - 1], first[range(0, static_cast<int>(n))]);
    }

private:
    std::mt19937_64 engine_{20261223};
};

Random& rng();

}  // namespace gold

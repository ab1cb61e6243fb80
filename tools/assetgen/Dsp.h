#pragma once
// Sound building blocks. Everything here uses plain IEEE arithmetic only (no libm calls other
// than sqrt), so the same source gives the same samples on every machine and build type.
#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

double dsin(double x);
double dcos(double x);
double dexp(double x);
double dtan(double x);
// Soft limiter: odd rational curve, about x near 0, never beyond +-1.
double soft(double x);
// Frequency of a MIDI note number (69 = A 440 Hz).
double noteHz(double midi);

// Small deterministic generator (xorshift64*), seeded per sound.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed * 2685821657736338717ull + 1) {}
    std::uint64_t next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return s_ * 2685821657736338717ull;
    }
    // Uniform in [0, 1).
    double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double bi() { return uni() * 2 - 1; }
    double range(double a, double b) { return a + (b - a) * uni(); }

private:
    std::uint64_t s_;
};

// Two-pole state-variable filter (trapezoidal form): low, band and high outputs at once.
class Svf {
public:
    Svf(double cutoffHz, double q) { set(cutoffHz, q); }
    void set(double cutoffHz, double q);
    void run(double x);
    double low = 0, band = 0, high = 0;

private:
    double g_ = 0, k_ = 0, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// One-pole low pass, for smoothing and soft tone.
class OnePole {
public:
    explicit OnePole(double cutoffHz) { set(cutoffHz); }
    void set(double cutoffHz);
    double run(double x) { return y_ += a_ * (x - y_); }

private:
    double a_ = 0, y_ = 0;
};

// Attack then exponential decay to silence; `decay` is the time to fall by 60 dB.
double envPerc(double t, double attack, double decay);
// Attack, hold at 1, release linearly to 0 over `release`.
double envAhr(double t, double attack, double hold, double release);

// A mono buffer of samples in [-1, 1] at kRate.
struct Buffer {
    std::vector<double> s;
    explicit Buffer(double seconds) : s(static_cast<std::size_t>(seconds * kRate + 0.5), 0.0) {}
    std::size_t size() const { return s.size(); }
    void add(std::size_t i, double v) {
        if (i < s.size()) s[i] += v;
    }
    // Scales so the loudest sample reaches `peak`.
    void normalize(double peak);
    // Short fades at both ends so nothing clicks.
    void fadeEnds(double inSeconds, double outSeconds);
};

}  // namespace assetgen

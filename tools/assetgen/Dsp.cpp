/*
 * Builds sine, exponential and the sound tools that rest on them from basic arithmetic. Tangent,
 * by way of dsin, sets the state-variable filter, while dexp serves note pitch, the one-pole
 * filter and the percussive envelope. Filters carry state from one sample to the next, so samples
 * must be fed in order.
 */
#include "tools/assetgen/Dsp.h"

#include <cmath>

namespace assetgen {

namespace {
// Taylor series on [-pi/4, pi/4]; enough terms for 16-bit output many times over.
double sinCore(double x) {
    double x2 = x * x;
    // Each divisor turns one series term into the next: 6 is 2*3, 20 is 4*5, up to 110 for 10*11.
    return x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72 * (1 - x2 / 110)))));
}
double cosCore(double x) {
    double x2 = x * x;
    return 1 - x2 / 2 * (1 - x2 / 12 * (1 - x2 / 30 * (1 - x2 / 56 * (1 - x2 / 90))));
}
}  // namespace

double dsin(double x) {
    // Reduce to a quarter turn by plain arithmetic.
    double turns = x / (kPi / 2);
    // The cast truncates toward zero, so the half is added or subtracted to round to nearest. For
    // x = 2, q is 1 and r about 0.429, and cosCore gives 0.909.
    long long q = static_cast<long long>(turns >= 0 ? turns + 0.5 : turns - 0.5);
    double r = x - static_cast<double>(q) * (kPi / 2);
    // The remainder of a negative q is negative; adding 4 maps -1 to case 3.
    switch (((q % 4) + 4) % 4) {
    case 0: return sinCore(r);
    case 1: return cosCore(r);
    case 2: return -sinCore(r);
    default: return -cosCore(r);
    }
}

double dcos(double x) { return dsin(x + kPi / 2); }
double dtan(double x) { return dsin(x) / dcos(x); }

double dexp(double x) {
    if (x < -700) return 0;
    // e^x = 2^k * e^r with |r| <= ln2/2.
    constexpr double ln2 = 0.69314718055994530942;
    // For x = 1, k is 1 and r about 0.307; the series sums to 1.359, which ldexp doubles to 2.718.
    long long k = static_cast<long long>(x / ln2 + (x >= 0 ? 0.5 : -0.5));
    double r = x - static_cast<double>(k) * ln2;
    double term = 1, sum = 1;
    for (int n = 1; n < 18; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double soft(double x) {
    double ax = x < 0 ? -x : x;
    // The curve reaches 3 * 36 / 108 = 1 at ax = 3, so it meets the constant without a jump.
    double y = ax < 3 ? ax * (27 + ax * ax) / (27 + 9 * ax * ax) : 1.0;
    return x < 0 ? -y : y;
}

double noteHz(double midi) {
    // 2^((m-69)/12) through exp keeps it in our own arithmetic.
    return 440.0 * dexp((midi - 69) / 12.0 * 0.69314718055994530942);
}

void Svf::set(double cutoffHz, double q) {
    // Tangent grows without bound toward half the sample rate; the cap stops at 9922.5 Hz.
    if (cutoffHz > kRate * 0.45) cutoffHz = kRate * 0.45;
    if (cutoffHz < 10) cutoffHz = 10;
    g_ = dtan(kPi * cutoffHz / kRate);
    k_ = 1 / q;
    a1_ = 1 / (1 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

void Svf::run(double x) {
    double v3 = x - ic2_;
    double v1 = a1_ * ic1_ + a2_ * v3;
    double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // Both states update only after v1 and v2 have used the old values.
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    low = v2;
    band = v1;
    high = x - k_ * v1 - v2;
}

void OnePole::set(double cutoffHz) { a_ = 1 - dexp(-kTwoPi * cutoffHz / kRate); }

double envPerc(double t, double attack, double decay) {
    if (t < 0) return 0;
    // With a zero attack this branch is never taken, so nothing divides by zero.
    if (t < attack) return t / attack;
    // -60 dB after `decay` seconds.
    return dexp(-6.907755278982137 * (t - attack) / decay);
}

double envAhr(double t, double attack, double hold, double release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    t -= attack;
    if (t < hold) return 1;
    t -= hold;
    return t < release ? 1 - t / release : 0;
}

void Buffer::normalize(double peak) {
    double m = 0;
    for (double v : s) m = v > m ? v : (-v > m ? -v : m);
    // An empty or silent buffer has no peak to divide by.
    if (m <= 0) return;
    for (double& v : s) v *= peak / m;
}

void Buffer::fadeEnds(double inSeconds, double outSeconds) {
    std::size_t fi = static_cast<std::size_t>(inSeconds * kRate), fo = static_cast<std::size_t>(outSeconds * kRate);
    // A zero-length fade skips its loop and thus the division; a fade longer than the buffer stops
    // at its end.
    for (std::size_t i = 0; i < fi && i < s.size(); ++i) s[i] *= static_cast<double>(i) / fi;
    for (std::size_t i = 0; i < fo && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fo;
}

}  // namespace assetgen

/*
 * Renders oscillator notes, filtered noise, ringing modes and plucked strings into a caller's
 * Buffer, and offers two passes over samples already there. The generators turn seconds into
 * sample positions, start with fresh oscillator and filter state on each call and hand every
 * sample to Buffer::add. removeDc and addEcho rewrite the buffer in place, so they affect just
 * what was added before them. Noise and plucks draw from the caller's Rng, so reordering those
 * calls changes the sound.
 */
#include "tools/assetgen/Synth.h"

#include <vector>

namespace assetgen {

namespace {
// Smooths a jump over one sample on either side of the phase wrap; t is the phase in 0..1 and dt
// its step per sample. At t = 0 it returns -1, which lifts the saw from -1 to 0, the middle of its
// jump.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
std::size_t at(double seconds) { return static_cast<std::size_t>(seconds * kRate + 0.5); }
}  // namespace

double Osc::next(double hz) {
    const double dt = hz / kRate;
    double v = 0;
    switch (wave_) {
    case Wave::Sine: v = dsin(kTwoPi * phase_); break;
    case Wave::Saw: v = 2 * phase_ - 1 - polyBlep(phase_, dt); break;
    case Wave::Square:
    case Wave::Triangle: {
        // A triangle integrates an even square: any other width would drift off zero.
        const double pw = wave_ == Wave::Triangle ? 0.5 : pw_;
        // p2 wraps to 0 where the phase reaches pw, which puts the falling edge's correction
        // there: with pw 0.25, phase 0.25 gives p2 = 0.
        double p2 = phase_ + 1 - pw;
        if (p2 >= 1) p2 -= 1;
        v = (phase_ < pw ? 1.0 : -1.0) + polyBlep(phase_, dt) - polyBlep(p2, dt);
        // Half a cycle lasts 0.5 / dt samples and each adds 4 * dt, so the swing is about 2 at any
        // pitch.
        if (wave_ == Wave::Triangle) {
            // Leaky integration of the square gives a band-limited triangle.
            tri_ = dt * 4 * v + (1 - dt * 0.5) * tri_;
            v = tri_;
        }
        break;
    }
    }
    phase_ += dt;
    if (phase_ >= 1) phase_ -= 1;
    return v;
}

void addTone(Buffer& b, double start, double length, const ToneParams& t) {
    Osc osc(t.wave, t.pulseWidth);
    OnePole lp(t.lowpassHz > 0 ? t.lowpassHz : 10000);
    const std::size_t s0 = at(start), n = at(length);
    const double ratio = t.hzTo / t.hzFrom;
    // Per-sample glide factor ratio^(1/n) through our own exp and a log series.
    double lnRatio = 0;
    {
        // ln(r) = 2 atanh((r-1)/(r+1))
        double y = (ratio - 1) / (ratio + 1), y2 = y * y, term = y;
        // For an octave up y is 1/3, and two terms already give 0.691 against 0.693. Both pitches
        // must be above zero.
        for (int k = 1; k < 60; k += 2) {
            lnRatio += term / k;
            term *= y2;
        }
        lnRatio *= 2;
    }
    const double step = n > 0 ? dexp(lnRatio / static_cast<double>(n)) : 1;
    double hz = t.hzFrom;
    for (std::size_t i = 0; i < n; ++i) {
        const double tt = static_cast<double>(i) / kRate;
        double f = hz;
        // Bends f and leaves hz alone, so vibrato does not build up in the glide. 0.0578 is about
        // ln(2) / 12, a semitone for small bends: depth 0.2 swings the pitch by about 1.2 percent.
        if (t.vibratoDepth > 0) f *= 1 + 0.0578 * t.vibratoDepth * dsin(kTwoPi * t.vibratoHz * tt);
        double env = t.hold > 0 ? envAhr(tt, t.attack, t.hold, t.release) : envPerc(tt, t.attack, t.decay);
        // Every note ends on a short fade so none clicks at its end.
        const double left = static_cast<double>(n - i) / kRate;
        if (left < 0.004) env *= left / 0.004;
        double v = osc.next(f);
        if (t.lowpassHz > 0) v = lp.run(v);
        b.add(s0 + i, v * env * t.gain);
        hz *= step;
    }
}

void addNoise(Buffer& b, Rng& rng, double start, double length, const NoiseParams& ns) {
    Svf f(ns.bandHz, ns.q);
    const std::size_t s0 = at(start), n = at(length);
    const double endHz = ns.bandHzEnd > 0 ? ns.bandHzEnd : ns.bandHz;
    for (std::size_t i = 0; i < n; ++i) {
        const double tt = static_cast<double>(i) / kRate;
        // The sweep is linear in Hz, unlike the tone glide, and retunes the filter every 16
        // samples: 900 to 350 passes 625 halfway.
        if (endHz != ns.bandHz && (i & 15) == 0)
            f.set(ns.bandHz + (endHz - ns.bandHz) * static_cast<double>(i) / static_cast<double>(n), ns.q);
        f.run(rng.bi());
        double v = ns.mode == NoiseParams::Band ? f.band : ns.mode == NoiseParams::Low ? f.low : f.high;
        double env = envPerc(tt, ns.attack, ns.decay);
        const double left = static_cast<double>(n - i) / kRate;
        if (left < 0.004) env *= left / 0.004;
        b.add(s0 + i, v * env * ns.gain);
    }
}

void addModes(Buffer& b, double start, double length, const double* hz, const double* decays,
              const double* gains, int count) {
    const std::size_t s0 = at(start), n = at(length);
    for (int m = 0; m < count; ++m) {
        // A decaying complex rotation per mode: cheap and exact enough.
        const double w = kTwoPi * hz[m] / kRate;
        const double c = dcos(w), s = dsin(w);
        // The constant is ln(1000), so a mode falls to a thousandth of its gain after decays[m]
        // seconds, which must be above zero.
        const double damp = dexp(-6.907755278982137 / (decays[m] * kRate));
        double re = 0, im = gains[m];
        for (std::size_t i = 0; i < n; ++i) {
            double nr = (re * c - im * s) * damp;
            double ni = (re * s + im * c) * damp;
            re = nr;
            im = ni;
            const double left = static_cast<double>(n - i) / kRate;
            b.add(s0 + i, re * (left < 0.004 ? left / 0.004 : 1));
        }
    }
}

void addPluck(Buffer& b, Rng& rng, double start, double hz, double length, double gain, double brightness) {
    const std::size_t period = static_cast<std::size_t>(kRate / hz);
    if (period < 2) return;
    std::vector<double> line(period);
    OnePole seed(2000 + 6000 * brightness);
    for (auto& v : line) v = seed.run(rng.bi());
    const std::size_t s0 = at(start), n = at(length);
    std::size_t p = 0;
    double prev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double cur = line[p];
        // Averaging neighbours wears down the high partials first. Brightness 0 to 1 gives a loop
        // factor of 0.994 to 0.999; above 1.2 it would pass 1 and the string could grow.
        double avg = 0.5 * (cur + prev) * (0.994 + 0.005 * brightness);
        prev = cur;
        line[p] = avg;
        p = (p + 1) % period;
        const double left = static_cast<double>(n - i) / kRate;
        b.add(s0 + i, cur * gain * (left < 0.01 ? left / 0.01 : 1));
    }
}

void removeDc(Buffer& b) {
    // One-pole high pass near 15 Hz.
    const double r = 1 - kTwoPi * 15.0 / kRate;
    double x1 = 0, y1 = 0;
    for (double& v : b.s) {
        // A steady level cancels against the previous input, and what remains shrinks by r each
        // sample.
        double y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = y;
    }
}

void addEcho(Buffer& b, double delaySeconds, double feedback, double mix, double toneHz) {
    const std::size_t d = at(delaySeconds);
    if (d == 0 || d >= b.size()) return;
    std::vector<double> wet(b.size(), 0.0);
    OnePole tone(toneHz);
    // Filtering inside the loop dulls each repeat further. The wet line is finished before mixing,
    // so the dry samples it reads are still unchanged.
    for (std::size_t i = d; i < b.size(); ++i) wet[i] = tone.run(b.s[i - d] + wet[i - d] * feedback);
    for (std::size_t i = 0; i < b.size(); ++i) b.s[i] += wet[i] * mix;
}

}  // namespace assetgen

#pragma once
// Oscillators and small instruments shared by the effects and the music.
#include "tools/assetgen/Dsp.h"

namespace assetgen {

enum class Wave { Sine, Triangle, Square, Saw };

// Phase-accumulating oscillator with band-limited edges for square and saw.
class Osc {
public:
    explicit Osc(Wave w, double pulseWidth = 0.5) : wave_(w), pw_(pulseWidth) {}
    double next(double hz);
    void setPhase(double p) { phase_ = p; }

private:
    Wave wave_;
    double pw_;
    double phase_ = 0;
    double tri_ = 0;
};

// A note of one oscillator with a pitch glide and a percussive or held envelope.
struct ToneParams {
    Wave wave = Wave::Sine;
    double hzFrom = 440, hzTo = 440;  // exponential glide over the note
    double attack = 0.005, decay = 0.3;  // percussive unless hold > 0
    double hold = 0, release = 0.05;
    double gain = 0.5;
    double vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
    double pulseWidth = 0.5;
    double lowpassHz = 0;                    // 0: none
};
void addTone(Buffer& b, double start, double length, const ToneParams& t);

// Filtered noise burst.
struct NoiseParams {
    double attack = 0.002, decay = 0.1;
    double bandHz = 1000, bandHzEnd = 0, q = 1;  // band pass; bandHzEnd 0 keeps it fixed
    double gain = 0.5;
    enum Mode { Band, Low, High } mode = Band;
};
void addNoise(Buffer& b, Rng& rng, double start, double length, const NoiseParams& n);

// A struck resonator bank: inharmonic ringing for metal and stone.
void addModes(Buffer& b, double start, double length, const double* hz, const double* decays,
              const double* gains, int count);

// Plucked string (Karplus-Strong) for the music.
void addPluck(Buffer& b, Rng& rng, double start, double hz, double length, double gain, double brightness);

// Takes out any offset from zero (a slow high pass).
void removeDc(Buffer& b);

// Feedback delay mixed in place, for space without a reverb.
void addEcho(Buffer& b, double delaySeconds, double feedback, double mix, double toneHz);

}  // namespace assetgen

// The game's sound effects, each a short recipe over the synth blocks, and the clip table.
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/Music.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Synth.h"

namespace assetgen {

namespace {

Buffer coin() {
    Buffer b(0.42);
    // Two quick bright notes, the second held: the classic pick-up.
    addTone(b, 0.0, 0.07, {.wave = Wave::Square, .hzFrom = noteHz(83), .hzTo = noteHz(83), .decay = 0.5, .gain = 0.30, .pulseWidth = 0.25});
    addTone(b, 0.065, 0.35, {.wave = Wave::Square, .hzFrom = noteHz(88), .hzTo = noteHz(88), .decay = 0.32, .gain = 0.30, .pulseWidth = 0.25});
    addTone(b, 0.065, 0.35, {.wave = Wave::Sine, .hzFrom = noteHz(100), .hzTo = noteHz(100), .decay = 0.2, .gain = 0.12});
    return b;
}

Buffer extraLife() {
    Buffer b(0.95);
    const double notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        double at = 0.075 * i;
        double len = i == 4 ? 0.6 : 0.14;
        addTone(b, at, len, {.wave = Wave::Triangle, .hzFrom = noteHz(notes[i]), .hzTo = noteHz(notes[i]), .decay = len, .gain = 0.45, .vibratoHz = 6, .vibratoDepth = i == 4 ? 0.15 : 0});
        addTone(b, at, len, {.wave = Wave::Square, .hzFrom = noteHz(notes[i] + 12), .hzTo = noteHz(notes[i] + 12), .decay = len * 0.6, .gain = 0.08, .pulseWidth = 0.125});
    }
    return b;
}

Buffer barrelBurst() {
    Buffer b(0.6);
    Rng rng(11);
    // Low thump of the staves, a wide crack, then splinters.
    addTone(b, 0, 0.3, {.wave = Wave::Sine, .hzFrom = 140, .hzTo = 45, .attack = 0.002, .decay = 0.25, .gain = 0.9});
    addNoise(b, rng, 0, 0.35, {.attack = 0.001, .decay = 0.22, .bandHz = 900, .bandHzEnd = 350, .q = 1.2, .gain = 1.2});
    for (int i = 0; i < 9; ++i) {
        double at = 0.02 + rng.uni() * 0.35;
        addNoise(b, rng, at, 0.06, {.attack = 0.0005, .decay = 0.03, .bandHz = rng.range(1500, 3500), .q = 4, .gain = 0.5});
    }
    const double hz[] = {210, 330, 470}, dec[] = {0.12, 0.09, 0.07}, g[] = {0.25, 0.15, 0.1};
    addModes(b, 0, 0.3, hz, dec, g, 3);
    return b;
}

Buffer barrelCoins() {
    Buffer b(1.0);
    Rng rng(12);
    // Coins spilling out: many small pings, denser at first.
    for (int i = 0; i < 14; ++i) {
        double at = 0.6 * rng.uni() * rng.uni();
        double n = 84 + (rng.next() % 8);
        addTone(b, at, 0.3, {.wave = Wave::Sine, .hzFrom = noteHz(n), .hzTo = noteHz(n), .attack = 0.001, .decay = 0.18, .gain = 0.22});
        addTone(b, at, 0.2, {.wave = Wave::Sine, .hzFrom = noteHz(n) * 2.76, .hzTo = noteHz(n) * 2.76, .attack = 0.001, .decay = 0.08, .gain = 0.08});
    }
    addTone(b, 0.55, 0.4, {.wave = Wave::Square, .hzFrom = noteHz(91), .hzTo = noteHz(91), .decay = 0.35, .gain = 0.14, .pulseWidth = 0.25});
    return b;
}

Buffer lifeLost() {
    Buffer b(1.1);
    // Three falling notes, the last one sagging.
    const double notes[] = {67, 64, 60};
    for (int i = 0; i < 3; ++i) {
        double at = 0.18 * i, len = i == 2 ? 0.55 : 0.17;
        double to = i == 2 ? noteHz(55) : noteHz(notes[i]);
        addTone(b, at, len, {.wave = Wave::Square, .hzFrom = noteHz(notes[i]), .hzTo = to, .attack = 0.01, .hold = len - 0.06, .release = 0.05, .gain = 0.22, .vibratoHz = 7, .vibratoDepth = 0.2, .pulseWidth = 0.35, .lowpassHz = 2500});
    }
    return b;
}

Buffer coinsLost() {
    Buffer b(0.8);
    // Coins scatter downward, then a soft low bump.
    for (int i = 0; i < 6; ++i) {
        double n = 91 - 3 * i;
        addTone(b, 0.05 * i, 0.15, {.wave = Wave::Square, .hzFrom = noteHz(n), .hzTo = noteHz(n - 2), .decay = 0.12, .gain = 0.16, .pulseWidth = 0.25});
    }
    addTone(b, 0.32, 0.45, {.wave = Wave::Triangle, .hzFrom = noteHz(52), .hzTo = noteHz(45), .attack = 0.01, .decay = 0.4, .gain = 0.6});
    return b;
}

Buffer gameOver() {
    Buffer b(2.3);
    // A slow minor fall with a held last chord.
    const double notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        double at = 0.32 * i, len = i == 3 ? 1.3 : 0.3;
        addTone(b, at, len, {.wave = Wave::Square, .hzFrom = noteHz(notes[i]), .hzTo = noteHz(notes[i]), .attack = 0.01, .hold = len - 0.1, .release = 0.09, .gain = 0.18, .vibratoHz = i == 3 ? 5.0 : 0.0, .vibratoDepth = 0.25, .pulseWidth = 0.4, .lowpassHz = 2200});
        addTone(b, at, len, {.wave = Wave::Triangle, .hzFrom = noteHz(notes[i] - 24), .hzTo = noteHz(notes[i] - 24), .attack = 0.01, .hold = len - 0.1, .release = 0.09, .gain = 0.4});
    }
    addTone(b, 0.96, 1.3, {.wave = Wave::Triangle, .hzFrom = noteHz(60), .hzTo = noteHz(60), .attack = 0.02, .hold = 1.1, .release = 0.18, .gain = 0.25});
    addEcho(b, 0.19, 0.3, 0.3, 2500);
    return b;
}

Buffer finish() {
    Buffer b(2.0);
    // A short fanfare ending on a bright major chord.
    struct N { double at, len, note; };
    const N ns[] = {{0, 0.12, 72}, {0.13, 0.12, 72}, {0.26, 0.12, 72}, {0.39, 0.4, 76}, {0.8, 0.12, 74}, {0.93, 0.9, 79}};
    for (auto& n : ns) {
        addTone(b, n.at, n.len, {.wave = Wave::Saw, .hzFrom = noteHz(n.note), .hzTo = noteHz(n.note), .attack = 0.01, .hold = n.len - 0.05, .release = 0.04, .gain = 0.16, .vibratoHz = 5.5, .vibratoDepth = n.len > 0.5 ? 0.12 : 0, .lowpassHz = 3000});
        addTone(b, n.at, n.len, {.wave = Wave::Square, .hzFrom = noteHz(n.note - 12), .hzTo = noteHz(n.note - 12), .attack = 0.01, .hold = n.len - 0.05, .release = 0.04, .gain = 0.1, .lowpassHz = 1800});
    }
    for (double chord : {67.0, 71.0, 74.0})
        addTone(b, 0.93, 0.9, {.wave = Wave::Triangle, .hzFrom = noteHz(chord), .hzTo = noteHz(chord), .attack = 0.03, .hold = 0.7, .release = 0.17, .gain = 0.16});
    addEcho(b, 0.15, 0.25, 0.25, 3000);
    return b;
}

Buffer bottle() {
    Buffer b(0.9);
    Rng rng(13);
    // A rising glass glide with sparkles.
    addTone(b, 0, 0.55, {.wave = Wave::Sine, .hzFrom = noteHz(72), .hzTo = noteHz(96), .attack = 0.01, .decay = 0.6, .gain = 0.35, .vibratoHz = 11, .vibratoDepth = 0.3});
    for (int i = 0; i < 10; ++i) {
        double at = 0.08 + 0.06 * i + 0.02 * rng.uni();
        double n = 96 + (rng.next() % 10);
        addTone(b, at, 0.2, {.wave = Wave::Sine, .hzFrom = noteHz(n), .hzTo = noteHz(n), .attack = 0.001, .decay = 0.15, .gain = 0.12});
    }
    addEcho(b, 0.09, 0.35, 0.3, 5000);
    return b;
}

Buffer reward() {
    Buffer b(1.3);
    // Cash in: a bell run up and a held sparkle chord.
    const double run[] = {76, 79, 83, 88, 91};
    for (int i = 0; i < 5; ++i)
        addTone(b, 0.06 * i, 0.25, {.wave = Wave::Square, .hzFrom = noteHz(run[i]), .hzTo = noteHz(run[i]), .decay = 0.22, .gain = 0.16, .pulseWidth = 0.25});
    for (double n : {88.0, 92.0, 95.0})
        addTone(b, 0.32, 0.9, {.wave = Wave::Sine, .hzFrom = noteHz(n), .hzTo = noteHz(n), .attack = 0.005, .decay = 0.85, .gain = 0.18, .vibratoHz = 6, .vibratoDepth = 0.08});
    const double hz[] = {2637, 3520, 5274}, dec[] = {0.5, 0.35, 0.25}, g[] = {0.06, 0.04, 0.03};
    addModes(b, 0.32, 0.9, hz, dec, g, 3);
    return b;
}

Buffer clack() {
    Buffer b(0.2);
    Rng rng(14);
    // Two hard balls: a bright click and short stone-like ringing.
    addNoise(b, rng, 0, 0.03, {.attack = 0.0003, .decay = 0.012, .bandHz = 3200, .q = 0.8, .gain = 1.0});
    const double hz[] = {1180, 2210, 3390, 4620}, dec[] = {0.09, 0.06, 0.04, 0.03}, g[] = {0.35, 0.25, 0.16, 0.1};
    addModes(b, 0, 0.2, hz, dec, g, 4);
    return b;
}

Buffer click() {
    Buffer b(0.08);
    Rng rng(15);
    addTone(b, 0, 0.06, {.wave = Wave::Sine, .hzFrom = 1800, .hzTo = 900, .attack = 0.0005, .decay = 0.04, .gain = 0.6});
    addNoise(b, rng, 0, 0.02, {.attack = 0.0002, .decay = 0.008, .bandHz = 4000, .q = 1, .gain = 0.5});
    return b;
}

Buffer door() {
    Buffer b(1.1);
    Rng rng(16);
    // A creak (a rough tone whose pitch wanders) and the thud of the leaf.
    Svf body(700, 3);
    double hz = 180;
    Osc saw(Wave::Saw);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.7 * kRate); ++i) {
        double t = static_cast<double>(i) / kRate;
        hz = 160 + 90 * dsin(kTwoPi * 1.3 * t) + 40 * dsin(kTwoPi * 3.1 * t);
        // Stick-slip: the tone comes in short grabs.
        double grab = 0.5 + 0.5 * dsin(kTwoPi * 23 * t);
        body.run(saw.next(hz) * grab * grab);
        b.add(i, body.band * 0.5 * envAhr(t, 0.05, 0.5, 0.15));
    }
    addTone(b, 0.72, 0.35, {.wave = Wave::Sine, .hzFrom = 110, .hzTo = 55, .attack = 0.002, .decay = 0.3, .gain = 0.9});
    addNoise(b, rng, 0.72, 0.2, {.attack = 0.001, .decay = 0.1, .bandHz = 500, .q = 0.8, .gain = 0.7, .mode = NoiseParams::Low});
    return b;
}

Buffer hit() {
    Buffer b(0.3);
    Rng rng(17);
    addTone(b, 0, 0.25, {.wave = Wave::Sine, .hzFrom = 220, .hzTo = 60, .attack = 0.001, .decay = 0.2, .gain = 1.0});
    addNoise(b, rng, 0, 0.12, {.attack = 0.0005, .decay = 0.06, .bandHz = 1400, .q = 0.7, .gain = 0.9});
    return b;
}

Buffer water() {
    Buffer b(1.0);
    Rng rng(18);
    // The splash falls in pitch as the spray settles; then a few bubbles rise.
    addNoise(b, rng, 0, 0.6, {.attack = 0.01, .decay = 0.5, .bandHz = 2500, .bandHzEnd = 600, .q = 0.9, .gain = 1.0});
    addTone(b, 0, 0.2, {.wave = Wave::Sine, .hzFrom = 160, .hzTo = 70, .attack = 0.003, .decay = 0.18, .gain = 0.5});
    for (int i = 0; i < 7; ++i) {
        double at = 0.25 + 0.6 * rng.uni();
        double f = rng.range(500, 1300);
        addTone(b, at, 0.06, {.wave = Wave::Sine, .hzFrom = f, .hzTo = f * 1.8, .attack = 0.002, .decay = 0.05, .gain = 0.18});
    }
    return b;
}

// Footsteps: a heel strike and the ground's own colour; `v` picks the variation.
Buffer stepWood(int v) {
    Buffer b(0.22);
    Rng rng(100 + v);
    double pitch = 1 + 0.06 * (v - 1.5);
    addNoise(b, rng, 0, 0.1, {.attack = 0.001, .decay = 0.05, .bandHz = 700 * pitch, .q = 1.5, .gain = 0.9});
    const double hz[] = {170 * pitch, 390 * pitch, 610 * pitch}, dec[] = {0.12, 0.07, 0.05}, g[] = {0.4, 0.2, 0.1};
    addModes(b, 0.002, 0.2, hz, dec, g, 3);
    return b;
}

Buffer stepMetal(int v) {
    Buffer b(0.4);
    Rng rng(200 + v);
    double pitch = 1 + 0.05 * (v - 1.5);
    addNoise(b, rng, 0, 0.05, {.attack = 0.0005, .decay = 0.025, .bandHz = 2500, .q = 0.9, .gain = 0.6});
    const double hz[] = {520 * pitch, 1247 * pitch, 2093 * pitch, 3311 * pitch},
                 dec[] = {0.25, 0.3, 0.2, 0.12}, g[] = {0.2, 0.14, 0.09, 0.05};
    addModes(b, 0.001, 0.38, hz, dec, g, 4);
    return b;
}

Buffer stepFloor(int v) {
    Buffer b(0.16);
    Rng rng(300 + v);
    double pitch = 1 + 0.05 * (v - 1.5);
    addNoise(b, rng, 0, 0.08, {.attack = 0.0008, .decay = 0.035, .bandHz = 1800 * pitch, .q = 0.7, .gain = 0.8});
    addTone(b, 0, 0.08, {.wave = Wave::Sine, .hzFrom = 120 * pitch, .hzTo = 70, .attack = 0.001, .decay = 0.05, .gain = 0.45});
    return b;
}

Buffer stepDirt(int v) {
    Buffer b(0.22);
    Rng rng(400 + v);
    addNoise(b, rng, 0, 0.18, {.attack = 0.004, .decay = 0.1, .bandHz = 450.0 + 40 * v, .q = 0.6, .gain = 0.9, .mode = NoiseParams::Low});
    for (int i = 0; i < 6; ++i) {
        // One draw per statement: argument order is the compiler's choice.
        const double at = 0.01 + 0.09 * rng.uni();
        const double hz = rng.range(900, 2000);
        addNoise(b, rng, at, 0.02, {.attack = 0.0003, .decay = 0.008, .bandHz = hz, .q = 2, .gain = 0.25});
    }
    return b;
}

Buffer stepSand(int v) {
    Buffer b(0.26);
    Rng rng(500 + v);
    // Many small grains: crunch spread over the roll of the foot.
    for (int i = 0; i < 40; ++i) {
        double at = 0.18 * rng.uni() * rng.uni();
        addNoise(b, rng, at, 0.02, {.attack = 0.0003, .decay = 0.006, .bandHz = rng.range(2500, 6000), .q = 1.5, .gain = 0.3});
    }
    addNoise(b, rng, 0, 0.2, {.attack = 0.01, .decay = 0.12, .bandHz = 900, .q = 0.5, .gain = 0.35, .mode = NoiseParams::Low});
    return b;
}

struct Clip {
    std::string name;
    std::string use;
    std::function<Buffer()> make;
    double peak = 0.8;
    std::string field;  // the scene field that takes it
};

std::vector<Clip> clips() {
    std::vector<Clip> c = {
        {"coin", "a coin picked up", coin, 0.8, "`EarnCoin.audioClip2`"},
        {"extra_life", "an extra life granted by the coin score", extraLife, 0.8, "`EarnCoin.audioClip3`"},
        {"barrel_burst", "first sound of a barrel reward: the barrel breaks", barrelBurst, 0.9, "`EarnCoin.audioClip4`"},
        {"barrel_coins", "second sound of a barrel reward: its coins spill out", barrelCoins, 0.8, "`EarnCoin.audioClip5`"},
        {"life_lost", "a hazard costs a life", lifeLost, 0.45, "`scriptTest.audioClip1`, `scriptTest2.audioClip1`"},
        {"coins_lost", "a hazard takes the coins the hero holds", coinsLost, 0.8, "`scriptTest.audioClip2`, `scriptTest2.audioClip2`"},
        {"game_over", "the last life is lost", gameOver, 0.7, "`scriptTest.audioClip3`, `scriptTest2.audioClip3`"},
        {"finish", "a level is finished", finish, 0.8, "`scriptTest2.audioClip4`"},
        {"bottle", "a bottle picked up (the same for all colours)", bottle, 0.8, "`EarnBottles.audioClip1`"},
        {"reward", "the coin offer's video paid its coins", reward, 0.8, "`GetMoreCoinsClass.audioClip1`"},
        {"clack", "a rolling sphere knocks into another", clack, 0.9, "the clip of the `SphereEffect` object's `AudioSource`"},
        {"click", "a button pressed", click, 0.6, "the desktop build's buttons"},
        {"door", "the hero goes through a door", door, 0.8, ""},
        {"hit", "the hero is struck (punch, kick, a blow)", hit, 0.9, ""},
        {"water", "a splash into water", water, 0.8, ""},
    };
    const struct { const char* kind; const char* ground; Buffer (*make)(int); } steps[] = {
        {"wood", "wood", stepWood}, {"metal", "metal", stepMetal}, {"floor", "floor (stone, concrete)", stepFloor},
        {"dirt", "dirt", stepDirt}, {"sand", "sand", stepSand}};
    // The footstep script has one list for dirt and sand together.
    auto listOf = [](const std::string& kind) {
        if (kind == "wood") return "`FootStepSound.woodSteps`";
        if (kind == "metal") return "`FootStepSound.metalSteps`";
        if (kind == "floor") return "`FootStepSound.concreteSteps`";
        return "`FootStepSound.sandSteps`";
    };
    for (auto& s : steps)
        for (int v = 1; v <= 4; ++v)
            c.push_back({std::string("step_") + s.kind + "_" + std::to_string(v),
                         std::string("a footstep on ") + s.ground + ", variation " + std::to_string(v),
                         [make = s.make, v] { return make(v - 1); }, 0.55, listOf(s.kind)});
    for (auto& m : musicPieces())
        c.push_back({m.name, m.use, m.make, 0.7,
                     m.name == "music_title" ? "`StartGameScript.audioClip1`; a looping `AudioSource` elsewhere"
                                             : "a looping `AudioSource` that plays at start"});
    return c;
}

}  // namespace

void writeSounds(Output& out) {
    std::ostringstream md;
    md << "# Sound clips\n\n"
          "Made by `goldroad_assetgen` (tools/assetgen/); do not edit the files by hand. A scene names a\n"
          "clip by the name in the first column (an `AudioClip` field such as `\"audioClip2\": \"coin\"`);\n"
          "the desktop build plays `assets/sounds/<name>.wav`. All clips are 16-bit mono PCM at 22050 Hz;\n"
          "the music pieces loop without a seam.\n\n"
          "| Clip | What it is for | Scene field | Seconds |\n|---|---|---|---|\n";
    for (auto& c : clips()) {
        Buffer b = c.make();
        if (c.name.rfind("music_", 0) != 0) removeDc(b);
        b.normalize(c.peak);
        for (double& v : b.s) v = soft(v * 1.05) / soft(1.05);
        if (c.name.rfind("music_", 0) != 0) b.fadeEnds(0.0005, 0.01);
        out.write("sounds/" + c.name + ".wav", encodeWav(b));
        char secs[16];
        std::snprintf(secs, sizeof secs, "%.2f", static_cast<double>(b.size()) / kRate);
        md << "| `" << c.name << "` | " << c.use << " | " << c.field << " | " << secs << " |\n";
    }
    out.writeText("sounds/CLIPS.md", md.str());
}

}  // namespace assetgen

/*
 * Turns short songs written as text into sample buffers that loop. A song function fills a Song
 * with chords, a melody and step patterns, and render mixes pad, bass, drums and arpeggio into one
 * Buffer bar by bar, then the melody over the top. Both chord names and melody notes go through
 * parseNote, so pitches are MIDI numbers until noteHz converts them. Echo comes after the notes,
 * and the overhanging tail is folded back last, so that it carries the echo too. The chord count
 * sets the length, and the melody has to fit inside it.
 */
#include "tools/assetgen/Music.h"

#include <sstream>
#include <stdexcept>

#include "tools/assetgen/Synth.h"

namespace assetgen {

// Semitones count from C within an octave, and octave 4 starts at 60: "F#4" is 12 * (4 + 1) + 5 +
// 1 = 66 and "Bb3" is 48 + 11 - 1 = 58.
int parseNote(const std::string& text) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') throw std::invalid_argument("bad note: " + text);
    int n = base[text[0] - 'A'];
    std::size_t i = 1;
    if (text[i] == '#') ++n, ++i;
    else if (text[i] == 'b') --n, ++i;
    // The octave must be one digit and the last character. For "C#" the length test fails first,
    // so the missing digit is not read.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') throw std::invalid_argument("bad note: " + text);
    return 12 * (text[i] - '0' + 1) + n;
}

namespace {

struct Song {
    // Quarter-note beats per minute; render counts four beats to a bar.
    double bpm;
    std::vector<std::string> chords;  // one per bar: "D", "Bm", "F#m"
    std::string melody;               // "A4:1 D5:0.5 r:1 ..." in beats
    // Each pattern needs at least 16 characters, since render indexes them without a length check;
    // a silent part is written as dots.
    std::string kick, snare, hat;     // 16 steps per bar, 'x' strikes (repeated each bar)
    // A '.' is silent; a character other than '.', 'o' and 'u' plays the root.
    std::string bassRhythm;           // 16 steps: 'x' root, 'o' fifth, 'u' octave
    bool arpeggio = true;
    Wave lead = Wave::Triangle;
    double leadGain = 0.22;
    // Applied to each of the nine saws in a bar's pad, three chord tones at three tunings, so a
    // small change is heard ninefold.
    double padGain = 0.05;
    double echo = 0.22;
    std::uint64_t seed = 1;
};

struct Triad {
    int root;  // pitch class as MIDI note in octave 3
    bool minor;
};

// Strips a trailing 'm' for minor and reads the rest as a note in octave 3: "F#m" becomes root 54,
// minor. An empty name leaves just "3", which parseNote rejects.
Triad chordOf(const std::string& name) {
    std::string root = name;
    bool minor = false;
    if (!root.empty() && root.back() == 'm') {
        minor = true;
        root.pop_back();
    }
    return {parseNote(root + "3"), minor};
}

// The pitch drops from 130 to 42 Hz while the sound decays.
void addKick(Buffer& b, double at) {
    addTone(b, at, 0.3, {.wave = Wave::Sine, .hzFrom = 130, .hzTo = 42, .attack = 0.001, .decay = 0.22, .gain = 0.55});
}
// Filtered noise gives the rattle and a short falling tone the body of the drum.
void addSnare(Buffer& b, Rng& rng, double at) {
    addNoise(b, rng, at, 0.2, {.attack = 0.001, .decay = 0.12, .bandHz = 1900, .q = 0.8, .gain = 0.38});
    addTone(b, at, 0.1, {.wave = Wave::Triangle, .hzFrom = 220, .hzTo = 160, .attack = 0.001, .decay = 0.07, .gain = 0.2});
}
void addHat(Buffer& b, Rng& rng, double at, double gain) {
    addNoise(b, rng, at, 0.05, {.attack = 0.0005, .decay = 0.03, .bandHz = 7500, .q = 0.9, .gain = gain, .mode = NoiseParams::High});
}

// Throws std::invalid_argument for a bad chord, note or melody token, or for a melody that
// overruns the chords.
Buffer render(const Song& s) {
    const double beat = 60.0 / s.bpm, bar = 4 * beat, step = beat / 4;
    const int bars = static_cast<int>(s.chords.size());
    const double length = bars * bar;
    // The extra 2.5 seconds hold releases and echoes that ring past the last bar, until the fold
    // at the end.
    Buffer b(length + 2.5);
    // One generator serves snares, hats and plucks in step order, so adding or removing a hit can
    // alter the noise of later ones.
    Rng rng(s.seed);

    for (int i = 0; i < bars; ++i) {
        const double t0 = i * bar;
        const Triad c = chordOf(s.chords[i]);
        // A minor third is 3 semitones and a major third 4; the fifth is 7 in both.
        const int third = c.minor ? 3 : 4;
        const int tones[] = {c.root, c.root + third, c.root + 7};
        // Pad: soft detuned saws under everything.
        for (int n : tones)
            for (double detune : {-0.08, 0.0, 0.07})
                addTone(b, t0, bar + 0.3, {.wave = Wave::Saw, .hzFrom = noteHz(n + 12 + detune), .hzTo = noteHz(n + 12 + detune), .attack = 0.25, .hold = bar - 0.25, .release = 0.3, .gain = s.padGain, .lowpassHz = 900});
        for (int k = 0; k < 16; ++k) {
            const double at = t0 + k * step;
            char bs = s.bassRhythm[k];
            if (bs != '.') {
                // The bass sits an octave below the chord root: for "D" (50) the root plays 38,
                // the fifth 45 and the octave 50. A sine one octave lower doubles it.
                int n = c.root - 12 + (bs == 'o' ? 7 : bs == 'u' ? 12 : 0);
                addTone(b, at, step * 1.8, {.wave = Wave::Triangle, .hzFrom = noteHz(n), .hzTo = noteHz(n), .attack = 0.004, .decay = 0.35, .gain = 0.5});
                addTone(b, at, step * 1.8, {.wave = Wave::Sine, .hzFrom = noteHz(n - 12), .hzTo = noteHz(n - 12), .attack = 0.004, .decay = 0.4, .gain = 0.25});
            }
            if (s.kick[k] == 'x') addKick(b, at);
            if (s.snare[k] == 'x') addSnare(b, rng, at);
            // Hits halfway between beats are louder than the others.
            if (s.hat[k] == 'x') addHat(b, rng, at, k % 4 == 2 ? 0.16 : 0.1);
            if (s.arpeggio && k % 2 == 0) {
                // Eight eighth notes walk the chord tones, and the seventh jumps an extra octave:
                // in D major step 12 plays 54 + 12 + 12 = 78.
                const int order[] = {0, 1, 2, 1, 2, 0, 1, 2};
                int n = tones[order[(k / 2) % 8]] + 12 + (k / 2 == 6 ? 12 : 0);
                addPluck(b, rng, at, noteHz(n), step * 3, 0.16, 0.4);
            }
        }
    }

    // The melody, note by note.
    std::istringstream in(s.melody);
    std::string tok;
    double t = 0;
    // Tokens are split at whitespace, so the double spaces between bars in the melodies are only
    // for reading.
    while (in >> tok) {
        auto colon = tok.find(':');
        if (colon == std::string::npos) throw std::invalid_argument("bad melody token: " + tok);
        const double beats = std::stod(tok.substr(colon + 1));
        const std::string note = tok.substr(0, colon);
        // A rest adds no sound but still moves the time on.
        if (note != "r") {
            const double len = beats * beat;
            const int n = parseNote(note);
            // Only notes over 0.6 seconds get vibrato: at 104 bpm one beat lasts about 0.58
            // seconds and stays plain, 1.5 beats last about 0.87 and waver.
            addTone(b, t, len, {.wave = s.lead, .hzFrom = noteHz(n), .hzTo = noteHz(n), .attack = 0.01, .hold = len * 0.85, .release = len * 0.15 + 0.04, .gain = s.leadGain, .vibratoHz = 5, .vibratoDepth = len > 0.6 ? 0.1 : 0, .pulseWidth = 0.3, .lowpassHz = 3200});
            addTone(b, t, len, {.wave = Wave::Sine, .hzFrom = noteHz(n + 12), .hzTo = noteHz(n + 12), .attack = 0.01, .decay = len, .gain = s.leadGain * 0.25});
        }
        t += beats * beat;
    }
    // The small tolerance absorbs rounding from summing note lengths. A shorter melody is accepted
    // and leaves the last bars to the accompaniment.
    if (t > length + 1e-9) throw std::invalid_argument("melody longer than its chords");

    // The delay is three sixteenth steps, so repeats fall on the grid at any tempo.
    addEcho(b, beat * 0.75, 0.3, s.echo, 2800);
    removeDc(b);
    // Fold the tail back onto the start so the loop has no seam.
    const std::size_t n = static_cast<std::size_t>(length * kRate + 0.5);
    // Must run before the resize, which drops the tail. The song should outlast the 2.5 second
    // tail; the shortest here, maze, lasts about 10.7 seconds.
    for (std::size_t i = n; i < b.size(); ++i) b.s[i - n] += b.s[i];
    b.s.resize(n);
    return b;
}

// Eight chords give 32 beats, which the melody fills exactly; the snare row is silent.
Song title() {
    Song s;
    s.bpm = 104;
    s.chords = {"D", "Bm", "G", "A", "D", "F#m", "G", "A"};
    s.melody =
        "A4:1 D5:1 F#5:1.5 E5:0.5  D5:1 B4:1 F#4:2  G4:1 B4:1 D5:1 E5:1  C#5:1.5 B4:0.5 A4:2 "
        "A4:1 D5:1 F#5:1 A5:1  G5:1 F#5:0.5 E5:0.5 C#5:2  B4:1 D5:1 G5:1.5 F#5:0.5  E5:2 A4:1 r:1";
    s.kick = "x.......x.......";
    s.snare = "................";
    s.hat = "....x.......x...";
    s.bassRhythm = "x.......o.....x.";
    s.seed = 21;
    return s;
}

// A square wave is stronger than a triangle of equal height, and the lead gain is set lower here
// than the default.
Song levelOne() {
    Song s;
    s.bpm = 126;
    s.chords = {"G", "Em", "C", "D", "G", "Em", "Am", "D"};
    s.melody =
        "D5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 D5:1  E5:0.5 G5:0.5 B5:1 A5:1 G5:1 "
        "E5:0.5 G5:0.5 C6:1 B5:0.5 A5:0.5 G5:1  F#5:1 A5:1 D5:2 "
        "D5:0.5 G5:0.5 B5:1 D6:1 B5:1  C6:0.5 B5:0.5 G5:1 E5:2 "
        "A5:0.5 C6:0.5 E6:1 D6:0.5 C6:0.5 A5:1  F#5:1 A5:0.5 F#5:0.5 D5:2";
    s.kick = "x.....x.x.......";
    s.snare = "....x.......x...";
    s.hat = "x.x.x.x.x.x.x.x.";
    s.bassRhythm = "x.....x.o...x.u.";
    s.lead = Wave::Square;
    s.leadGain = 0.13;
    s.seed = 22;
    return s;
}

// The lead and gains stay at Song's defaults. The closing E is major, so its third matches the G#4
// in the melody.
Song levelTwo() {
    Song s;
    s.bpm = 112;
    s.chords = {"Am", "F", "C", "G", "Am", "F", "Dm", "E"};
    s.melody =
        "E5:1.5 D5:0.5 C5:1 A4:1  F5:1.5 E5:0.5 C5:2  G5:1 E5:1 C5:1 E5:1  D5:2 B4:1 G4:1 "
        "A4:0.5 C5:0.5 E5:1 A5:1.5 G5:0.5  F5:1 E5:0.5 D5:0.5 C5:2  D5:1 F5:1 A5:1 F5:1  E5:2 G#4:1 B4:1";
    s.kick = "x.......x..x....";
    s.snare = "....x.......x...";
    s.hat = "..x...x...x...x.";
    s.bassRhythm = "x..x..o.x..x..o.";
    s.seed = 23;
    return s;
}

// Four chords give 16 beats, the shortest loop, with sparse drums and a larger echo value than the
// default.
Song maze() {
    Song s;
    s.bpm = 90;
    s.chords = {"Em", "C", "Am", "B"};
    s.melody = "B4:1.5 E5:0.5 G5:2  r:1 G5:1 E5:1 C5:1  A4:1.5 C5:0.5 E5:2  D#5:2 F#5:1 B4:1";
    s.kick = "x...............";
    s.snare = "................";
    s.hat = "........x.......";
    s.bassRhythm = "x.......x.......";
    s.arpeggio = true;
    s.lead = Wave::Sine;
    s.leadGain = 0.3;
    s.padGain = 0.07;
    s.echo = 0.35;
    s.seed = 24;
    return s;
}

}  // namespace

// Listing the pieces renders nothing: the work, and any exception from a bad song, comes when make
// is called. Each call builds a fresh Song and generator.
std::vector<MusicPiece> musicPieces() {
    return {
        {"music_title", "music of the start and description screens and the splash scenes (loop)", [] { return render(title()); }},
        {"music_level1", "music of level one (loop)", [] { return render(levelOne()); }},
        {"music_level2", "music of level two (loop)", [] { return render(levelTwo()); }},
        {"music_maze", "music inside the mazes (loop)", [] { return render(maze()); }},
    };
}

}  // namespace assetgen

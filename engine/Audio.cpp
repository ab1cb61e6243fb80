/*
 * Turns the calls on a sound source into a per-source record and, when a backend is set, into real
 * sound. The record is written before the backend is called, so it fills up in headless runs too.
 * Both tables are keyed by the source's address and live as long as the process, not the scene.
 */
#include "platform/Audio.h"

#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "engine/AudioBackend.h"
#include "platform/Time.h"

namespace gold {

namespace {
AudioBackend* g_audio = nullptr;
std::unordered_map<const AudioSource*, SoundPlays> g_plays;
std::unordered_set<const AudioSource*> g_woken;  // those that have had their start
// Sources in being: while there are none, an object that wakes has none to look for (a maze's
// thousands of pieces would each ask every component for its type).
std::atomic<std::size_t> g_sources{0};

void record(const AudioSource& source, const AudioClip& clip, float volumeScale = 1) {
    SoundPlays& p = g_plays[&source];
    ++p.count;
    p.last = clip.name;
    p.lastVolumeScale = volumeScale;
    ++p.byClip[clip.name];
}
}  // namespace

void setAudioBackend(AudioBackend* backend) { g_audio = backend; }

SoundPlays soundPlays(const AudioSource& source) {
    auto it = g_plays.find(&source);
    return it == g_plays.end() ? SoundPlays{} : it->second;
}

void wakeAudio(SceneObject& object) {
    if (g_sources.load(std::memory_order_relaxed) == 0) return;
    // The insert is tested last, so a source that is disabled when its object wakes keeps its one
    // start for a later wake.
    for (AudioSource* a : object.getAll<AudioSource>())
        if (a->playAtStart && a->enabled() && g_woken.insert(a).second) a->play();
}

AudioSource::AudioSource() { g_sources.fetch_add(1, std::memory_order_relaxed); }

// Without the erasures a new source allocated at the same address would inherit this one's record
// and count as already started.
AudioSource::~AudioSource() {
    g_sources.fetch_sub(1, std::memory_order_relaxed);
    g_plays.erase(this);
    g_woken.erase(this);
}

void AudioSource::onDetaching() {
    if (g_audio && playing_) g_audio->stop(*this);
}

// With no clip this returns before touching anything, so a sound already playing goes on.
void AudioSource::play() {
    if (!clip) return;
    playing_ = true;
    startedAt_ = gameTime().unscaledTime();
    record(*this, clip);
    if (g_audio) g_audio->play(*this, clip, loop);
}

// Leaves `playing_` alone: with no backend, a one-shot does not make the source count as playing.
void AudioSource::playOneShot(const AudioClip& c) {
    if (!c) return;
    record(*this, c);
    if (g_audio) g_audio->play(*this, c, false);
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
    if (!c) return;
    record(*this, c, volumeScale);
    if (g_audio) g_audio->playOnce(*this, c, volumeScale);
}

void AudioSource::stop() {
    playing_ = false;
    if (g_audio) g_audio->stop(*this);
}

// Without a backend nothing here notices a clip's end, so a played source reports true until
// `stop()`.
bool AudioSource::isPlaying() const {
    if (g_audio) return g_audio->isPlaying(*this);
    return playing_;
}

}  // namespace gold

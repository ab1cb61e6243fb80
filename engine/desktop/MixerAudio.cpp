/*
 * Plays clips on a fixed set of mixer channels and keeps a record beside each channel of who
 * started the sound and how loud it should be. Starting a sound picks a free channel and fills its
 * record; afterUpdate then adjusts gain and panning from where the source stands relative to the
 * listener. Without a device the object stays unregistered as backend and its record list stays
 * empty, so its calls do nothing. Records outlive their sounds, so code that needs to know whether
 * one is still heard asks the mixer too.
 */
#include "engine/desktop/MixerAudio.h"
#include "platform/Registry.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "platform/MainCamera.h"

namespace gold {

namespace {
constexpr int kChannels = 32;

// While SDL looks for a device, the sound drivers print their own diagnostics to stderr (eight
// lines of them on a machine without a sound card); the game tells what matters once, itself.
class QuietStderr {
public:
    // Flushing first sends text already buffered to the real stderr before descriptor 2 is
    // redirected.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        if (int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
            ::dup2(null, 2);
            ::close(null);
        }
    }
    ~QuietStderr() {
        // Flushed while still redirected, so that buffered driver output does not appear once
        // stderr is back.
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

bool openDevice() {
    // Lives until the result has been worked out, so both SDL calls run with stderr silenced.
    QuietStderr quiet;
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
}
}  // namespace

MixerAudio::MixerAudio(Engine& engine, std::filesystem::path soundsDir) : engine_(engine), dir_(std::move(soundsDir)) {
    if (!openDevice()) {
        engine_.log().warning(std::string("No sound: this machine offers no audio device the game can open (") + SDL_GetError() +
                              "), so it plays silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channels_.resize(kChannels);
    // Registered last, when the channels and their records are ready to be used.
    setAudioBackend(this);
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    // Unregistered first, so no new sound starts through the backend during teardown; the chunks
    // are freed while the mixer is still open.
    setAudioBackend(nullptr);
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Failures are cached as null too, so a missing file is tried and reported once, not on each play.
Mix_Chunk* MixerAudio::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    auto file = dir_ / (name + ".wav");
    // Only plain names stay inside the sounds folder.
    Mix_Chunk* c = isPlainAssetName(name) ? Mix_LoadWAV(file.string().c_str()) : nullptr;
    if (!c) engine_.log().warning("sound clip \"" + name + "\" could not be read from " + file.string() + "; it plays silently");
    chunks_[name] = c;
    return c;
}

void MixerAudio::setVolumes(float music, float sound) {
    musicVolume_ = std::clamp(music, 0.0f, 1.0f);
    soundVolume_ = std::clamp(sound, 0.0f, 1.0f);
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) applyVolume(ch);
}

void MixerAudio::applyVolume(int ch) {
    const Channel& c = channels_[static_cast<std::size_t>(ch)];
    // With volume 0.8, distance gain 0.5 and sound volume 0.5 the product is 0.2, which becomes 26
    // of the mixer's 128 steps.
    float v = c.volume * c.distanceGain * (c.music ? musicVolume_ : soundVolume_);
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void MixerAudio::play(const AudioSource& source, const AudioClip& clip, bool loop) {
    if (!open_) return;
    Mix_Chunk* c = chunk(clip.name);
    if (!c) return;
    // A looping sound or the source's own clip replaces what the source was playing as main; other
    // clips are one-shots that overlap it.
    const bool main = loop || source.clip == clip;
    if (main) stop(source);
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= static_cast<int>(channels_.size())) return;  // every channel busy: dropped
    const bool music = source.music || clip.name.rfind("music_", 0) == 0;
    // The distance gain starts at 1 and is corrected by the next afterUpdate.
    channels_[static_cast<std::size_t>(ch)] = {&source, main, music, source.volume, 1};
    applyVolume(ch);
}

void MixerAudio::playInterface(const std::string& clip) {
    if (!open_) return;
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    int ch = Mix_PlayChannel(-1, c, 0);
    if (ch < 0 || ch >= static_cast<int>(channels_.size())) return;
    // With no source in the record, afterUpdate passes this channel over, so the panning is
    // centred here.
    channels_[static_cast<std::size_t>(ch)] = {};
    Mix_SetPanning(ch, 255, 255);
    applyVolume(ch);
}

// One-shots of the source play on. The record is cleared along with the channel.
void MixerAudio::stop(const AudioSource& source) {
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        auto& c = channels_[static_cast<std::size_t>(ch)];
        if (c.source == &source && c.main) {
            Mix_HaltChannel(ch);
            c = {};
        }
    }
}

bool MixerAudio::isPlaying(const AudioSource& source) const {
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        auto& c = channels_[static_cast<std::size_t>(ch)];
        // The record alone is not enough: it still names the source after the clip has run out.
        if (c.source == &source && c.main && Mix_Playing(ch)) return true;
    }
    return false;
}

void MixerAudio::onObjectDestroying(SceneObject& object) {
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        auto& c = channels_[static_cast<std::size_t>(ch)];
        if (!c.source) continue;
        bool mine = false;
        for (auto* s : object.getAll<AudioSource>()) mine = mine || s == c.source;
        if (!mine) continue;
        // One-shots finish; what loops or is the source's own clip ends with it.
        if (c.main) Mix_HaltChannel(ch);
        // The address must be forgotten before the source is gone, since afterUpdate reads through
        // it. A one-shot playing on keeps its last gain and panning.
        c.source = nullptr;
    }
}

void MixerAudio::afterUpdate() {
    if (!open_) return;
    // The listener: an active audio listener of the scene, else the main camera.
    const SceneObject* ear = nullptr;
    engine_.objects().forEach([&](SceneObject& o) {
        if (!ear && engine_.objects().sceneOf(o) == engine_.sceneId() && o.activeInTree())
            if (auto* l = o.get<AudioListener>(); l && l->enabled()) ear = &o;
    });
    if (!ear) ear = mainCamera();
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        auto& c = channels_[static_cast<std::size_t>(ch)];
        if (!c.source || !Mix_Playing(ch)) continue;
        // Music, sounds on the listener's own object and sounds without a listener play centred,
        // with no fading by distance.
        if (!ear || c.music || &c.source->object() == ear) {
            Mix_SetPanning(ch, 255, 255);
            continue;
        }
        Vec3 rel = c.source->object().transform().position() - ear->transform().position();
        float d = rel.length();
        // Near sounds play in full; far ones fade to a quarter, never to nothing.
        c.distanceGain = std::clamp(1.0f - (d - 15.0f) / 60.0f, 0.25f, 1.0f);
        // The cosine of the angle to the listener's right: 1 is fully right, -1 fully left. Very
        // close sounds count as centred, which also avoids dividing by zero.
        float side = d > 0.01f ? rel.dot(ear->transform().right()) / d : 0;
        auto right = static_cast<Uint8>(std::lround(255 * std::clamp(0.5f + side * 0.4f, 0.0f, 1.0f) + 0.0f));
        auto left = static_cast<Uint8>(std::lround(255 * std::clamp(0.5f - side * 0.4f, 0.0f, 1.0f)));
        // Doubling and capping keeps the nearer side at full and only lowers the other: side 0
        // gives 128 each, so 255 for both, while side 1 gives 255 right and about 51 left.
        Mix_SetPanning(ch, static_cast<Uint8>(std::min(255, left * 2)), static_cast<Uint8>(std::min(255, right * 2)));
        applyVolume(ch);
    }
}

}  // namespace gold

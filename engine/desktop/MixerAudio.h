#pragma once
// Sound through SDL2_mixer: each audio source plays its clips on mixer channels, clips come from
// assets/sounds/<clip>.wav, sources far from the listener play softer and to its side. A source
// marked as music, or a clip named "music_...", follows the music volume. With no
// audio device, or a clip without its file, the game plays silently after one warning.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Module.h"
#include "engine/AudioBackend.h"

struct Mix_Chunk;

namespace gold {

class Engine;

class MixerAudio : public EngineModule, public AudioBackend {
public:
    MixerAudio(Engine& engine, std::filesystem::path soundsDir);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool hasDevice() const { return open_; }
    // A sound of the interface itself (a button's click), at the sound volume.
    void playInterface(const std::string& clip);
    void setVolumes(float music, float sound);

    void play(const AudioSource& source, const AudioClip& clip, bool loop) override;
    void stop(const AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;
    void afterUpdate() override;
    void onObjectDestroying(SceneObject& object) override;

private:
    Mix_Chunk* chunk(const std::string& name);
    void applyVolume(int channel);

    Engine& engine_;
    std::filesystem::path dir_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: no file, warned once
    struct Channel {
        const AudioSource* source = nullptr;
        bool main = false;  // the source's own clip (play), not a one-shot
        bool music = false;
        float volume = 1;
        float distanceGain = 1;
    };
    std::vector<Channel> channels_;
    float musicVolume_ = 1, soundVolume_ = 1;
};

}  // namespace gold

#pragma once
// Audio sources, clips and the listener. The backend plays them (desktop) or records them (headless).
#include <string>

#include "platform/SceneObject.h"

namespace gold {

// A sound asset by name; empty when none is set.
struct AudioClip {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

class AudioSource : public Component {
public:
    AudioClip clip;
    bool loop = false;
    float volume = 1.0f;
    bool playOnAwake = false;
    bool music = false;  // follows the music volume instead of the sound volume

    void play();
    void stop();
    void playOneShot(const AudioClip& c);
    bool isPlaying() const;
    void onAttached() override;
    void onDetaching() override;

    // Headless bookkeeping tests can read.
    int playCount = 0;
    std::string lastPlayed;

private:
    bool playing_ = false;
    double startedAt_ = 0;
};

class AudioListener : public Component {};

// What a backend must do with sources; the headless one only logs at debug level.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(const AudioSource& source, const AudioClip& clip, bool loop) = 0;
    virtual void stop(const AudioSource& source) = 0;
    virtual bool isPlaying(const AudioSource& source) const = 0;
};
void setAudioBackend(AudioBackend* backend);

}  // namespace gold

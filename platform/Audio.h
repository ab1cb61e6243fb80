#pragma once
// Audio sources, clips and the listener.
#include <string>

#include "platform/SceneObject.h"

namespace gold {

// A sound asset by name; empty when none is set.
struct AudioClip {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

class AudioSource final : public Component {
public:
    AudioClip clip;
    bool loop = false;
    float volume = 1.0f;
    bool playAtStart = false;
    bool music = false;  // follows the music volume instead of the sound volume

    void play();
    void stop();
    void playOneShot(const AudioClip& c);
    // Once over whatever plays, at `volumeScale` times the source's volume.
    void playOneShot(const AudioClip& c, float volumeScale);
    bool isPlaying() const;
    void onDetaching() override;
    AudioSource();
    ~AudioSource() override;

private:
    bool playing_ = false;
    double startedAt_ = 0;
};

class AudioListener : public Component {};

}  // namespace gold

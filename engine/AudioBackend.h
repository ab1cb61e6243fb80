#pragma once
// What plays the audio sources (the desktop's mixer; headless runs have none), and the record of
// what every source has played, which scenario checks and tests read.
#include <map>
#include <string>

#include "platform/Audio.h"

namespace gold {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(const AudioSource& source, const AudioClip& clip, bool loop) = 0;
    // A one-shot at a share of the source's volume; a backend that mixes volumes overrides it.
    virtual void playOnce(const AudioSource& source, const AudioClip& clip, float /*volumeScale*/) {
        play(source, clip, false);
    }
    virtual void stop(const AudioSource& source) = 0;
    virtual bool isPlaying(const AudioSource& source) const = 0;
};
// Null: sources only keep their own playing flag.
void setAudioBackend(AudioBackend* backend);

struct SoundPlays {
    int count = 0;
    std::string last;  // the clip played last
    float lastVolumeScale = 1;  // of the last one-shot, as a share of the source's volume
    std::map<std::string, int> byClip;  // how often each clip played
};
// What the source has played, one-shots included; nothing for a source that never played.
SoundPlays soundPlays(const AudioSource& source);

// The object wakes (enters with its scene, or is first shown): its sources marked to play at
// start begin, once in their life.
void wakeAudio(SceneObject& object);

}  // namespace gold

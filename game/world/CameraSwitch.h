#pragma once
#include "platform/Audio.h"
#include "platform/Script.h"

namespace gold {

// Two cameras, one in use; the choice is kept in the preference "CameraPosition" between runs.
class CameraSwitch : public Script {
public:
    ObjectRef cameraOne, cameraTwo;
    Ref<AudioListener> cameraOneAudioLis, cameraTwoAudioLis;

    void start() override;
    // Both switch to the other camera (for a button of the scene).
    void cameraPositonM();
    void switchCamera();

private:
    void cameraChangeCounter();
    void cameraPositionChange(int camPosition);
};

}  // namespace gold

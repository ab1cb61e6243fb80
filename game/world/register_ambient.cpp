#include "game/GameRegistry.h"
#include "game/world/CameraSwitch.h"
#include "game/world/FootStepSound.h"
#include "game/world/ImageCentre.h"
#include "game/world/Lighthouse.h"
#include "game/world/TerrainSound.h"
#include "game/world/TriangleExplosion.h"
#include "platform/Registry.h"

namespace gold {

// The shatter effect and the scripts that dress the levels: steps, beam, cameras, pictures.
void registerAmbientScripts(Registry& r) {
    r.add<TriangleExplosion>("TriangleExplosion").field("DestroyBarrel", &TriangleExplosion::DestroyBarrel);
    r.add<FootStepSound>("FootStepSound")
        .field("footAudioSource", &FootStepSound::footAudioSource)
        .field("woodSteps", &FootStepSound::woodSteps)
        .field("metalSteps", &FootStepSound::metalSteps)
        .field("concreteSteps", &FootStepSound::concreteSteps)
        .field("sandSteps", &FootStepSound::sandSteps)
        .field("hitLayer", &FootStepSound::hitLayer)
        .field("audioStepDelayRun", &FootStepSound::audioStepDelayRun);
    r.add<Lighthouse>("Lighthouse");
    r.add<CameraSwitch>("CameraSwitch")
        .field("cameraOne", &CameraSwitch::cameraOne)
        .field("cameraTwo", &CameraSwitch::cameraTwo)
        .op("cameraPositonM", &CameraSwitch::cameraPositonM)
        .op("switchCamera", &CameraSwitch::switchCamera);
    r.add<TerrainSound>("TerrainSound").op("playsound1", &TerrainSound::playsound1);
    // The one value field of the helpers' statics: a clip by name, so a run can give it one.
    r.state("TerrainSound.audioClip",
            StateField{[] { return statics<TerrainSoundStatics>().audioClip.name; },
                       [](const std::string& name) { statics<TerrainSoundStatics>().audioClip = AudioClip{name}; }});
    r.add<ImageCentre>("ImageCentre");
}

}  // namespace gold

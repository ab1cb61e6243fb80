#include "engine/services/install_services.h"

#include "engine/Engine.h"
#include "engine/services/CurlWebClient.h"
#include "engine/services/DeviceServices.h"

namespace gold {

// Adds the ad networks and device services to a new engine.
void installDeviceServices(Engine& engine) {
    if (engine.module<DeviceServices>()) return;
    // Headless runs as fast as they go see each answer at a fixed frame, so they repeat.
    const bool fixedFrames = engine.config().headless && !engine.config().realtime;
    engine.addModule(std::make_unique<CurlWebClient>(
        readWebClientConfig(engine.settings(), fixedFrames, engine.config().frameTime)));
    engine.addModule(std::make_unique<DeviceServices>(engine));
}

}  // namespace gold

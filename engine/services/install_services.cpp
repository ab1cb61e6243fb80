#include "engine/services/install_services.h"

#include "engine/Engine.h"
#include "engine/services/CurlWebClient.h"
#include "engine/services/DeviceServices.h"

namespace gold {

// Adds the ad networks and device services to a new engine.
void installDeviceServices(Engine& engine) {
    if (engine.module<DeviceServices>()) return;
    engine.addModule(std::make_unique<CurlWebClient>(readWebClientConfig(engine.settings())));
    engine.addModule(std::make_unique<DeviceServices>(engine));
}

}  // namespace gold

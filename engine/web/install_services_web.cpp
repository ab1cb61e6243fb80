#include "engine/Engine.h"
#include "engine/services/DeviceServices.h"
#include "engine/services/install_services.h"
#include "engine/web/FetchWebClient.h"

namespace gold {

// The page's device services: the browser's fetch for the web, the rest as on the desktop.
void installDeviceServices(Engine& engine) {
    if (engine.module<DeviceServices>()) return;
    const bool fixedFrames = engine.config().headless && !engine.config().realtime;
    engine.addModule(std::make_unique<FetchWebClient>(readFetchConfig(engine.settings(), fixedFrames, engine.config().frameTime)));
    engine.addModule(std::make_unique<DeviceServices>(engine));
}

}  // namespace gold

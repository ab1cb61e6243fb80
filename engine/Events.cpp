/*
 * Hands callbacks to the running engine, with or without an owning object; without a running
 * engine they are dropped.
 */
#include "platform/Events.h"

#include "engine/Engine.h"

namespace gold {

void postEvent(ObjectRef owner, std::function<void()> call) {
    if (Engine* e = Engine::running()) e->post(owner, true, std::move(call));
}
void postEvent(std::function<void()> call) {
    if (Engine* e = Engine::running()) e->post({}, false, std::move(call));
}

}  // namespace gold

/*
 * Keeps one of two camera objects active, together with its audio listener, and stores which one
 * as 0 or 1 in the preferences. At start the stored number is applied; both button methods read it
 * again, add one and apply the result. The preference, not a field, is therefore the state the
 * switch works from.
 */
#include "game/world/CameraSwitch.h"

#include "game/core/Catalog.h"
#include "platform/Preferences.h"

namespace gold {

namespace {

void use(const ObjectRef& on, const Ref<AudioListener>& onListener, const Ref<AudioListener>& offListener,
         const ObjectRef& off) {
    // The new camera goes on before the old one goes off, so the two are not both inactive in
    // between.
    on.setActive(true);
    if (auto* l = onListener.get()) l->setEnabled(true);
    if (auto* l = offListener.get()) l->setEnabled(false);
    off.setActive(false);
}

}  // namespace

void CameraSwitch::start() {
    if (SceneObject* one = cameraOne.get()) cameraOneAudioLis = one->get<AudioListener>();
    if (SceneObject* two = cameraTwo.get()) cameraTwoAudioLis = two->get<AudioListener>();
    cameraPositionChange(prefs().getInt(names::kCameraPosition, 0));
}

void CameraSwitch::cameraPositonM() { cameraChangeCounter(); }
void CameraSwitch::switchCamera() { cameraChangeCounter(); }

void CameraSwitch::cameraChangeCounter() { cameraPositionChange(prefs().getInt(names::kCameraPosition, 0) + 1); }

void CameraSwitch::cameraPositionChange(int camPosition) {
    // Wraps the count: from 1 the next is 2, which becomes 0, the first camera.
    if (camPosition > 1) camPosition = 0;
    prefs().setInt(names::kCameraPosition, camPosition);
    // A negative value is stored as it is and changes nothing.
    if (camPosition == 1) use(cameraTwo, cameraTwoAudioLis, cameraOneAudioLis, cameraOne);
    else if (camPosition == 0) use(cameraOne, cameraOneAudioLis, cameraTwoAudioLis, cameraTwo);
}

}  // namespace gold

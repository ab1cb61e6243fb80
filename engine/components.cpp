#include "engine/components.h"

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Registry.h"
#include "platform/Widgets.h"

namespace gold {

void registerEngineComponents(Registry& r) {
    r.add<TextWidget>("TextWidget").field("text", &TextWidget::text).field("color", &TextWidget::color).field("fontSize", &TextWidget::fontSize);
    r.add<PictureWidget>("PictureWidget").field("image", &PictureWidget::image).field("color", &PictureWidget::color);
    r.add<Button>("Button")
        .field("target", &Button::targetObject)
        .field("script", &Button::targetScript)
        .field("operation", &Button::operation)
        .field("interactable", &Button::interactable)
        .field("label", &Button::label);
    r.add<WidgetRect>("WidgetRect").field("anchor", &WidgetRect::anchor).field("size", &WidgetRect::size).field("offset", &WidgetRect::offset);
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("playAtStart", &AudioSource::playAtStart);
    r.add<AudioListener>("AudioListener");
    r.add<Animator>("Animator").field("states", &Animator::states);
    r.add<Renderer>("Renderer").field("mesh", &Renderer::mesh).field("color", &Renderer::color);
    r.add<Camera>("Camera").field("fieldOfView", &Camera::fieldOfView);
    r.add<Light>("Light").field("color", &Light::color).field("intensity", &Light::intensity);
}

}  // namespace gold

#include "engine/components.h"

#include "engine/Engine.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Registry.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

namespace {
AudioBackend* g_audio = nullptr;
}

void setAudioBackend(AudioBackend* backend) { g_audio = backend; }

void registerEngineComponents(Registry& r) {
    r.add<TextWidget>("TextWidget").field("text", &TextWidget::text).field("color", &TextWidget::color).field("fontSize", &TextWidget::fontSize);
    r.add<PictureWidget>("PictureWidget").field("image", &PictureWidget::image).field("color", &PictureWidget::color);
    r.add<Button>("Button")
        .field("target", &Button::targetObject)
        .field("script", &Button::targetScript)
        .field("operation", &Button::operation)
        .field("interactable", &Button::interactable)
        .field("label", &Button::label);
    r.add<WidgetRect>("WidgetRect").field("anchor", &WidgetRect::anchor).field("size", &WidgetRect::size).field("offset", &WidgetRect::offset)
        .field("stretch", &WidgetRect::stretch);
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("music", &AudioSource::music);
    r.add<AudioListener>("AudioListener");
    r.add<Animator>("Animator").field("states", &Animator::states);
    r.add<Renderer>("Renderer").field("mesh", &Renderer::mesh).field("color", &Renderer::color);
    r.add<Camera>("Camera").field("fieldOfView", &Camera::fieldOfView);
    r.add<Light>("Light")
        .field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle);
}

bool Button::press() {
    if (!interactable || !enabled() || !object().activeInHierarchy()) return false;
    SceneObject* target = targetObject.empty() ? &object() : world::findAny(targetObject);
    if (!target) return false;
    for (auto& c : target->components())
        if (c->type() && c->type()->name == targetScript) return Registry::call(*c, operation);
    return false;
}

// --- audio -----------------------------------------------------------------------------

void AudioSource::onAttached() {}
void AudioSource::onDetaching() {
    if (g_audio && playing_) g_audio->stop(*this);
}

void AudioSource::play() {
    if (!clip) return;
    playing_ = true;
    startedAt_ = gameTime().unscaledTime();
    ++playCount;
    lastPlayed = clip.name;
    if (g_audio) g_audio->play(*this, clip, loop);
}

void AudioSource::playOneShot(const AudioClip& c) {
    if (!c) return;
    ++playCount;
    lastPlayed = c.name;
    if (g_audio) g_audio->play(*this, c, false);
}

void AudioSource::stop() {
    playing_ = false;
    if (g_audio) g_audio->stop(*this);
}

bool AudioSource::isPlaying() const {
    if (g_audio) return g_audio->isPlaying(*this);
    return playing_;
}

// --- animator --------------------------------------------------------------------------

void Animator::play(const std::string& state) {
    bool known = false;
    for (auto& s : states) known = known || s == state;
    if (!known) return;
    current_ = state;
    history_.push_back(state);
}

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

}  // namespace gold

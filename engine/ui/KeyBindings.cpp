/*
 * Keeps a map from action names to keys and turns it into the input layer's axes and jump button.
 * One static table supplies the defaults, which also stand in for an action the map lacks. A
 * rebind changes only the map, so the input layer must be set from it again afterwards.
 */
#include "engine/ui/KeyBindings.h"

#include "platform/InputLayer.h"

namespace gold {

const std::vector<KeyAction>& keyActions() {
    static const std::vector<KeyAction> actions{
        {"forward", "Walk forward", "w"}, {"back", "Walk back", "s"},         {"left", "Walk left", "a"},
        {"right", "Walk right", "d"},     {"jump", "Jump", "space"},          {"turn_left", "Turn the view left", "q"},
        {"turn_right", "Turn the view right", "e"},
    };
    return actions;
}

std::map<std::string, std::string> defaultKeyBindings() {
    std::map<std::string, std::string> keys;
    for (const KeyAction& a : keyActions()) keys[a.name] = a.key;
    return keys;
}

// Checks the spelling only, not that such a key exists: 1 to 24 printable ASCII characters, so "w"
// passes and "W" or "page up" fails.
bool isKeyName(const std::string& key) {
    if (key.empty() || key.size() > 24) return false;
    for (unsigned char c : key)
        if (c <= ' ' || c >= 0x7f || (c >= 'A' && c <= 'Z')) return false;
    return true;
}

std::string keyLabel(std::string key) {
    if (!key.empty() && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 'a' + 'A');
    return key;
}

// With forward on "w" and jump on "space", binding jump to "w" leaves forward on "space", so
// distinct keys stay distinct.
void rebind(std::map<std::string, std::string>& keys, const std::string& action, const std::string& key) {
    const std::string old = keys[action];
    for (auto& [other, k] : keys)
        if (other != action && k == key) k = old;
    keys[action] = key;
}

void applyKeyBindings(const std::map<std::string, std::string>& keys) {
    auto key = [&](const char* action) {
        auto it = keys.find(action);
        // Only a missing action gets its default; an empty key in the map is passed on as it is.
        return it != keys.end() ? it->second : defaultKeyBindings()[action];
    };
    InputLayer& layer = inputLayer();
    layer.setAxis({"Horizontal", {key("left"), "left", "pad_left"}, {key("right"), "right", "pad_right"}, {"pad_leftx"}});
    layer.setAxis({"Vertical", {key("back"), "down", "pad_down"}, {key("forward"), "up", "pad_up"}, {"pad_lefty"}});
    layer.setAxis({"Orbit", {key("turn_left")}, {key("turn_right")}, {"pad_rightx"}});
    layer.setButton({"Jump", {key("jump"), "pad_a"}});
}

}  // namespace gold

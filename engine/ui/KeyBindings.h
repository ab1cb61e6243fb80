#pragma once
// The keys a player may rebind, each an action of the input layer: walking, jumping and turning
// the view. The arrow keys and the gamepad stay bound beside them.
#include <map>
#include <string>
#include <vector>

namespace gold {

struct KeyAction {
    const char* name;   // as settings.toml names it: "forward"
    const char* label;  // as the options panel shows it: "Walk forward"
    const char* key;    // the default key, as platform/Input.h names keys
};

const std::vector<KeyAction>& keyActions();
// Action name -> key, every action present.
std::map<std::string, std::string> defaultKeyBindings();
// Whether `key` can be a binding: a key name as the window spells it (lower case, no blanks).
bool isKeyName(const std::string& key);
// A key as a player reads it: "w" -> "W", "space" -> "Space".
std::string keyLabel(std::string key);
// Binds `action` to `key`; an action that had that key takes the action's old key in exchange.
void rebind(std::map<std::string, std::string>& keys, const std::string& action, const std::string& key);
// Sets the input layer's "Horizontal", "Vertical", "Orbit" and "Jump" from the bindings.
void applyKeyBindings(const std::map<std::string, std::string>& keys);

}  // namespace gold

#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Mesh.h"  // Renderer, which scenes list beside animators
#include "platform/SceneObject.h"

namespace gold {

// Plays named states; a state it doesn't have plays nothing.
class Animator : public Component {
public:
    std::vector<std::string> states;

    void play(const std::string& state);
    void setFloat(const std::string& name, float v) { floats_[name] = v; }
    void setBool(const std::string& name, bool v) { bools_[name] = v; }
    float getFloat(const std::string& name) const;
    bool getBool(const std::string& name) const;
    const std::string& current() const { return current_; }
    ~Animator() override;

private:
    std::string current_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
};

class Camera : public Component {
public:
    float fieldOfView = 60;
};

class Light : public Component {
public:
    Color color;
    float intensity = 1;
};

}  // namespace gold

#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Mesh.h"  // Renderer, which scenes list beside animators
#include "platform/SceneObject.h"

namespace gold {

// Plays named states; a state it doesn't have plays nothing. With a figure (a name under
// assets/figures/) the engine builds the figure's parts under the object and moves them.
class Animator final : public Component {
public:
    std::vector<std::string> states;
    std::string figure;

    void play(const std::string& state);
    void setFloat(const std::string& name, float v) { floats_[name] = v; }
    void setBool(const std::string& name, bool v) { bools_[name] = v; }
    float getFloat(const std::string& name) const;
    bool getBool(const std::string& name) const;
    const std::string& current() const { return current_; }
    ~Animator() override;
    void onAttached() override;
    void onDetaching() override;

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
    std::string kind = "directional";  // "directional" (the sun, along the object's forward) or "spot"
    Color color;
    float intensity = 1;
    float range = 30;      // spot: how far it reaches
    float spotAngle = 40;  // spot: the cone's full angle in degrees
};

}  // namespace gold

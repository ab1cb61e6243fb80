// The hero and the sage as jointed figures of simple parts, and one clip per animator state.
// Angles are degrees about x, y, z (z, then x, then y, like every rotation in the game); a
// negative x swings a limb forward. Positions are offsets from a part's rest place.
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "tools/assetgen/Dsp.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Palette.h"

namespace assetgen {

namespace {

using Json = nlohmann::ordered_json;

// Three decimals keep the files short and the same on every machine.
double r3(double v) {
    double s = v * 1000;
    long long q = static_cast<long long>(s >= 0 ? s + 0.5 : s - 0.5);
    return static_cast<double>(q) / 1000;
}
Json vec(double x, double y, double z) { return Json::array({r3(x), r3(y), r3(z)}); }
std::string hex(Rgb c) {
    char b[8];
    std::snprintf(b, sizeof b, "#%02x%02x%02x", c.r, c.g, c.b);
    return b;
}

struct V3 {
    double x = 0, y = 0, z = 0;
};

struct Part {
    std::string name, parent, mesh;
    V3 pivot, meshOffset, size;
    Rgb colour;
};

Json partJson(const Part& p) {
    return {{"name", p.name}, {"parent", p.parent}, {"mesh", p.mesh}, {"pivot", vec(p.pivot.x, p.pivot.y, p.pivot.z)},
            {"meshOffset", vec(p.meshOffset.x, p.meshOffset.y, p.meshOffset.z)},
            {"size", vec(p.size.x, p.size.y, p.size.z)}, {"color", hex(p.colour)}};
}

// A clip under construction: keys per part, either written out or sampled from a function.
class Clip {
public:
    Clip(std::string name, double length, std::string end) : name_(std::move(name)), length_(length), end_(std::move(end)) {}
    using Keys = std::vector<std::pair<double, V3>>;
    Clip& rot(const std::string& part, Keys keys) { return track(part, "rotation", std::move(keys)); }
    Clip& pos(const std::string& part, Keys keys) { return track(part, "position", std::move(keys)); }
    // Samples f(phase 0..1) at `steps` even keys plus the closing one.
    Clip& rotFn(const std::string& part, int steps, const std::function<V3(double)>& f) { return track(part, "rotation", sample(steps, f)); }
    Clip& posFn(const std::string& part, int steps, const std::function<V3(double)>& f) { return track(part, "position", sample(steps, f)); }

    Json json() const {
        Json tracks = Json::array();
        for (auto& [part, kinds] : order_) {
            Json t = {{"part", part}};
            for (auto& [kind, keys] : kinds) {
                Json k = Json::array();
                for (auto& [time, v] : keys) k.push_back(Json::array({r3(time), r3(v.x), r3(v.y), r3(v.z)}));
                t[kind] = k;
            }
            tracks.push_back(t);
        }
        return {{"name", name_}, {"length", r3(length_)}, {"end", end_}, {"tracks", tracks}};
    }

private:
    Keys sample(int steps, const std::function<V3(double)>& f) const {
        Keys k;
        for (int i = 0; i <= steps; ++i) k.push_back({length_ * i / steps, f(static_cast<double>(i) / steps)});
        return k;
    }
    Clip& track(const std::string& part, const std::string& kind, Keys keys) {
        for (auto& [p, kinds] : order_)
            if (p == part) {
                kinds.push_back({kind, std::move(keys)});
                return *this;
            }
        order_.push_back({part, {{kind, std::move(keys)}}});
        return *this;
    }
    std::string name_;
    double length_;
    std::string end_;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, Keys>>>> order_;
};

double s(double phase) { return dsin(kTwoPi * phase); }
double c(double phase) { return dcos(kTwoPi * phase); }
double pos0(double v) { return v > 0 ? v : 0; }

std::vector<Part> heroParts() {
    using namespace pal;
    return {
        {"Hips", "", "cube", {0, 0.95, 0}, {0, 0, 0}, {0.32, 0.16, 0.2}, trousers},
        {"Belt", "Hips", "cube", {0, 0.07, 0}, {0, 0, 0}, {0.34, 0.06, 0.22}, belt},
        {"Spine", "Hips", "cube", {0, 0.08, 0}, {0, 0.24, 0}, {0.38, 0.44, 0.22}, shirt},
        {"Head", "Spine", "cube", {0, 0.5, 0}, {0, 0.15, 0}, {0.26, 0.28, 0.26}, skin},
        {"Hair", "Head", "cube", {0, 0.28, -0.02}, {0, 0, 0}, {0.28, 0.08, 0.28}, hair},
        {"LeftEye", "Head", "cube", {-0.06, 0.17, 0.13}, {0, 0, 0}, {0.04, 0.05, 0.02}, ink},
        {"RightEye", "Head", "cube", {0.06, 0.17, 0.13}, {0, 0, 0}, {0.04, 0.05, 0.02}, ink},
        {"LeftUpperArm", "Spine", "cube", {-0.25, 0.42, 0}, {0, -0.14, 0}, {0.1, 0.3, 0.1}, shirt},
        {"LeftLowerArm", "LeftUpperArm", "cube", {0, -0.29, 0}, {0, -0.13, 0}, {0.09, 0.27, 0.09}, skin},
        {"LeftHand", "LeftLowerArm", "sphere", {0, -0.28, 0}, {0, -0.03, 0}, {0.1, 0.1, 0.1}, skin},
        {"RightUpperArm", "Spine", "cube", {0.25, 0.42, 0}, {0, -0.14, 0}, {0.1, 0.3, 0.1}, shirt},
        {"RightLowerArm", "RightUpperArm", "cube", {0, -0.29, 0}, {0, -0.13, 0}, {0.09, 0.27, 0.09}, skin},
        {"RightHand", "RightLowerArm", "sphere", {0, -0.28, 0}, {0, -0.03, 0}, {0.1, 0.1, 0.1}, skin},
        {"LeftUpperLeg", "Hips", "cube", {-0.1, -0.05, 0}, {0, -0.21, 0}, {0.14, 0.42, 0.14}, trousers},
        {"LeftLowerLeg", "LeftUpperLeg", "cube", {0, -0.42, 0}, {0, -0.2, 0}, {0.12, 0.4, 0.12}, trousers},
        {"LeftFoot", "LeftLowerLeg", "cube", {0, -0.4, 0}, {0, -0.04, 0.05}, {0.13, 0.08, 0.24}, boots},
        {"RightUpperLeg", "Hips", "cube", {0.1, -0.05, 0}, {0, -0.21, 0}, {0.14, 0.42, 0.14}, trousers},
        {"RightLowerLeg", "RightUpperLeg", "cube", {0, -0.42, 0}, {0, -0.2, 0}, {0.12, 0.4, 0.12}, trousers},
        {"RightFoot", "RightLowerLeg", "cube", {0, -0.4, 0}, {0, -0.04, 0.05}, {0.13, 0.08, 0.24}, boots},
    };
}

// One stride: legs swing `leg` degrees, knees bend up to `knee`, arms answer the legs.
Clip stride(const std::string& name, double length, const std::string& end, int cycles, double leg, double knee,
            double arm, double elbow, double lean, double bob) {
    Clip k(name, length, end);
    const int steps = 8 * cycles;
    auto ph = [cycles](double p) { return p * cycles; };
    k.rotFn("LeftUpperLeg", steps, [=](double p) { return V3{-leg * s(ph(p)), 0, 0}; });
    k.rotFn("RightUpperLeg", steps, [=](double p) { return V3{leg * s(ph(p)), 0, 0}; });
    // A knee bends while its leg swings through, ahead of the thigh by a quarter turn.
    k.rotFn("LeftLowerLeg", steps, [=](double p) { return V3{6 + knee * pos0(c(ph(p) + 0.1)), 0, 0}; });
    k.rotFn("RightLowerLeg", steps, [=](double p) { return V3{6 + knee * pos0(-c(ph(p) + 0.1)), 0, 0}; });
    k.rotFn("LeftUpperArm", steps, [=](double p) { return V3{arm * s(ph(p)), 0, -4}; });
    k.rotFn("RightUpperArm", steps, [=](double p) { return V3{-arm * s(ph(p)), 0, 4}; });
    k.rotFn("LeftLowerArm", steps, [=](double) { return V3{-elbow, 0, 0}; });
    k.rotFn("RightLowerArm", steps, [=](double) { return V3{-elbow, 0, 0}; });
    k.rotFn("Spine", steps, [=](double p) { return V3{lean, 6 * s(ph(p)), 0}; });
    k.posFn("Hips", steps, [=](double p) { return V3{0, -bob * 0.5 + bob * 0.5 * c(2 * ph(p)), 0}; });
    return k;
}

std::vector<Clip> heroClips() {
    std::vector<Clip> v;
    // Motor-driven locomotion.
    {
        Clip k("Idle", 3, "loop");
        k.rotFn("Spine", 12, [](double p) { return V3{1.5 * s(p), 0, 0}; });
        k.rotFn("Head", 12, [](double p) { return V3{-1.5 * s(p), 8 * s(p * 1) * s(p * 1), 0}; });
        k.rotFn("LeftUpperArm", 12, [](double p) { return V3{0, 0, -4 - 2 * s(p)}; });
        k.rotFn("RightUpperArm", 12, [](double p) { return V3{0, 0, 4 + 2 * s(p)}; });
        k.rotFn("LeftLowerArm", 12, [](double) { return V3{-8, 0, 0}; });
        k.rotFn("RightLowerArm", 12, [](double) { return V3{-8, 0, 0}; });
        v.push_back(k);
    }
    // Cycle lengths match the motor's speeds (2 and 4 m/s), so the feet do not slide.
    v.push_back(stride("Walk", 0.76, "loop", 1, 26, 40, 22, 15, 3, 0.03));
    v.push_back(stride("Run", 0.64, "loop", 1, 46, 80, 42, 70, 12, 0.06));
    {
        // Sampled by the vertical speed: the start rises, the end falls.
        Clip k("Jump", 1, "hold");
        k.rot("LeftUpperLeg", {{0, {-50, 0, 0}}, {1, {-15, 0, 0}}});
        k.rot("LeftLowerLeg", {{0, {80, 0, 0}}, {1, {20, 0, 0}}});
        k.rot("RightUpperLeg", {{0, {-10, 0, 0}}, {1, {-5, 0, 0}}});
        k.rot("RightLowerLeg", {{0, {30, 0, 0}}, {1, {10, 0, 0}}});
        k.rot("LeftUpperArm", {{0, {-150, 0, -10}}, {1, {-30, 0, -60}}});
        k.rot("RightUpperArm", {{0, {-150, 0, 10}}, {1, {-30, 0, 60}}});
        k.rot("Spine", {{0, {-6, 0, 0}}, {1, {6, 0, 0}}});
        v.push_back(k);
    }
    {
        Clip k("Crouch", 1, "loop");
        k.pos("Hips", {{0, {0, -0.34, 0}}});
        k.rot("LeftUpperLeg", {{0, {-80, 0, -6}}});
        k.rot("RightUpperLeg", {{0, {-80, 0, 6}}});
        k.rot("LeftLowerLeg", {{0, {115, 0, 0}}});
        k.rot("RightLowerLeg", {{0, {115, 0, 0}}});
        k.rot("LeftFoot", {{0, {-35, 0, 0}}});
        k.rot("RightFoot", {{0, {-35, 0, 0}}});
        k.rot("Spine", {{0, {28, 0, 0}}});
        k.rot("Head", {{0, {-22, 0, 0}}});
        k.rot("LeftUpperArm", {{0, {-35, 0, -8}}});
        k.rot("RightUpperArm", {{0, {-35, 0, 8}}});
        k.rot("LeftLowerArm", {{0, {-30, 0, 0}}});
        k.rot("RightLowerArm", {{0, {-30, 0, 0}}});
        v.push_back(k);
    }
    // The states the scripts play by name.
    {
        Clip k("Dying", 1.4, "hold");
        k.pos("Hips", {{0, {0, 0, 0}}, {0.35, {0, -0.3, 0}}, {1.1, {0, -0.78, -0.1}}, {1.4, {0, -0.8, -0.1}}});
        k.rot("Hips", {{0, {0, 0, 0}}, {0.35, {-10, 0, 0}}, {1.1, {-86, 0, 0}}, {1.25, {-80, 0, 0}}, {1.4, {-88, 0, 0}}});
        k.rot("LeftLowerLeg", {{0, {0, 0, 0}}, {0.35, {50, 0, 0}}, {1.1, {10, 0, 0}}});
        k.rot("RightLowerLeg", {{0, {0, 0, 0}}, {0.35, {40, 0, 0}}, {1.1, {25, 0, 0}}});
        k.rot("LeftUpperArm", {{0, {0, 0, 0}}, {0.5, {-60, 0, -40}}, {1.2, {0, 0, -80}}});
        k.rot("RightUpperArm", {{0, {0, 0, 0}}, {0.5, {-60, 0, 40}}, {1.2, {0, 0, 80}}});
        k.rot("Head", {{0, {0, 0, 0}}, {0.6, {-20, 0, 0}}, {1.3, {0, 25, 0}}});
        v.push_back(k);
    }
    {
        Clip k("Hit", 0.5, "once");
        k.rot("Spine", {{0, {0, 0, 0}}, {0.08, {-22, 0, 0}}, {0.5, {0, 0, 0}}});
        k.rot("Head", {{0, {0, 0, 0}}, {0.08, {-18, 0, 0}}, {0.5, {0, 0, 0}}});
        k.rot("LeftUpperArm", {{0, {0, 0, 0}}, {0.1, {-30, 0, -45}}, {0.5, {0, 0, 0}}});
        k.rot("RightUpperArm", {{0, {0, 0, 0}}, {0.1, {-30, 0, 45}}, {0.5, {0, 0, 0}}});
        k.pos("Hips", {{0, {0, 0, 0}}, {0.1, {0, 0, -0.08}}, {0.5, {0, 0, 0}}});
        v.push_back(k);
    }
    {
        Clip k("HitOnSide", 0.6, "once");
        k.rot("Spine", {{0, {0, 0, 0}}, {0.1, {0, -15, 24}}, {0.6, {0, 0, 0}}});
        k.rot("Head", {{0, {0, 0, 0}}, {0.12, {0, 0, 18}}, {0.6, {0, 0, 0}}});
        k.rot("LeftUpperArm", {{0, {0, 0, 0}}, {0.12, {0, 0, -50}}, {0.6, {0, 0, 0}}});
        k.pos("Hips", {{0, {0, 0, 0}}, {0.1, {0.1, -0.03, 0}}, {0.6, {0, 0, 0}}});
        v.push_back(k);
    }
    {
        Clip k("HitOnPlace", 0.9, "once");
        k.rot("Spine", {{0, {0, 0, 0}}, {0.15, {32, 0, 0}}, {0.6, {28, 0, 0}}, {0.9, {0, 0, 0}}});
        k.rot("Head", {{0, {0, 0, 0}}, {0.15, {20, 0, 0}}, {0.9, {0, 0, 0}}});
        k.rot("LeftUpperArm", {{0, {0, 0, 0}}, {0.15, {-140, 0, 20}}, {0.6, {-135, 0, 20}}, {0.9, {0, 0, 0}}});
        k.rot("RightUpperArm", {{0, {0, 0, 0}}, {0.15, {-140, 0, -20}}, {0.6, {-135, 0, -20}}, {0.9, {0, 0, 0}}});
        k.rot("LeftLowerArm", {{0, {0, 0, 0}}, {0.15, {-80, 0, 0}}, {0.9, {0, 0, 0}}});
        k.rot("RightLowerArm", {{0, {0, 0, 0}}, {0.15, {-80, 0, 0}}, {0.9, {0, 0, 0}}});
        k.rot("LeftLowerLeg", {{0, {0, 0, 0}}, {0.15, {35, 0, 0}}, {0.9, {0, 0, 0}}});
        k.rot("RightLowerLeg", {{0, {0, 0, 0}}, {0.15, {35, 0, 0}}, {0.9, {0, 0, 0}}});
        k.pos("Hips", {{0, {0, 0, 0}}, {0.15, {0, -0.1, 0}}, {0.9, {0, 0, 0}}});
        v.push_back(k);
    }
    {
        Clip k("Talking1", 3, "once");
        k.rotFn("RightUpperArm", 24, [](double p) { return V3{-45 - 15 * s(3 * p), 0, 12}; });
        k.rotFn("RightLowerArm", 24, [](double p) { return V3{-55 - 15 * s(3 * p + 0.25), 0, 0}; });
        k.rotFn("Head", 24, [](double p) { return V3{5 * s(6 * p), 4 * s(p), 0}; });
        k.rotFn("Spine", 24, [](double p) { return V3{0, 6 * s(p), 0}; });
        v.push_back(k);
    }
    {
        Clip k("Talking2", 3, "once");
        k.rotFn("LeftUpperArm", 24, [](double p) { return V3{-30 - 10 * s(2 * p), 0, -35 - 10 * s(2 * p)}; });
        k.rotFn("RightUpperArm", 24, [](double p) { return V3{-30 - 10 * s(2 * p), 0, 35 + 10 * s(2 * p)}; });
        k.rotFn("LeftLowerArm", 24, [](double) { return V3{-40, 0, 0}; });
        k.rotFn("RightLowerArm", 24, [](double) { return V3{-40, 0, 0}; });
        k.rotFn("Head", 24, [](double p) { return V3{-4, 0, 8 * s(p)}; });
        v.push_back(k);
    }
    {
        Clip k = stride("EnterDoor", 1.2, "once", 1, 22, 35, 0, 0, 4, 0.03);
        k.rot("LeftUpperArm", {{0, {0, 0, 0}}, {0.3, {-85, 0, 0}}, {0.9, {-80, 0, 0}}, {1.2, {0, 0, 0}}});
        k.rot("RightUpperArm", {{0, {0, 0, 0}}, {0.3, {-85, 0, 0}}, {0.9, {-80, 0, 0}}, {1.2, {0, 0, 0}}});
        v.push_back(k);
    }
    {
        Clip k("Punch", 0.6, "once");
        k.rot("RightUpperArm", {{0, {0, 0, 0}}, {0.12, {-40, 0, 20}}, {0.22, {-92, 0, 0}}, {0.6, {0, 0, 0}}});
        k.rot("RightLowerArm", {{0, {0, 0, 0}}, {0.12, {-110, 0, 0}}, {0.22, {-5, 0, 0}}, {0.6, {0, 0, 0}}});
        k.rot("LeftUpperArm", {{0, {0, 0, 0}}, {0.2, {-50, 0, -10}}, {0.6, {0, 0, 0}}});
        k.rot("LeftLowerArm", {{0, {0, 0, 0}}, {0.2, {-100, 0, 0}}, {0.6, {0, 0, 0}}});
        k.rot("Spine", {{0, {0, 0, 0}}, {0.12, {0, 20, 0}}, {0.22, {5, -28, 0}}, {0.6, {0, 0, 0}}});
        v.push_back(k);
    }
    {
        Clip k("Kick", 0.7, "once");
        k.rot("RightUpperLeg", {{0, {0, 0, 0}}, {0.15, {-30, 0, 0}}, {0.28, {-95, 0, 0}}, {0.7, {0, 0, 0}}});
        k.rot("RightLowerLeg", {{0, {0, 0, 0}}, {0.15, {90, 0, 0}}, {0.28, {0, 0, 0}}, {0.7, {0, 0, 0}}});
        k.rot("Spine", {{0, {0, 0, 0}}, {0.28, {-14, 0, 0}}, {0.7, {0, 0, 0}}});
        k.rot("LeftUpperArm", {{0, {0, 0, 0}}, {0.28, {-20, 0, -55}}, {0.7, {0, 0, 0}}});
        k.rot("RightUpperArm", {{0, {0, 0, 0}}, {0.28, {-20, 0, 55}}, {0.7, {0, 0, 0}}});
        v.push_back(k);
    }
    v.push_back(stride("Walking", 2.4, "once", 2, 26, 40, 22, 15, 3, 0.03));
    {
        Clip k("Victory", 2.2, "once");
        k.pos("Hips", {{0, {0, 0, 0}}, {0.25, {0, -0.15, 0}}, {0.5, {0, 0.3, 0}}, {0.75, {0, 0, 0}}, {1.0, {0, -0.05, 0}}, {1.25, {0, 0.2, 0}}, {1.5, {0, 0, 0}}});
        k.rot("LeftUpperArm", {{0, {0, 0, 0}}, {0.4, {0, 0, -165}}, {1.8, {0, 0, -160}}, {2.2, {0, 0, 0}}});
        k.rot("RightUpperArm", {{0, {0, 0, 0}}, {0.4, {0, 0, 165}}, {1.8, {0, 0, 160}}, {2.2, {0, 0, 0}}});
        k.rot("LeftLowerArm", {{0, {0, 0, 0}}, {0.4, {0, 0, -20}}, {1.8, {0, 0, -20}}, {2.2, {0, 0, 0}}});
        k.rot("RightLowerArm", {{0, {0, 0, 0}}, {0.4, {0, 0, 20}}, {1.8, {0, 0, 20}}, {2.2, {0, 0, 0}}});
        k.rot("LeftLowerLeg", {{0, {0, 0, 0}}, {0.25, {40, 0, 0}}, {0.5, {5, 0, 0}}, {1.0, {30, 0, 0}}, {1.25, {5, 0, 0}}, {1.5, {0, 0, 0}}});
        k.rot("RightLowerLeg", {{0, {0, 0, 0}}, {0.25, {40, 0, 0}}, {0.5, {5, 0, 0}}, {1.0, {30, 0, 0}}, {1.25, {5, 0, 0}}, {1.5, {0, 0, 0}}});
        k.rot("Head", {{0, {0, 0, 0}}, {0.5, {-15, 0, 0}}, {1.8, {-12, 0, 0}}, {2.2, {0, 0, 0}}});
        v.push_back(k);
    }
    // The bottle dances, one per colour.
    {
        Clip k("DanceGreen", 2, "once");
        k.rotFn("LeftUpperArm", 16, [](double p) { return V3{0, 0, -100 - 40 * s(2 * p)}; });
        k.rotFn("RightUpperArm", 16, [](double p) { return V3{0, 0, 100 - 40 * s(2 * p)}; });
        k.rotFn("Spine", 16, [](double p) { return V3{0, 0, 10 * s(2 * p)}; });
        k.rotFn("Head", 16, [](double p) { return V3{0, 0, -8 * s(2 * p)}; });
        k.posFn("Hips", 16, [](double p) { return V3{0.06 * s(2 * p), 0, 0}; });
        v.push_back(k);
    }
    {
        Clip k("DanceBlue", 2, "once");
        k.rotFn("Hips", 16, [](double p) { return V3{0, 360 * p, 0}; });
        k.rotFn("LeftUpperArm", 16, [](double p) { return V3{0, 0, -160 * s(0.5 * p)}; });
        k.rotFn("RightUpperArm", 16, [](double p) { return V3{0, 0, 160 * s(0.5 * p)}; });
        k.posFn("Hips", 16, [](double p) { return V3{0, 0.05 * s(0.5 * p), 0}; });
        v.push_back(k);
    }
    {
        Clip k("DanceRed", 2, "once");
        // Four hops, fists pumping.
        k.posFn("Hips", 16, [](double p) { double h = s(4 * p); return V3{0, h > 0 ? 0.15 * h : 0.03 * h, 0}; });
        k.rotFn("LeftLowerLeg", 16, [](double p) { return V3{pos0(-s(4 * p)) * 40, 0, 0}; });
        k.rotFn("RightLowerLeg", 16, [](double p) { return V3{pos0(-s(4 * p)) * 40, 0, 0}; });
        k.rotFn("LeftUpperArm", 16, [](double p) { return V3{-60 - 60 * pos0(s(4 * p)), 0, -10}; });
        k.rotFn("RightUpperArm", 16, [](double p) { return V3{-60 - 60 * pos0(-s(4 * p)), 0, 10}; });
        k.rotFn("LeftLowerArm", 16, [](double) { return V3{-90, 0, 0}; });
        k.rotFn("RightLowerArm", 16, [](double) { return V3{-90, 0, 0}; });
        v.push_back(k);
    }
    return v;
}

std::vector<Part> sageParts() {
    using namespace pal;
    return {
        {"Hips", "", "cube", {0, 0.9, 0}, {0, -0.42, 0}, {0.5, 0.86, 0.42}, robe},
        {"Spine", "Hips", "cube", {0, 0.02, 0}, {0, 0.25, 0}, {0.42, 0.5, 0.28}, robe},
        {"Head", "Spine", "cube", {0, 0.52, 0}, {0, 0.14, 0}, {0.26, 0.28, 0.26}, sageSkin},
        {"Beard", "Head", "cube", {0, 0.1, 0.14}, {0, -0.05, 0}, {0.22, 0.24, 0.06}, beard},
        {"HatBrim", "Head", "cube", {0, 0.28, 0}, {0, 0, 0}, {0.4, 0.05, 0.4}, robeDark},
        {"HatTop", "HatBrim", "cube", {0, 0.02, 0}, {0, 0.14, 0}, {0.22, 0.26, 0.22}, robeDark},
        {"LeftEye", "Head", "cube", {-0.06, 0.18, 0.13}, {0, 0, 0}, {0.04, 0.04, 0.02}, ink},
        {"RightEye", "Head", "cube", {0.06, 0.18, 0.13}, {0, 0, 0}, {0.04, 0.04, 0.02}, ink},
        {"LeftUpperArm", "Spine", "cube", {-0.27, 0.45, 0}, {0, -0.15, 0}, {0.13, 0.32, 0.13}, robeDark},
        {"LeftLowerArm", "LeftUpperArm", "cube", {0, -0.3, 0}, {0, -0.13, 0}, {0.12, 0.28, 0.12}, robeDark},
        {"LeftHand", "LeftLowerArm", "sphere", {0, -0.28, 0}, {0, -0.03, 0}, {0.1, 0.1, 0.1}, sageSkin},
        {"RightUpperArm", "Spine", "cube", {0.27, 0.45, 0}, {0, -0.15, 0}, {0.13, 0.32, 0.13}, robeDark},
        {"RightLowerArm", "RightUpperArm", "cube", {0, -0.3, 0}, {0, -0.13, 0}, {0.12, 0.28, 0.12}, robeDark},
        {"RightHand", "RightLowerArm", "sphere", {0, -0.28, 0}, {0, -0.03, 0}, {0.1, 0.1, 0.1}, sageSkin},
        {"Staff", "RightHand", "cube", {0, -0.03, 0.02}, {0, 0.1, 0}, {0.05, 1.6, 0.05}, wood},
    };
}

std::vector<Clip> sageClips() {
    std::vector<Clip> v;
    {
        Clip k("Idle", 4, "loop");
        k.rotFn("Spine", 16, [](double p) { return V3{4 + 1.5 * s(p), 0, 0}; });
        k.rotFn("Head", 16, [](double p) { return V3{-4, 10 * s(p), 0}; });
        k.rotFn("RightUpperArm", 16, [](double) { return V3{-20, 0, 6}; });
        k.rotFn("RightLowerArm", 16, [](double) { return V3{-60, 0, 0}; });
        k.rotFn("RightHand", 16, [](double) { return V3{80, 0, 0}; });
        v.push_back(k);
    }
    {
        Clip k("Yelling", 2, "once");
        k.rotFn("Spine", 16, [](double p) { return V3{-10 * s(p * 0.5), 0, 0}; });
        k.rotFn("Head", 16, [](double p) { return V3{-18 * s(p * 0.5) + 4 * s(6 * p), 0, 0}; });
        k.rotFn("LeftUpperArm", 16, [](double p) { return V3{-150 * s(p * 0.5), 0, -15 + 8 * s(5 * p)}; });
        k.rotFn("LeftLowerArm", 16, [](double p) { return V3{-40 * s(p * 0.5), 0, 0}; });
        // The staff stays planted: only the free arm shakes its fist.
        k.rotFn("RightUpperArm", 16, [](double p) { return V3{-20 - 8 * s(p * 0.5), 0, 6}; });
        k.rotFn("RightLowerArm", 16, [](double) { return V3{-60, 0, 0}; });
        k.rotFn("RightHand", 16, [](double) { return V3{80, 0, 0}; });
        v.push_back(k);
    }
    {
        Clip k("Pointing", 2, "once");
        k.rot("LeftUpperArm", {{0, {0, 0, 0}}, {0.35, {-92, -10, 0}}, {1.6, {-90, -10, 0}}, {2, {0, 0, 0}}});
        k.rot("LeftLowerArm", {{0, {0, 0, 0}}, {0.35, {-4, 0, 0}}, {2, {0, 0, 0}}});
        k.rot("Head", {{0, {-4, 0, 0}}, {0.35, {-6, -18, 0}}, {1.6, {-6, -18, 0}}, {2, {-4, 0, 0}}});
        k.rot("Spine", {{0, {4, 0, 0}}, {0.35, {2, -10, 0}}, {2, {4, 0, 0}}});
        k.rot("RightUpperArm", {{0, {-20, 0, 6}}});
        k.rot("RightLowerArm", {{0, {-60, 0, 0}}});
        k.rot("RightHand", {{0, {80, 0, 0}}});
        v.push_back(k);
    }
    return v;
}

bool flat(const Json& j) {
    if (!j.is_array()) return !j.is_object();
    for (auto& e : j)
        if (!e.is_primitive()) return false;
    return true;
}

// Readable and short: objects one key a line, number lists on one line.
void writeJson(std::string& out, const Json& j, int depth) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    if (flat(j)) {
        out += j.dump();
        return;
    }
    if (j.is_array()) {
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += pad + "  ";
            writeJson(out, j[i], depth + 1);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "]";
        return;
    }
    out += "{\n";
    std::size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += pad + "  " + Json(it.key()).dump() + ": ";
        writeJson(out, it.value(), depth + 1);
        out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "}";
}

std::string text(const Json& j) {
    std::string s;
    writeJson(s, j, 0);
    return s + "\n";
}

Json figure(const std::string& name, const std::vector<Part>& parts, const std::vector<Clip>& clips, Json locomotion) {
    Json j;
    j["figure"] = name;
    Json p = Json::array();
    for (auto& part : parts) p.push_back(partJson(part));
    j["parts"] = p;
    j["locomotion"] = std::move(locomotion);
    Json c = Json::array();
    for (auto& clip : clips) c.push_back(clip.json());
    j["clips"] = c;
    return j;
}

}  // namespace

void writeFigures(Output& out) {
    struct Entry {
        const char* name;
        const char* use;
        Json j;
    };
    const Entry figures[] = {
        {"hero", "the player's character in both levels",
         figure("hero", heroParts(), heroClips(),
                {{"idle", "Idle"}, {"walk", "Walk"}, {"run", "Run"}, {"jump", "Jump"}, {"crouch", "Crouch"}})},
        {"sage", "the sage of level one", figure("sage", sageParts(), sageClips(), {{"idle", "Idle"}})},
    };
    std::string md =
        "# Figures\n\n"
        "Made by `goldroad_assetgen` (tools/assetgen/); do not edit them by hand. An `Animator` with\n"
        "`\"figure\": \"<name>\"` gets the figure's parts under its object. List in its `states` the\n"
        "states the scripts play; a state missing there or here plays nothing. The locomotion clips\n"
        "are blended by the character motor and need not be listed.\n\n"
        "| Figure | What it is | Parts | States the scripts play (seconds, end) | Locomotion |\n|---|---|---|---|---|\n";
    for (auto& f : figures) {
        out.writeText(std::string("figures/") + f.name + ".json", text(f.j));
        std::string states, loco;
        for (auto& [slot, clip] : f.j["locomotion"].items()) loco += (loco.empty() ? "" : ", ") + slot + " `" + clip.get<std::string>() + "`";
        for (auto& c : f.j["clips"]) {
            std::string n = c["name"].get<std::string>();
            bool isLoco = false;
            for (auto& [slot, clip] : f.j["locomotion"].items()) isLoco = isLoco || clip.get<std::string>() == n;
            if (isLoco) continue;
            char len[16];
            std::snprintf(len, sizeof len, "%.1f", c["length"].get<double>());
            states += (states.empty() ? "" : ", ") + ("`" + n + "` (" + len + ", " + c["end"].get<std::string>() + ")");
        }
        md += std::string("| `") + f.name + "` | " + f.use + " | " + std::to_string(f.j["parts"].size()) + " | " + states + " | " + loco + " |\n";
    }
    out.writeText("figures/FIGURES.md", md);
}

}  // namespace assetgen

#pragma once
// A jointed figure: parts in a hierarchy, each a joint with a simple mesh hung from it, and the
// clips that move the joints. Read from the JSON files under assets/figures/.
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <nlohmann/json_fwd.hpp>

#include "platform/Math.h"

namespace gold {

struct FigurePart {
    std::string name;
    int parent = -1;          // index of an earlier part; -1 hangs from the animated object
    std::string mesh;         // a renderer mesh name
    Vec3 pivot;               // joint place in the parent joint's space
    Vec3 meshOffset;          // mesh centre from the joint
    Vec3 size{1, 1, 1};       // mesh scale
    Color color;
};

struct RotationKey {
    float time;
    Quat value;
};
struct PositionKey {
    float time;
    Vec3 value;  // offset from the rest pivot
};

struct FigureTrack {
    int part = 0;
    std::vector<RotationKey> rotation;
    std::vector<PositionKey> position;
};

enum class ClipEnd { Loop, Once, Hold };

struct FigureClip {
    std::string name;
    float length = 1;
    ClipEnd end = ClipEnd::Once;
    std::vector<FigureTrack> tracks;
};

struct Figure {
    std::string name;
    std::vector<FigurePart> parts;
    std::vector<FigureClip> clips;
    // Clips the motor's parameters blend; empty names are left out.
    std::string idle, walk, run, jump, crouch;

    const FigureClip* clip(const std::string& name) const;
    int partIndex(const std::string& name) const;
};

// A figure file that does not hold together; the text names the file and the key.
struct FigureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Figure parseFigure(const nlohmann::json& j, const std::string& where);
Figure loadFigure(const std::filesystem::path& file);

// Figures by name from one folder, each read once.
class FigureLibrary {
public:
    explicit FigureLibrary(std::filesystem::path dir) : dir_(std::move(dir)) {}
    // Null when the file is missing or bad; `error` then says why.
    const Figure* get(const std::string& name, std::string* error = nullptr);

private:
    std::filesystem::path dir_;
    std::map<std::string, std::shared_ptr<Figure>> cache_;
    std::map<std::string, std::string> errors_;
};

}  // namespace gold

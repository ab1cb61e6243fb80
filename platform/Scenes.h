#pragma once
// Scene loading by name or build index. A load takes effect at the next frame; the last
// request made during a frame wins.
#include <string>
#include <vector>

#include "platform/Sequence.h"

namespace gold {

class Scenes {
public:
    virtual ~Scenes() = default;
    virtual void load(const std::string& name) = 0;
    virtual void load(int buildIndex) = 0;
    // Completes in a later frame, when the new scene is in place.
    virtual AsyncOperation loadInBackground(int buildIndex) = 0;
    virtual const std::string& current() const = 0;
    virtual int currentBuildIndex() const = 0;
    virtual const std::vector<std::string>& buildList() const = 0;
};

Scenes& scenes();

}  // namespace gold

#pragma once
// Application and screen services.
#include <string>

namespace gold {

enum class Orientation { Portrait, LandscapeLeft, LandscapeRight, AutoRotation };

class Application {
public:
    virtual ~Application() = default;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    // Opens the URL in the desktop's own opener, never through a shell. False when it can't.
    virtual bool openUrl(const std::string& url) = 0;
    virtual void setOrientation(Orientation o) = 0;
    virtual Orientation orientation() const = 0;
    virtual void setTargetFrameRate(int fps) = 0;
    virtual int targetFrameRate() const = 0;
    virtual std::string platformName() const = 0;  // "desktop", "android", "ios"
};

Application& app();

}  // namespace gold

// goldroad: the game, headless runs, scenarios and tools.
#include "app/CommandLine.h"

#ifdef GOLDROAD_WINDOW
#include "app/window/WindowRun.h"

namespace {
// Packs the separate arguments into the options runWindow takes; without `seconds` the optional is
// passed on empty.
int runInWindow(const gold::GameOptions& options, std::optional<double> seconds, const std::filesystem::path& screenshot,
                const std::string& startScene) {
    gold::WindowRunOptions run;
    run.seconds = seconds;
    run.screenshot = screenshot;
    run.startScene = startScene;
    return gold::runWindow(options, run);
}
}  // namespace

int main(int argc, char** argv) {
    // A local is enough, since it lives until runGoldroad returns.
    const gold::WindowRunner window{&gold::displayAvailable, &runInWindow, gold::kNoWindow};
    return gold::runGoldroad(argc, argv, &window);
}
#else
// Built without the window, the null pointer takes the runner's place.
int main(int argc, char** argv) { return gold::runGoldroad(argc, argv, nullptr); }
#endif

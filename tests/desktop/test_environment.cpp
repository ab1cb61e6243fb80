// The window tests need no display and no sound card: an offscreen GL context and a silent audio
// device unless the environment names others.
#include <cstdlib>

namespace {
const bool kEnvironment = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    return true;
}();
}  // namespace

// Mesa unloads its drivers at exit in ways the leak checker reports as ours.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

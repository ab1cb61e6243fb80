/*
 * Runs the game with its real desktop layer in a hidden window and plays the user's part by
 * putting SDL events on the queue. open() must come first, as it makes the engine and the desktop
 * that the other helpers use. The input helpers take positions in UI coordinates, convert them to
 * the window's, and only queue the event; it takes effect when frames() steps the engine. Files
 * are kept in the fixture's own directory, and the game state is reset before and after each test.
 */
#include "tests/desktop/DesktopFixture.h"

#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/ui/WidgetLayout.h"
#include "app/GameSetup.h"
#include "game/core/GameState.h"
#include "platform/World.h"

namespace gold::test {

void DesktopFixture::SetUp() { resetGameState(); }

// The engine goes first, so the state is reset when no running game can still use it.
void DesktopFixture::TearDown() {
    engine.reset();
    resetGameState();
}

void DesktopFixture::open(const std::string& settingsToml, int width, int height) {
    // The caller's text comes after the [device] table, so keys given without a header of their
    // own land in that table, and a second [device] header would be invalid TOML. The service
    // addresses point at the local machine.
    auto settings = dir.path / "settings.toml";
    std::ofstream(settings) << "[ids]\napp_url = \"https://127.0.0.1:1/a.txt\"\n"
                               "interstitial_url = \"https://127.0.0.1:1/i.txt\"\n"
                               "rewarded_url = \"https://127.0.0.1:1/r.txt\"\n"
                               "[device]\nreachability = \"lan\"\n"
                            << settingsToml;
    // The game's own set-up, as the window run makes it.
    GameOptions o;
    o.dataDir = dir.path / "data";
    o.settingsFile = settings;
    o.headless = false;
    // logged() reads its lines from this sink, so it sees what the engine logs from its creation
    // on.
    o.logSinks.push_back(capture);
    engine = makeGameEngine(o);
    DesktopConfig d = defaultDesktopConfig(*engine);
    d.window.hidden = true;
    // Without vsync a step does not wait for the display, and long runs of frames stay quick.
    d.window.vsync = false;
    d.window.width = width;
    d.window.height = height;
    // The options file and the pictures go under the test's directory, apart from the settings
    // file written above.
    d.optionsFile = dir.path / "config" / "settings.toml";
    d.screenshotDir = dir.path / "pictures";
    desktop_ = &installDesktop(*engine, d);
}

std::size_t DesktopFixture::logged(const std::string& part) const {
    std::size_t n = 0;
    // Counts lines, not occurrences: a line holding the part twice adds one.
    for (auto& l : capture->lines) n += l.text.find(part) != std::string::npos;
    return n;
}

void DesktopFixture::frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
}

SceneObject& DesktopFixture::waitFor(const std::string& name, double limit) {
    // The limit is in seconds at 60 steps each, so 2 allows 120 looks. The look comes before the
    // step, so an object already present costs no frame.
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
        if (SceneObject* o = world::find(name).get()) return *o;
        frames(1);
    }
    ADD_FAILURE() << name << " never showed";
    // ADD_FAILURE only records the failure; the throw is needed because there is no object to
    // return a reference to.
    throw std::runtime_error(name + " never showed");
}

Vec2 DesktopFixture::centreOf(const std::string& name) {
    SceneObject* o = world::findAny(name).get();
    if (!o) throw std::runtime_error("no object " + name);
    // The rectangle is worked out for the present screen size, so a position taken before a resize
    // should be asked for again.
    return widgetRect(*o, engine->input().screenSize()).centre();
}

void DesktopFixture::mouse(Uint32 type, Vec2 ui, Uint8 button) {
    Vec2 w = desktop().toWindow(ui);
    SDL_Event ev{};
    ev.type = type;
    ev.button.windowID = desktop().window().id();
    ev.button.button = button;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // SDL wants whole window pixels, so the position is rounded to the nearest: 10.6 becomes 11.
    ev.button.x = static_cast<Sint32>(std::lround(w.x));
    ev.button.y = static_cast<Sint32>(std::lround(w.y));
    // SDL copies the event into its queue, so the local one may go out of scope.
    SDL_PushEvent(&ev);
}

void DesktopFixture::mouseMove(Vec2 ui) {
    Vec2 w = desktop().toWindow(ui);
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = desktop().window().id();
    ev.motion.x = static_cast<Sint32>(std::lround(w.x));
    ev.motion.y = static_cast<Sint32>(std::lround(w.y));
    SDL_PushEvent(&ev);
}

void DesktopFixture::finger(Uint32 type, long long id, Vec2 ui) {
    Vec2 w = desktop().toWindow(ui);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(desktop().window().sdl(), &ww, &wh);
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.fingerId = id;
    // Touch positions are fractions of the window, unlike the mouse's pixels: x = 400 in a window
    // 800 wide is sent as 0.5.
    ev.tfinger.x = w.x / static_cast<float>(ww);
    ev.tfinger.y = w.y / static_cast<float>(wh);
    ev.tfinger.windowID = desktop().window().id();
    SDL_PushEvent(&ev);
}

void DesktopFixture::key(Uint32 type, SDL_Keycode k) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.windowID = desktop().window().id();
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Only the key code is filled in. The scancode, modifiers and repeat count stay zero, so code
    // that reads those sees no key.
    ev.key.keysym.sym = k;
    SDL_PushEvent(&ev);
}

void DesktopFixture::pad(Uint32 type, Uint8 what, Sint16 value) {
    SDL_Event ev{};
    ev.type = type;
    // The meaning of what follows the type: an axis for motion, otherwise a button. The value is
    // used for an axis alone.
    if (type == SDL_CONTROLLERAXISMOTION) {
        ev.caxis.axis = what;
        ev.caxis.value = value;
    } else {
        ev.cbutton.button = what;
        ev.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&ev);
}

void DesktopFixture::windowEvent(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = desktop().window().id();
    ev.window.event = what;
    SDL_PushEvent(&ev);
}

// Press and release fall in separate frames, so the game sees the button held for one step. A
// click thus advances the game by two.
void DesktopFixture::click(Vec2 ui) {
    mouse(SDL_MOUSEBUTTONDOWN, ui);
    frames(1);
    mouse(SDL_MOUSEBUTTONUP, ui);
    frames(1);
}

void DesktopFixture::expectLooksLike(const std::string& name) {
    auto reference = std::filesystem::path(GOLDROAD_SOURCE_DIR) / "tests" / "desktop" / "reference" / (name + ".png");
    auto actual = std::filesystem::path(::testing::TempDir()) / ("goldroad-" + name + ".png");
    // The picture is only requested here; the frame after it draws and writes the file.
    desktop().requestScreenshot(actual);
    frames(1);
    ASSERT_TRUE(std::filesystem::exists(actual));
    // With the variable set to exactly 1, this frame becomes the reference and nothing is
    // compared.
    if (const char* u = std::getenv("GOLDROAD_UPDATE_REFERENCES"); u && std::string(u) == "1") {
        std::filesystem::create_directories(reference.parent_path());
        std::filesystem::copy_file(actual, reference, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0, n = 0;
    // Four channels are asked for whatever the file holds, so both arrays have the same layout and
    // i % 4 == 3 is alpha.
    unsigned char* a = stbi_load(actual.string().c_str(), &w1, &h1, &n, 4);
    unsigned char* b = stbi_load(reference.string().c_str(), &w2, &h2, &n, 4);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b) << "no reference picture " << reference << "; run with GOLDROAD_UPDATE_REFERENCES=1 to make it";
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(h1, h2);
    // Pictures of unequal size have already failed, and comparing them by index would read past
    // the smaller one.
    if (w1 == w2 && h1 == h2) {
        // Small differences (another Mesa, rounding) pass; a moved widget or a lost object does not.
        std::size_t bad = 0;
        double sum = 0;
        const std::size_t count = static_cast<std::size_t>(w1) * static_cast<std::size_t>(h1);
        for (std::size_t i = 0; i < count * 4; ++i) {
            int d = std::abs(int(a[i]) - int(b[i]));
            sum += d;
            // Counted per colour channel, so one pixel can add up to three; alpha is left out here
            // but is part of the sum.
            if (d > 48 && i % 4 != 3) ++bad;
        }
        // Two limits work together. At 800 x 600 this one lets 480 strong differences pass, which
        // catches a small spot that changed much; the mean below catches a faint change spread
        // over the whole picture.
        EXPECT_LE(static_cast<double>(bad) / static_cast<double>(count), 0.001)
            << name << ": " << bad << " pixels differ; this frame is in " << actual;
        EXPECT_LE(sum / static_cast<double>(count * 4), 0.75) << name << ": this frame is in " << actual;
    }
    stbi_image_free(a);
    stbi_image_free(b);
}

}  // namespace gold::test

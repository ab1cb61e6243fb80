#pragma once
// The page's test hook, in the browser test's build only: `Module.goldTest(query)` answers with
// JSON about the running game, or runs a whole-game check on a page without a window game.
namespace gold {
class Engine;
class CaptureSink;

// `engine` and `capture` are the window game's; both null on a checks page.
void installTestHook(Engine* engine, CaptureSink* capture);
}  // namespace gold

// Built with the game library's include path by the layering test, which expects it to fail:
// game code must not reach engine headers.
#include "engine/Engine.h"

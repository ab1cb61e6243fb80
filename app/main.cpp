// goldroad: the game, headless runs, scenarios and tools.
#include "app/CommandLine.h"

int main(int argc, char** argv) { return gold::runGoldroad(argc, argv); }

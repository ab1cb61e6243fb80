/*
 * Turns the level data that the hero scripts hold into the plain tables the check walks by.
 * placesOf copies one HeroLevel into a HeroPlaces; the lists are built on the first call and then
 * handed out by reference, so callers may keep pointers into them.
 */
#include "app/check/LevelHeroes.h"

#include "game/hero/scriptTest.h"
#include "game/hero/scriptTest2.h"

namespace gold::check {

namespace {
HeroPlaces placesOf(const char* script, const HeroLevel& level) {
    HeroPlaces h;
    h.script = script;
    // placeOf gives a pair, of which only the place is kept.
    for (const StartPlace& p : level.startPlaces) h.startPlaces.push_back(level.placeOf(p).first);
    for (const Door& d : level.doors) h.teleports.push_back({d.tag, d.landing});
    for (const char* tag : level.shownInPlay) h.shownInPlay.push_back(tag);
    return h;
}
}  // namespace

const std::vector<HeroPlaces>& heroPlaces() {
    static const std::vector<HeroPlaces> table{placesOf("scriptTest", scriptTest::level()),
                                               placesOf("scriptTest2", scriptTest2::level())};
    return table;
}

// Compared exactly with an object's tag; a solid door without its tag here would be no target, and
// its teleport would stay unused.
const std::vector<std::string>& targetTags() {
    static const std::vector<std::string> tags{"coin", "bottlegreen", "bottleblue", "bottlered", "door1", "door2",
                                               "door3", "door4", "barrelcoin", "finish1"};
    return tags;
}

const std::vector<std::string>& finishScripts() {
    static const std::vector<std::string> names{"FinishLevel", "FinishLevel2"};
    return names;
}

}  // namespace gold::check

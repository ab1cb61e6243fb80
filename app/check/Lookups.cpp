/*
 * Holds fixed tables of what the scripts look up in a scene and where the level heroes may stand,
 * land and finish. Each function builds its table on the first call and returns a reference to it,
 * so the data is shared, read-only and valid until the program ends.
 */
#include "app/check/Lookups.h"

namespace gold::check {

const std::vector<ScriptLookups>& scriptLookups() {
    // Shared by both hero entries. It must stand before `table`, whose initialiser reads it.
    static const std::vector<std::string> heroNames{"messagecentre", "messagecentre1", "messagecentre2", "messagecentre3",
                                                    "romboCount", "MessageAlarm"};
    static const std::vector<ScriptLookups> table{
        {"scriptTest",
         [] {
             // Works on a copy, so the extra name goes to this script and not to scriptTest2 as
             // well.
             auto n = heroNames;
             n.push_back("messagecentre4");
             return n;
         }(),
         {"sphere", "Interaction", "canvasinfo", "minimap", "canvasinitial", "canvasgetmorecoins", "canvaslost",
          "canvasover", "messagecanvas", "messagecanvas1", "messagecanvas2", "lastroad", "maze1start", "maze2start",
          "maze3start", "finish1", "door4", "door2", "door3"}},
        {"scriptTest2", heroNames,
         {"sphere", "Interaction", "canvasinfo", "minimap", "canvasinitial", "canvasgetmorecoins", "canvaslost",
          "canvasover", "door1", "door2", "door3", "goldroad", "barrelcoin"}},
        {"GetMoreCoinsClass", {"Loading_Watch", "Button_Watch"},
         {"canvasinitial", "canvasgetmorecoins", "getmorecoins", "getmorecoinsoff"}},
        {"StartLevel1", {"Button_continue", "Buttons", "Loading", "LoadingOver"},
         {"canvaslost", "canvasover", "canvasstart", "canvaslostfire"}},
        {"StartLevel2", {"Button_continue", "Buttons", "Loading", "LoadingOver"},
         {"canvaslost", "canvasover", "canvasstart", "canvaslostfire"}},
        {"StartGameScript", {"WaitMessage", "Button_continue", "Button_desc"}, {"canvasstart"}},
        {"PauseMenu", {"Buttons"}, {}},
        {"LoadScene", {"Button_continue", "Loading"}, {}},
        {"EarnCoin", {"coinCount"}, {}},
        {"EarnBottles", {"Bottles0", "Bottles1", "Bottles2", "Bottles3"}, {}},
        {"PositionClass", {}, {"coin"}},
        {"CheckInternet", {"internetMsg", "internetOk", "Button_Check"}, {}},
    };
    return table;
}

// Each entry gives script, start places, doors with their landings, and tags shown during play.
// Some landings repeat a start place: door2 of scriptTest leads back to its only one. scriptTest2
// lists its doors as shown in play, so they count even while hidden; scriptTest lists only
// finish1.
const std::vector<HeroPlaces>& heroPlaces() {
    static const std::vector<HeroPlaces> table{
        {"scriptTest",
         {{507.27f, -35.928f, 607.93f}},
         {{"door1", {327.4f, -35.928f, 595.464f}},
          {"door2", {507.27f, -35.928f, 607.93f}},
          {"door3", {534.42f, -35.928f, 1080}},
          {"door4", {110.93f, 0, 341.52f}}},
         {"finish1"}},
        {"scriptTest2",
         {{-509.1f, 0, 2193.1f}, {-185.6f, 1.2f, 1265.6f}, {371.7f, 0.69f, 2259.1f}},
         {{"door1", {-509.1f, 0, 2193.1f}}, {"door2", {371.7f, 0.69f, 2259.1f}}, {"door3", {98.2f, 0, 893.1f}}},
         {"goldroad", "door1", "door2", "door3"}},
    };
    return table;
}

// Each door tag of the table above is in this list too. Keep it so when adding a door: the walk
// finds doors among the targets, and a solid one gets there by its tag.
const std::vector<std::string>& targetTags() {
    static const std::vector<std::string> tags{"coin", "bottlegreen", "bottleblue", "bottlered", "door1", "door2",
                                               "door3", "door4", "barrelcoin", "finish1"};
    return tags;
}

// Class names, not tags: an object with such a script is a target whatever its tag.
const std::vector<std::string>& finishScripts() {
    static const std::vector<std::string> names{"FinishLevel", "FinishLevel2"};
    return names;
}

}  // namespace gold::check

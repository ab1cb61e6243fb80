#pragma once
// The statics of the script classes still to be written, and small helpers the game state shares.
#include <string>

#include "game/core/Statics.h"
#include "platform/Audio.h"
#include "platform/SceneObject.h"
#include "platform/Widgets.h"

namespace gold {

class Collider;

// Statics of classes not written yet: each moves into its class's header when the class is written.

struct StartLevel1Statics {
    int stage = 0;
    int coins = 0;
    int bottles = 0;
    int maze = 0;
    bool lost = false;
    bool over = false;
    int a = 3;
    static StartLevel1Statics firstUse();
};

struct StartLevel2Statics {
    int stage = 2;
    int coins = 0;
    int bottles = 0;
    int maze = 0;
    bool lost = false;
    bool over = false;
    int a = 3;
    static StartLevel2Statics firstUse();
};

struct FinishLevelStatics : PlainStatics<FinishLevelStatics> {
    bool b_var = false;
};
struct FinishLevel2Statics : PlainStatics<FinishLevel2Statics> {
    bool c_var = false;
};

struct GetMoreCoinsClassStatics : PlainStatics<GetMoreCoinsClassStatics> {
    bool novideoads = false;
    Ref<PictureWidget> btgetcoinsOn, btgetcoinsOff;
};

struct StartGameScriptStatics : PlainStatics<StartGameScriptStatics> {
    bool menu = false;
};

struct PauseMenuStatics : PlainStatics<PauseMenuStatics> {
    bool GameIsPaused = false;
};

struct TerrainSoundStatics : PlainStatics<TerrainSoundStatics> {
    Ref<AudioSource> audio;
    AudioClip audioClip;  // never assigned
};

struct ImageCentreStatics : PlainStatics<ImageCentreStatics> {
    Ref<PictureWidget> imglost;  // never assigned
};

// The lives text: "x" and the figure, no space.
inline std::string livesText(int lives) {
    std::string text = "x";
    text += std::to_string(lives);
    return text;
}

}  // namespace gold

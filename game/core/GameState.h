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

struct EarnCoinStatics : PlainStatics<EarnCoinStatics> {
    int score = 0;
    Ref<TextWidget> counter;
    Ref<Collider> other1;
};

struct EarnBottlesStatics : PlainStatics<EarnBottlesStatics> {
    int bottle = 3;
    Ref<PictureWidget> bottles0, bottles1, bottles2, bottles3;
    int score = 0;
    Ref<TextWidget> counter;
    Ref<Collider> other1;
};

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

// Shared shape of the two heroes' statics.
struct HeroStatics {
    Ref<TextWidget> party, messageman, messagealarm;
    Ref<PictureWidget> imglost, imggotgame, imglostcoins, imggameover;
    Ref<AudioSource> audio;
    std::string rombo;
    std::string msgalarm;
    int a = 0;
    int i = 0;
};

struct scriptTestStatics : HeroStatics, PlainStatics<scriptTestStatics> {
    ObjectRef lastroad, door1, door2, door3;
    Ref<PictureWidget> imgvideonotavailable;
};

struct scriptTest2Statics : HeroStatics, PlainStatics<scriptTest2Statics> {
    ObjectRef goldroad, door1, door2, door3;
};

struct timeCountStatics : PlainStatics<timeCountStatics> {
    float gameTimer = 0;
    int seconds = 0;
    int minutes = 0;
    int hours = 0;
    bool getcoins = false;
    int min = 0;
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

struct BarrelDistructionStatics : PlainStatics<BarrelDistructionStatics> {
    bool touch = false;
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

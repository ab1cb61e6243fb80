#pragma once
// The game state: class-level fields of the game's script classes, shared by every script and
// kept across scene changes for the whole process. Each class's set takes its initial values the
// first time anything touches it.
#include <functional>
#include <optional>
#include <string>

#include "platform/Audio.h"
#include "platform/SceneObject.h"
#include "platform/Widgets.h"

namespace gold {

class Collider;

namespace detail {
void onFreshState(std::function<void()> reset);
}

// The statics of class S, created on first use.
template <class S>
S& statics() {
    static std::optional<S> value;
    static const bool registered = (detail::onFreshState([] { value.reset(); }), true);
    (void)registered;
    if (!value) value.emplace(S::firstUse());
    return *value;
}

// Forgets every class's statics, as a new process would (tests, relaunch in scenarios).
void resetGameState();

template <class S>
struct PlainStatics {
    static S firstUse() { return S{}; }
};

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

struct CheckInternetStatics : PlainStatics<CheckInternetStatics> {
    bool cnx = false;
    Ref<PictureWidget> CheckInternett, InternetOk;
};

struct AdsDataStatics : PlainStatics<AdsDataStatics> {
    std::string idApp, idInterstitial, idRewardv, idRewardvgift;
};

struct BarrelDistructionStatics : PlainStatics<BarrelDistructionStatics> {
    bool touch = false;
};

struct CheckTriggerEnterStatics : PlainStatics<CheckTriggerEnterStatics> {
    bool enter = false;
};

struct PositionClassStatics : PlainStatics<PositionClassStatics> {
    ObjectRef sphereb1, sphereb2, sphereb3, sphereb4, sphereb5;
    ObjectRef spherec1, spherec2, spherec3, spherec4, spherec5;
};

struct ProceduralNumberGeneratorStatics : PlainStatics<ProceduralNumberGeneratorStatics> {
    int currentPosition = 0;
};

// The lives text: "x" and the figure, no space.
inline std::string livesText(int lives) {
    std::string text = "x";
    text += std::to_string(lives);
    return text;
}

}  // namespace gold

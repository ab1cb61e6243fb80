#pragma once
// What the two level heroes share: their fields, their scene-start and polling steps, the
// feedback helpers (animations, centre pictures, the message line, the sage's message, the lost
// and game-over canvases), the hazard steps both levels use (coins lost, life lost, the push) and
// their interstitial. Each hero class keeps its own level's table of steps and rules; the values
// that differ and nothing else are in its `HeroLevel`.
#include <string>
#include <utility>
#include <vector>

#include "game/ads/HeroInterstitial.h"
#include "game/core/GameState.h"
#include "game/state/HeroState.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

// A door of the level: touching an object with its tag takes the hero to its landing.
struct Door {
    const char* tag;
    Vec3 landing;
    Vec3 euler;  // degrees, the way he faces there
};

// A start place inside the level, chosen by the level's checkpoint value: a door's landing, or a
// place of its own.
struct StartPlace {
    int checkpoint;
    const char* door;  // the tag of the door whose landing it is; null: `position` and `euler`
    Vec3 position;
    Vec3 euler;  // degrees
};

// The values in which the two levels differ. The level checker reads the doors, the start places
// and what shows in play from here too.
struct HeroLevel {
    const char* splashScene;
    HeroStatics& (*statics)();
    int& (*lives)();       // the level flow's life count
    int& (*checkpoint)();  // the level flow's `maze`
    std::vector<Door> doors;  // in the order the hero's sequences number them, from 1
    std::vector<StartPlace> startPlaces;
    int sageCoinThreshold;                     // coins for the sage's second message
    Ref<PictureWidget>* (*noVideoPicture)();   // null where the level has none
    const char* notReadyLine;                  // logged before the fallback's splash load, or null
    // Tags of objects hidden at the start that the level shows during play.
    std::vector<const char*> shownInPlay;

    const Door* door(const char* tag) const;
    // Where a start place puts the hero, and the way he faces (degrees).
    std::pair<Vec3, Vec3> placeOf(const StartPlace& p) const;
};

class HeroScript : public Script {
public:
    explicit HeroScript(const HeroLevel& level);

    // Set at scene start.
    Ref<RigidBody> m_Rigidbody;
    Ref<Renderer> rend;
    Ref<Animator> anim;
    Ref<Animator> animCharacter;
    ObjectRef obstacle;
    ObjectRef intercanvas, initialcanvas, lostcanvas, overcanvas, infocanvas, morecoinscanvas, minimap;
    // Scene-set.
    Color colorStart{1, 0, 0, 1};
    Color colorEnd{0, 1, 0, 1};
    float thrust = 1;
    AudioClip audioClip1, audioClip2, audioClip3, audioClip4;
    ObjectRef character;
    // Written by the rules.
    std::string resultat;
    Ref<RigidBody> rb;
    bool GameIsPaused = false;
    bool onetime = false, isGameOver = false, isYouWin = false;
    Ref<RigidBody> _targetRigidbody;

    HeroInterstitial ads;

    void onDestroyed() override;

    // Plays the animator state behind a short name ("hit2" plays "HitOnPlace"); others play nothing.
    void AnimStart(const std::string& name);
    void RequestInterstitialAd() { ads.RequestInterstitialAd(); }
    void ShowInterstitialAd() { ads.ShowInterstitialAd(); }
    bool showads() const { return ads.showads(); }

    Sequence DisplayText(std::string txt);
    Sequence HideText();
    Sequence CanvasMessageDisplay();
    Sequence CanvasLostDisplay();
    Sequence CanvasOverDisplay();
    // The same, as operations a scene may bind.
    void startHideText() { startSequence(HideText()); }
    void startCanvasMessageDisplay() { startSequence(CanvasMessageDisplay()); }
    void startCanvasLostDisplay() { startSequence(CanvasLostDisplay()); }
    void startCanvasOverDisplay() { startSequence(CanvasOverDisplay()); }

    // Takes a centre picture down after its time; runs on whichever object starts it.
    static Sequence hideImage(const HeroLevel& level, std::string msgcentre);

protected:
    // Scene-start steps, called by each hero in its own order.
    void setUpScreen();
    void takeOwnComponents();
    void findPictures();
    void findSharedObjects();
    void hidePictures();
    void hideSharedCanvases();
    void findHud();
    // Lowers the level's lives to 3 (setting `i`) and shows them.
    void showLives();
    void placeAtCheckpoint();

    // Polling steps.
    void pollNoVideo();
    void pollTestKeys();
    // Brings the hero back to where he last stood when he has fallen out of the world.
    void guardFall();

    // Rule steps.
    void pushObstacle(Vec3 impulse);
    void coinsLost();
    void lifeLost();
    static void clearClock();
    void play(const AudioClip& clip);
    void writeLives(int lives);

    // The sage's message canvas for a choice (0, 1, 2); empty where the level has none.
    virtual ObjectRef sageMessage(int which) const = 0;

    HeroStatics& st() const { return level_.statics(); }
    const HeroLevel& level_;

private:
    Vec3 lastGround_;
    bool stood_ = false;
};

}  // namespace gold

/*
 * Makes the hero scripts known to the registry under the names scenes use, with the fields a scene
 * may set and the operations it may bind. The two heroes share one list, which a template fills in
 * for either class; what only one of them has is chained on afterwards.
 */
#include "game/GameRegistry.h"
#include "game/hero/FixedButton.h"
#include "game/hero/FixedTouchField.h"
#include "game/hero/JoyButton.h"
#include "game/hero/JoyScript.h"
#include "game/hero/ThirdPersonUserControl.h"
#include "game/hero/scriptTest.h"
#include "game/hero/scriptTest2.h"
#include "game/core/StateBinding.h"
#include "platform/Registry.h"

namespace gold {

namespace {

// The fields a scene sets and the operations it may bind, the same on both heroes.
template <class Hero>
Registry::Builder<Hero>& heroFields(Registry::Builder<Hero>& b) {
    // The builder's type depends on Hero, so each field call needs the template keyword. An
    // operation's name can differ from its method: HideText runs startHideText, which starts the
    // sequence that HideText() merely returns.
    b.template field<Color>("colorStart", &Hero::colorStart)
        .template field<Color>("colorEnd", &Hero::colorEnd)
        .template field<float>("thrust", &Hero::thrust)
        .template field<AudioClip>("audioClip1", &Hero::audioClip1)
        .template field<AudioClip>("audioClip2", &Hero::audioClip2)
        .template field<AudioClip>("audioClip3", &Hero::audioClip3)
        .template field<AudioClip>("audioClip4", &Hero::audioClip4)
        .template field<ObjectRef>("character", &Hero::character)
        .op("RequestInterstitialAd", &Hero::RequestInterstitialAd)
        .op("ShowInterstitialAd", &Hero::ShowInterstitialAd)
        .op("HideText", &Hero::startHideText)
        .op("CanvasMessageDisplay", &Hero::startCanvasMessageDisplay)
        .op("CanvasLostDisplay", &Hero::startCanvasLostDisplay)
        .op("CanvasOverDisplay", &Hero::startCanvasOverDisplay)
        .op("animFinsh", &Hero::startAnimFinsh);
    return b;
}

}  // namespace

void registerHeroScripts(Registry& r) {
    r.add<FixedButton>("FixedButton");
    r.add<JoyButton>("JoyButton");
    r.add<FixedTouchField>("FixedTouchField");
    // Control is not offered here because JoyScript::start() finds it on the hero itself.
    r.add<JoyScript>("JoyScript")
        .field("LeftJoystick", &JoyScript::LeftJoystick)
        .field("Button", &JoyScript::Button);
    r.add<ThirdPersonUserControl>("ThirdPersonUserControl");

    // heroFields takes the builder by non-const reference, so it is kept in a variable; the
    // reference it returns lets the hero's own entries follow.
    auto one = r.add<scriptTest>("scriptTest");
    heroFields(one)
        .field("door", &scriptTest::door)
        .op("ResumeFromMazeIntro", &scriptTest::ResumeFromMazeIntro)
        .op("Flasher", &scriptTest::startFlasher);
    auto two = r.add<scriptTest2>("scriptTest2");
    heroFields(two).op("soundFinsh", &scriptTest2::startSoundFinsh);
    // Both heroes list the same four state names, each under its own class.
    GOLD_STATE(r, scriptTest, rombo);
    GOLD_STATE(r, scriptTest, msgalarm);
    GOLD_STATE(r, scriptTest, a);
    GOLD_STATE(r, scriptTest, i);
    GOLD_STATE(r, scriptTest2, rombo);
    GOLD_STATE(r, scriptTest2, msgalarm);
    GOLD_STATE(r, scriptTest2, a);
    GOLD_STATE(r, scriptTest2, i);
}

}  // namespace gold

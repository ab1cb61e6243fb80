/*
 * Waits 3 seconds, then asks for consent if no answer is stored. With an answer on record,
 * StartGame follows after loadingDelay, by default 3 + 2 = 5 seconds from the start. The pop-up
 * stops the clock; an answer stores the choice, starts the clock again and runs NextScene, which
 * goes on to the start scene if the connection flag is set.
 */
#include "game/ads/Openloading.h"

#include "game/ads/CheckInternet.h"
#include "game/core/Catalog.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Scenes.h"
#include "platform/Settings.h"
#include "platform/Time.h"

namespace gold {

void Openloading::start() {
    app().setOrientation(Orientation::LandscapeLeft);
    logger().info("Start Open Loading Scene... ");
    GDPR_popup.setActive(false);
    startSequence(ShowGDPR());
}

Sequence Openloading::ShowGDPR() {
    co_await wait(3);
    CheckForGDPR();
    // With the pop-up up the clock is stopped, so this waits for the answer too.
    invoke("StartGame", loadingDelay);
}

void Openloading::CheckForGDPR() {
    logger().info("Check GDPR.... ");
    // Stored answers are 0 or 1, so -1 can stand for no answer yet.
    if (prefs().getInt(names::kNpa, -1) == -1) {
        GDPR_popup.setActive(true);
        gameTime().setTimeScale(0);
    }
}

void Openloading::StartGame() { scenes().loadInBackground(1); }

void Openloading::answer(int npa) {
    prefs().setInt(names::kNpa, npa);
    GDPR_popup.setActive(false);
    // Also releases the StartGame call that the stopped clock was holding back.
    gameTime().setTimeScale(1);
    startSequence(NextScene());
}

void Openloading::OnUserClickAccept() { answer(0); }
void Openloading::OnUserClickCancel() { answer(1); }

void Openloading::OnUserClickPrivacyPolicy() { app().openUrl(settings().getString("privacy.url")); }

Sequence Openloading::NextScene() {
    if (statics<CheckInternetStatics>().cnx) {
        co_await wait(3);
        scenes().load(names::kStartScene);
    } else {
        logger().info("Error. Check internet connection!");
    }
}

}  // namespace gold

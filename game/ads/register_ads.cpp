/*
 * Makes the ad, review, notification and connection scripts known to the registry by name. add
 * names a class, the chained field and op calls name its members and methods, and GOLD_STATE names
 * a value in the class's statics.
 */
#include "game/GameRegistry.h"
#include "game/ads/AdsData.h"
#include "game/ads/CheckInternet.h"
#include "game/ads/GetMoreCoinsClass.h"
#include "game/ads/InterstitialPanel.h"
#include "game/ads/Openloading.h"
#include "game/ads/RManager.h"
#include "game/ads/mobilenotifis.h"
#include "game/core/StateBinding.h"
#include "platform/Registry.h"

namespace gold {

// Field and op names are plain strings, so renaming a C++ member does not change them, and
// whatever looks them up keeps working.
void registerAdsScripts(Registry& r) {
    r.add<AdsData>("AdsData");
    // Gives the name "AdsData.idApp" and a lambda returning that member by reference. The lambda
    // goes through statics() at each call, so it finds the live value even after resetGameState.
    GOLD_STATE(r, AdsData, idApp);
    GOLD_STATE(r, AdsData, idInterstitial);
    GOLD_STATE(r, AdsData, idRewardv);
    GOLD_STATE(r, AdsData, idRewardvgift);
    r.add<CheckInternet>("CheckInternet")
        .field("bt_check", &CheckInternet::bt_check)
        .op("CheckConnection", &CheckInternet::CheckConnection);
    GOLD_STATE(r, CheckInternet, cnx);
    r.add<Openloading>("Openloading")
        .field("loadingDelay", &Openloading::loadingDelay)
        .field("GDPR_popup", &Openloading::GDPR_popup)
        .op("CheckForGDPR", &Openloading::CheckForGDPR)
        .op("StartGame", &Openloading::StartGame)
        .op("OnUserClickAccept", &Openloading::OnUserClickAccept)
        .op("OnUserClickCancel", &Openloading::OnUserClickCancel)
        .op("OnUserClickPrivacyPolicy", &Openloading::OnUserClickPrivacyPolicy);
    // No fields or ops here: both scripts do their work from start().
    r.add<RManager>("RManager");
    r.add<mobilenotifis>("mobilenotifis");
    r.add<InterstitialPanel>("InterstitialPanel")
        .field("BtnInterstitial", &InterstitialPanel::BtnInterstitial)
        .op("RequestInterstitialAd", &InterstitialPanel::RequestInterstitialAd)
        .op("ShowInterstitialAd", &InterstitialPanel::ShowInterstitialAd)
        .op("DestroyInterstitialAd", &InterstitialPanel::DestroyInterstitialAd);
    r.add<GetMoreCoinsClass>("GetMoreCoinsClass")
        .field("audioClip1", &GetMoreCoinsClass::audioClip1)
        .op("EntertoGetcoins", &GetMoreCoinsClass::EntertoGetcoins)
        .op("backTogame", &GetMoreCoinsClass::backTogame)
        .op("OnGetMoreCoinsClicked", &GetMoreCoinsClass::OnGetMoreCoinsClicked);
    GOLD_STATE(r, GetMoreCoinsClass, novideoads);
}

}  // namespace gold

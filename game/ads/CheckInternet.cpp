/*
 * Fetches the ad identifiers into AdsDataStatics and stops the game clock while the network is
 * unreachable. start hides the widgets and launches four independent fetches. update calls
 * CheckConnection only while offline, so the clock runs again only after a further call made once
 * the network is back; that call also starts Hidemsg, which repeats the fetches. The widgets and
 * the connection flag are class-level state in CheckInternetStatics.
 */
#include "game/ads/CheckInternet.h"

#include "game/core/Catalog.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/Web.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

namespace {
void showPicture(const Ref<PictureWidget>& picture, bool on) {
    if (picture) picture->setEnabled(on);
}

// An identifier is one short line of printable text, kept as it is with its trailing line
// break; a portal's page, binary bytes or an empty answer is not one. Empty when it is fine.
std::string whyNotAnIdentifier(const std::string& body) {
    constexpr std::size_t kMaxLength = 256;
    std::size_t end = body.size();
    // Takes off one line break at most: abc followed by CR LF is measured as 3 characters, but a
    // second line feed stays inside the range and fails the printable test below.
    if (end >= 1 && body[end - 1] == '\n') --end;
    if (end >= 1 && body[end - 1] == '\r') --end;
    if (end == 0) return "it is empty";
    if (end > kMaxLength) return "it is longer than " + std::to_string(kMaxLength) + " characters";
    for (std::size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(body[i]);
        if (c < 0x20 || c > 0x7E) return "it holds bytes that are not printable text";
    }
    // With a line break after the blanks the search stops at end, and without one it gives npos;
    // the comparison covers both.
    std::size_t first = body.find_first_not_of(' ');
    if (first >= end) return "it is only blanks";
    if (body[first] == '<') return "it is a web page, not an identifier";
    return {};
}
}  // namespace

void CheckInternet::start() {
    auto& s = statics<CheckInternetStatics>();
    s.CheckInternett = world::find(names::kInternetMsg).get<PictureWidget>();
    s.InternetOk = world::find(names::kInternetOk).get<PictureWidget>();
    bt_check = world::find(names::kButtonCheck);
    showPicture(s.CheckInternett, false);
    showPicture(s.InternetOk, false);
    bt_check.setActive(false);
    startFetches();
}

void CheckInternet::startFetches() {
    startSequence(GetText());
    startSequence(GetText1());
    startSequence(GetText2());
    startSequence(GetText3());
}

// The body is the identifier exactly as the server holds it: nothing is trimmed.
Sequence CheckInternet::fetchInto(std::string url, std::string AdsDataStatics::*field) {
    // Both parameters are held by value in the coroutine's frame, so they outlive the GetText call
    // that passed them. field selects which identifier this fetch fills.
    WebRequest request = WebRequest::get(std::move(url));
    co_await request.send();
    if (request.isNetworkError() || request.isHttpError()) {
        logger().info(request.error());
    } else if (std::string why = whyNotAnIdentifier(request.text()); !why.empty()) {
        logger().error("the answer from " + request.url() + " is not taken as an identifier: " + why);
    } else {
        // Reached only by an accepted answer; after a failure or a refused body the field keeps
        // what it held before.
        auto& ids = statics<AdsDataStatics>();
        ids.*field = request.text();
        logger().info(ids.*field);
    }
}

Sequence CheckInternet::GetText() { return fetchInto(settings().getString("ids.app_url"), &AdsDataStatics::idApp); }
Sequence CheckInternet::GetText1() {
    return fetchInto(settings().getString("ids.interstitial_url"), &AdsDataStatics::idInterstitial);
}
Sequence CheckInternet::GetText2() { return fetchInto(settings().getString("ids.rewarded_url"), &AdsDataStatics::idRewardv); }
// The coin offer's identifier comes from the same resource as the splash screens' one.
Sequence CheckInternet::GetText3() {
    return fetchInto(settings().getString("ids.rewarded_url"), &AdsDataStatics::idRewardvgift);
}

void CheckInternet::update() {
    if (internetReachability() == Reachability::NotReachable) CheckConnection();
}

void CheckInternet::CheckConnection() {
    auto& s = statics<CheckInternetStatics>();
    if (internetReachability() != Reachability::NotReachable) {
        showPicture(s.CheckInternett, false);
        showPicture(s.InternetOk, true);
        bt_check.setActive(false);
        s.cnx = true;
        // Cleared along with the restart, so that onDestroyed leaves a clock alone that this
        // object no longer holds.
        stoppedClock_ = false;
        gameTime().setTimeScale(1);
        startSequence(Hidemsg());
    } else {
        showPicture(s.CheckInternett, true);
        showPicture(s.InternetOk, false);
        bt_check.setActive(true);
        s.cnx = false;
        stoppedClock_ = true;
        gameTime().setTimeScale(0);
    }
}

void CheckInternet::onDestroyed() {
    // The time scale is not this object's own: destroyed while offline, it would otherwise leave
    // the game stopped at 0.
    if (stoppedClock_) gameTime().setTimeScale(1);
}

Sequence CheckInternet::Hidemsg() {
    co_await wait(2);
    showPicture(statics<CheckInternetStatics>().InternetOk, false);
    // Fetches again, because requests made while the network was away may have failed and left
    // their fields unfilled.
    startFetches();
}

}  // namespace gold

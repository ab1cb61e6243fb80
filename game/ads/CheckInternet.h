#pragma once
#include <string>

#include "game/ads/AdsData.h"
#include "game/core/Statics.h"
#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

// Class-level state, kept for the process (game/core/Statics.h).
struct CheckInternetStatics : PlainStatics<CheckInternetStatics> {
    bool cnx = false;
    Ref<PictureWidget> CheckInternett, InternetOk;
};

// Fetches the ad identifiers at scene start and watches the connection: while the device is
// offline the game clock stops and a retry button shows.
class CheckInternet : public Script {
public:
    ObjectRef bt_check;

    void start() override;
    void update() override;
    // The clock this screen stopped for the retry panel goes with the screen: the next scene
    // would otherwise start with time standing still and nothing to start it again.
    void onDestroyed() override;
    void CheckConnection();

    Sequence GetText();
    Sequence GetText1();
    Sequence GetText2();
    Sequence GetText3();
    Sequence Hidemsg();

private:
    bool stoppedClock_ = false;
    void startFetches();
    static Sequence fetchInto(std::string url, std::string AdsDataStatics::*field);
};

}  // namespace gold

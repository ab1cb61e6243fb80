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
    void CheckConnection();

    Sequence GetText();
    Sequence GetText1();
    Sequence GetText2();
    Sequence GetText3();
    Sequence Hidemsg();

private:
    void startFetches();
    static Sequence fetchInto(std::string url, std::string AdsDataStatics::*field);
};

}  // namespace gold

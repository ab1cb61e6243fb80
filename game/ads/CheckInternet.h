#pragma once
#include <string>

#include "game/core/GameState.h"
#include "platform/Script.h"

namespace gold {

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

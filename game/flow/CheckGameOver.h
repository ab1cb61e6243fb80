#pragma once
#include <string>

#include "platform/Script.h"
#include "platform/Widgets.h"

namespace gold {

// A test block: writes a fixed text when the hero touches it.
class CheckGameOver : public Script {
public:
    Ref<TextWidget> myText;
    std::string test = "Test game !!!";

    void onContactBegin(const Contact& other) override;
};

}  // namespace gold

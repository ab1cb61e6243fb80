#pragma once
#include "platform/Script.h"

namespace gold {

// The consent screen the app starts in: asks once whether ads may be personalised, stores the
// answer in "npa" and moves on to the next scene.
class Openloading : public Script {
public:
    float loadingDelay = 2.0f;
    ObjectRef GDPR_popup;

    void start() override;
    Sequence ShowGDPR();
    Sequence NextScene();
    void CheckForGDPR();
    void StartGame();
    void OnUserClickAccept();
    void OnUserClickCancel();
    void OnUserClickPrivacyPolicy();

private:
    void answer(int npa);
};

}  // namespace gold

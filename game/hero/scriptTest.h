#pragma once
// The level-one hero: the sage, the four maze doors, spheres, cubes and fire, the blink and the
// end of the level.
#include "game/hero/HeroScript.h"
#include "game/world/PositionClass.h"
#include "game/core/Statics.h"

namespace gold {

struct scriptTestStatics : HeroStatics, PlainStatics<scriptTestStatics> {
    ObjectRef lastroad, door1, door2, door3;
    Ref<PictureWidget> imgvideonotavailable;
};

class scriptTest : public HeroScript {
public:
    scriptTest();

    ObjectRef messagecanvas, messagecanvas1, messagecanvas2;
    ObjectRef maze1start, maze2start, maze3start;
    ObjectRef finish_level1;
    ObjectRef door;  // scene-set; hidden at scene start
    PositionClass func;  // the sphere reset of the doors, attached to no object

    void start() override;
    void update() override;
    void onContactBegin(const Contact& other) override;

    void ResumeFromMazeIntro();

    Sequence transporter(std::string chaine);
    Sequence transporterforbiddenworld(int k);
    // The blink runs for `duration` seconds of game time, then the renderer is on.
    Sequence DoBlinks(float duration, float blinkTime);
    Sequence Flasher();
    Sequence animFinsh();
    Sequence passageNextScene();
    void startFlasher() { startSequence(Flasher()); }
    void startAnimFinsh() { startSequence(animFinsh()); }

    static Sequence HideImage(std::string msgcentre);
    static const HeroLevel& level();

protected:
    ObjectRef sageMessage(int which) const override;

private:
    void hazard(const std::string& tag);
};

}  // namespace gold

#pragma once
// The level-one hero: the sage, the four maze doors, spheres, cubes and fire, the blink and the
// end of the level.
#include "game/hero/HeroScript.h"

namespace gold {

class scriptTest : public HeroScript {
public:
    scriptTest();

    ObjectRef messagecanvas, messagecanvas1, messagecanvas2;
    ObjectRef maze1start, maze2start, maze3start;
    ObjectRef finish_level1;
    ObjectRef door;  // scene-set; hidden at scene start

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

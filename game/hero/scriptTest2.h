#pragma once
// The level-two hero: the open sea and the three coloured waters, three doors, spheres and fire,
// the gold road and the colour teleports with their recorded world.
#include "game/hero/HeroScript.h"

namespace gold {

class scriptTest2 : public HeroScript {
public:
    scriptTest2();

    ObjectRef Barrel;
    Ref<RigidBody> b_Rigidbody;

    void start() override;
    void update() override;
    void onTriggerEnter(const Contact& other) override;
    void onContactBegin(const Contact& other) override;

    Sequence transporter(std::string chaine);
    Sequence transporterblue();
    Sequence transportergreen();
    Sequence transporterred();
    Sequence transporterocean();
    Sequence transporterforbiddenworld(int k);
    Sequence animFinsh();
    Sequence soundFinsh();
    void startAnimFinsh() { startSequence(animFinsh()); }
    void startSoundFinsh() { startSequence(soundFinsh()); }

    static Sequence HideImage(std::string msgcentre);
    static const HeroLevel& level();

protected:
    ObjectRef sageMessage(int) const override { return {}; }

private:
    // Waits, records the world for the next start, marks the life lost and goes to the splash.
    Sequence colourTeleport(double seconds, int maze);
    void lastLifeLost();
    bool finishSeen_ = false;
};

}  // namespace gold

#pragma once
#include "platform/Animator.h"
#include "platform/Physics.h"
#include "platform/Script.h"

namespace gold {

// The sage: stands upright whatever pushes him, and yells and points when the hero bumps him.
class Sageman : public Script {
public:
    Ref<Animator> anim;
    Ref<RigidBody> m_Rigidbody;

    void start() override;
    void onContactBegin(const Contact& other) override;
};

}  // namespace gold

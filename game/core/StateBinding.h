#pragma once
// Game-state fields by name ("StartLevel1.a") for scenarios and tools. The name is spelled from
// the class and member tokens themselves, so it can never drift from the member it reads.
#include "game/core/Statics.h"
#include "platform/Registry.h"

// Registers statics<ClassStatics>().member as "Class.member" in `registry`.
#define GOLD_STATE(registry, Class, member) \
    (registry).state(#Class "." #member, []() -> auto& { return ::gold::statics<Class##Statics>().member; })

/*
 * Nothing in this class lowers the flag after an entry except another start.
 */
#include "game/world/CheckTriggerEnter.h"


namespace gold {

void CheckTriggerEnter::start() { statics<CheckTriggerEnterStatics>().enter = false; }

void CheckTriggerEnter::onTriggerEnter(const Contact&) { statics<CheckTriggerEnterStatics>().enter = true; }

}  // namespace gold

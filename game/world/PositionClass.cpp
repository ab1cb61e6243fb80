/*
 * Only forwards: start runs findSpheres and restition runs restSpheres.
 */
#include "game/world/PositionClass.h"

namespace gold {

void PositionClass::start() { findSpheres(); }

void PositionClass::restition() { restSpheres(); }

}  // namespace gold

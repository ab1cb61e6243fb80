#include "app/scenario/Scenario.h"

namespace gold {

void addPhysicsScenarioActions(ScenarioActions& /*actions*/) {}

}  // namespace gold

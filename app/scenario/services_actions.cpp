#include "app/scenario/Scenario.h"

namespace gold {

void addServicesScenarioActions(ScenarioActions& /*actions*/) {}

}  // namespace gold

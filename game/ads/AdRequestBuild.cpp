/*
 * Builds a new request from the stored preference at each call; the default of -1 counts as not
 * declined.
 */
#include "game/ads/AdRequestBuild.h"

#include "game/core/Catalog.h"
#include "platform/Preferences.h"

namespace gold {

AdRequest AdRequestBuild() {
    return AdRequestBuilder().setNonPersonalized(prefs().getInt(names::kNpa, -1) == 1).build();
}

}  // namespace gold

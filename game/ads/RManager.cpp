#include "game/ads/RManager.h"

#include <limits>

#include "game/core/Catalog.h"
#include "platform/Preferences.h"

namespace gold {

void RManager::start() {
    // The count stays at its top rather than overflowing.
    const int before = prefs().getInt(names::kTimesLaunched, 0);
    launchcount = before == std::numeric_limits<int>::max() ? before : before + 1;
    prefs().setInt(names::kTimesLaunched, launchcount);
    if (launchcount == 3 || launchcount == 10 || launchcount == 16) startSequence(RequestReviews());
}

// A failed request ends quietly: the store decides when to ask, and this launch's turn is spent.
Sequence RManager::RequestReviews() {
    _reviewManager = makeReviewClient();
    ReviewOperation request = _reviewManager->requestReviewFlow();
    co_await request;
    if (request.error() != ReviewErrorCode::NoError || !request.ticket()) co_return;
    _playReviewInfo = request.ticket();
    ReviewOperation launch = _reviewManager->launchReviewFlow(*_playReviewInfo);
    co_await launch;
    _playReviewInfo.reset();
}

}  // namespace gold

#pragma once
// The opening of every placement: log, initialise the primary network, log. The network's
// completion callback is made once per member class and reused at every scene start.
#include <functional>

#include "game/ads/AdTexts.h"
#include "platform/Ads.h"
#include "platform/Log.h"

namespace gold {

template <class Member>
const std::function<void(const AdInitStatus&)>& primaryInitCallback() {
    static const std::function<void(const AdInitStatus&)> callback = [](const AdInitStatus&) {
        logger().info(adtexts::kInitComplete);
    };
    return callback;
}

// `beforeInitialize` is the member's own spelling of its first line.
template <class Member>
void startPrimaryAds(const char* beforeInitialize) {
    logger().info(beforeInitialize);
    primaryAds().initialize(primaryInitCallback<Member>());
    logger().info(adtexts::kBeforeRequest);
}

}  // namespace gold

#pragma once
#include <memory>
#include <optional>

#include "platform/Device.h"
#include "platform/Script.h"

namespace gold {

// Counts launches and opens the store's review flow on the 3rd, 10th and 16th.
class RManager : public Script {
public:
    std::unique_ptr<ReviewClient> _reviewManager;
    std::optional<ReviewTicket> _playReviewInfo;
    int launchcount = 0;

    void start() override;
    Sequence RequestReviews();
};

}  // namespace gold

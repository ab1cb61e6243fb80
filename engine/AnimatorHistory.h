#pragma once
// Every state an animator started, in order, for scenario checks and tests.
#include <string>
#include <vector>

#include "platform/Animator.h"

namespace gold {

const std::vector<std::string>& animatorHistory(const Animator& animator);

}  // namespace gold

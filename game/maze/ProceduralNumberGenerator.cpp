#include "game/maze/ProceduralNumberGenerator.h"

namespace gold {

int ProceduralNumberGenerator::GetNextNumber() {
    constexpr auto length = static_cast<std::int32_t>(key.size());
    std::int32_t index = currentPosition % length;
    if (index < 0) index += length;
    // Wraps instead of overflowing if a run ever draws 2^31 digits.
    currentPosition = static_cast<std::int32_t>(static_cast<std::uint32_t>(currentPosition) + 1u);
    return key[static_cast<std::size_t>(index)] - '0';
}

}  // namespace gold

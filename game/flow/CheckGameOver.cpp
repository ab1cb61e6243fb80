/*
 * Recognises the hero by object name and skips an unset text widget.
 */
#include "game/flow/CheckGameOver.h"

#include "game/core/Catalog.h"

namespace gold {

void CheckGameOver::onContactBegin(const Contact& other) {
    if (other.otherName() == names::kHeroName && myText) myText->text = test;
}

}  // namespace gold

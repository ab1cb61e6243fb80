/*
 * Turns the touch of a tagged bottle into a table lookup: the row found by the tag gives the rank,
 * the dance, the two icons to swap and the door to show. The icons and the count live in
 * class-level state, while the sound source and the animator belong to the instance. Start has to
 * run first, because it fills the references that the trigger handler uses. A missing icon, sound
 * source or animator is skipped and the rest of the pickup still happens.
 */
#include "game/world/EarnBottles.h"

#include "game/core/Catalog.h"
#include "game/state/HeroState.h"
#include "platform/Physics.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

namespace {

// The icons assume the order green, blue, red: a bottle moves the icon from the rank before it.
struct Bottle {
    const char* tag;
    int rank;
    const char* genre;
    // Pointers to members, because the table is constant while the references they lead to are
    // only filled at run time.
    Ref<PictureWidget> EarnBottlesStatics::*hidden;
    Ref<PictureWidget> EarnBottlesStatics::*shown;
    ObjectRef scriptTest2Statics::*door;
};
constexpr Bottle kBottles[] = {
    {"bottlegreen", 1, "green", &EarnBottlesStatics::bottles0, &EarnBottlesStatics::bottles1, &scriptTest2Statics::door1},
    {"bottleblue", 2, "blue", &EarnBottlesStatics::bottles1, &EarnBottlesStatics::bottles2, &scriptTest2Statics::door2},
    {"bottlered", 3, "red", &EarnBottlesStatics::bottles2, &EarnBottlesStatics::bottles3, &scriptTest2Statics::door3},
};

struct Icon {
    const char* name;
    Ref<PictureWidget> EarnBottlesStatics::*field;
};
constexpr Icon kIcons[] = {
    {"Bottles0", &EarnBottlesStatics::bottles0},
    {"Bottles1", &EarnBottlesStatics::bottles1},
    {"Bottles2", &EarnBottlesStatics::bottles2},
    {"Bottles3", &EarnBottlesStatics::bottles3},
};

void show(const Ref<PictureWidget>& picture, bool on) {
    if (PictureWidget* p = picture.get()) p->setEnabled(on);
}

}  // namespace

// The count itself is left as it is: only the icons start again.
void EarnBottles::start() {
    auto& s = statics<EarnBottlesStatics>();
    // The statics outlive a scene, so each start replaces the references with the widgets found
    // now.
    for (const Icon& icon : kIcons) {
        s.*icon.field = world::find(icon.name).get<PictureWidget>();
    }
    audio = object().get<AudioSource>();
    anim = object().get<Animator>();
    show(s.bottles0, true);
    show(s.bottles1, false);
    show(s.bottles2, false);
    show(s.bottles3, false);
}

void EarnBottles::onTriggerEnter(const Contact& other) {
    const std::string& tag = other.otherTag();
    for (const Bottle& bottle : kBottles) {
        if (tag != bottle.tag) continue;
        auto& s = statics<EarnBottlesStatics>();
        // Set to the rank, not added to: blue gives 2 whatever the count was before.
        s.bottle = bottle.rank;
        if (AudioSource* source = audio.get()) {
            source->clip = audioClip1;
            source->play();
        }
        AnimStart(bottle.genre);
        // For blue this hides Bottles1 and shows Bottles2.
        show(s.*bottle.hidden, false);
        show(s.*bottle.shown, true);
        (statics<scriptTest2Statics>().*bottle.door).setActive(true);
        hidebottle(other.collider);
        return;
    }
}

// Expects the genre word of a kBottles row; another word plays nothing, so a new row needs a
// branch here too.
void EarnBottles::AnimStart(const std::string& genre) {
    Animator* animator = anim.get();
    if (!animator) return;
    if (genre == "green") animator->play("DanceGreen");
    else if (genre == "blue") animator->play("DanceBlue");
    else if (genre == "red") animator->play("DanceRed");
}

void EarnBottles::hidebottle(Collider* collider) {
    if (collider) collider->object().setActive(false);
}

int EarnBottles::returnscore() { return statics<EarnBottlesStatics>().score; }

void EarnBottles::showcoin(Collider* collider) {
    if (!collider) return;
    // The coin tag is what EarnCoin::onTriggerEnter looks for, so it is set before the object
    // shows again.
    collider->object().setTag(names::kTagCoin);
    collider->object().setActive(true);
}

}  // namespace gold

#include "game/world/EarnCoin.h"

#include <algorithm>

#include "game/core/Catalog.h"
#include "game/core/GameState.h"
#include "game/state/HeroState.h"
#include "game/world/BarrelDistruction.h"
#include "platform/Physics.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

namespace {

constexpr int kLifeScores[] = {500, 940, 1540, 2540, 3940};

// A barrel pays a life when it takes the score from below a row's bound to its target or past.
struct BarrelLife {
    int below;   // the row holds scores before the pay under this bound
    int target;  // the life comes when the score after the pay reaches this
};
constexpr BarrelLife kBarrelLives[] = {{490, 500}, {940, 950}, {1540, 1550}, {2540, 2550}, {3940, 3950}};

void writeCounter(const std::string& text) {
    if (TextWidget* t = statics<EarnCoinStatics>().counter.get()) t->text = text;
}

}  // namespace

void EarnCoin::start() {
    a = 0;
    b = 0;
    audio = object().get<AudioSource>();
    anim = object().get<Animator>();
    auto& s = statics<EarnCoinStatics>();
    s.counter = world::find(names::kCoinCount).get<TextWidget>();
    s.score = 0;
    writeCounter(std::to_string(s.score) + " coins ");
}

void EarnCoin::play(const AudioClip& clip) {
    if (AudioSource* source = audio.get()) {
        source->clip = clip;
        source->play();
    }
}

void EarnCoin::onTriggerEnter(const Contact& other) {
    if (other.otherTag() != names::kTagCoin) return;
    auto& s = statics<EarnCoinStatics>();
    play(audioClip2);
    ++s.score;
    writeCounter(std::to_string(s.score) + (s.score == 1 ? " coin" : " coins"));
    if (std::find(std::begin(kLifeScores), std::end(kLifeScores), s.score) != std::end(kLifeScores)) extraLife();
    hidecoin(other.collider);
}

// Only the shown lives grow; the level flow's count stays as it was.
void EarnCoin::extraLife() {
    auto& hero = statics<scriptTestStatics>();
    if (PictureWidget* p = hero.imggotgame.get()) p->setEnabled(true);
    play(audioClip3);
    ++hero.a;
    hero.rombo = livesText(hero.a);
    if (TextWidget* t = hero.party.get()) t->text = hero.rombo;
    startSequence(hideCentrePicture(&heroStatics<scriptTestStatics>, nullptr, "gotgame"));
}

void EarnCoin::onContactBegin(const Contact& other) {
    if (other.otherTag() == names::kTagBarrelCoin) AnimStart("kick");
}

void EarnCoin::AnimStart(const std::string& genre) {
    if (genre != "kick") return;
    if (Animator* animator = anim.get()) animator->play("Kick");
}

// Any number of barrel hits since the last frame pay once.
void EarnCoin::update() {
    auto& barrel = statics<BarrelDistructionStatics>();
    if (!barrel.touch) return;
    startSequence(CalculeCoins());
    startSequence(EarnBottleCoins());
    barrel.touch = false;
}

Sequence EarnCoin::CalculeCoins() {
    co_await wait(0.9);
    auto& s = statics<EarnCoinStatics>();
    a = s.score;
    s.score += 50;
    b = s.score;
    writeCounter(std::to_string(s.score) + " coins");
    for (const BarrelLife& row : kBarrelLives) {
        if (a >= row.below) continue;
        if (b >= row.target) extraLife();
        break;
    }
}

Sequence EarnCoin::EarnBottleCoins() {
    co_await wait(0.5);
    play(audioClip4);
    co_await wait(0.8);
    play(audioClip5);
}

Sequence EarnCoin::hidecoin1(ObjectRef coin) {
    co_await wait(0.3);
    coin.setActive(false);
}

Sequence EarnCoin::hidecoin2(ObjectRef coin) {
    co_await wait(0.3);
    coin.setActive(true);
}

int EarnCoin::returnscore() { return statics<EarnCoinStatics>().score; }

void EarnCoin::hidecoin(Collider* collider) {
    if (collider) collider->object().setActive(false);
}

}  // namespace gold

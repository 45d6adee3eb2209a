/*
 * Works in two passes over the screen's children, because a countdown may stand before a banner in
 * the list: the first finds the lowest band edge, the second places the labels. Each call computes
 * from scratch, so repeated calls do not add up.
 */
#include "game/hud/CountdownPlacement.h"

#include <algorithm>

#include "game/hud/CountdownLayer.h"
#include "game/hud/GameScreenAccouncement.h"
#include "tern/scene/Node.h"
#include "tern/text/Label.h"

namespace hud {

namespace {

constexpr float kGap = 12;

}  // namespace

void placeCountdownClearOfBanners(tern::Node* screen) {
    // The label stands at its layer's middle, or lower while a banner runs.
    if (!screen) return;
    bool banner = false;
    float below = screen->getContentSize().height / 2;
    for (tern::Node* child : screen->getChildren()) {
        auto* announcement = dynamic_cast<GameScreenAccouncement*>(child);
        if (!announcement || !announcement->getText()) continue;
        banner = true;
        below = std::min(below, announcement->getPositionY() +
                                    GameScreenAccouncement::restingBandBottom(announcement->getContentSize().height));
    }
    for (tern::Node* child : screen->getChildren()) {
        auto* countdown = dynamic_cast<CountdownLayer*>(child);
        tern::Label* label = countdown ? countdown->getLabel() : nullptr;
        if (!label) continue;
        const float middle = countdown->getContentSize().height / 2;
        // Converts to the countdown's own coordinates: with the edge at 200, a label 40 high and
        // the countdown at 0, the label's centre goes to 200 - 12 - 20 = 168.
        const float clear = below - kGap - label->getContentSize().height / 2 - countdown->getPositionY();
        label->setPositionY(banner ? std::min(middle, clear) : middle);
    }
}

}  // namespace hud

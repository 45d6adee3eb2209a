/*
 * Makes a centred label for each notice, hands it to the given screen and leaves the rest to an
 * action sequence ending in RemoveSelf. Nothing is kept here, so no call knows of an earlier one,
 * and notices shown at the same time lie over each other in the middle.
 */
#include "game/hud/MatchAnnouncements.h"

#include <cstdio>

#include "game/base/GameLog.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionInstant.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/text/Label.h"

namespace {

constexpr const char* kFont = "fonts/Poster.ttf";

// A centred white label, or null (with a log line) when the font cannot be had. The line keeps the
// text it had when the match screen built these.
tern::Label* centredLabel(const char* text, float size, tern::Size area) {
    tern::Label* label = tern::Label::createWithTTF(text, kFont, size);
    if (!label) {
        gameLog("IngameContainer: no label for \"%s\"", text);
        return nullptr;
    }
    // The centre is worked out once, from the size the screen has now; a later resize does not
    // move the label.
    label->setPosition(area.width / 2, area.height / 2);
    label->setColor(tern::Color3B::WHITE);
    return label;
}

}  // namespace

void MatchAnnouncements::aboutToFinish(tern::Node* screen) {
    tern::Label* label = centredLabel("10 SEC LEFT", 80.0f, screen->getContentSize());
    if (!label) return;
    // Starts large and invisible, so the first 0.7 s can shrink it to normal size while it fades
    // in.
    label->setScale(1.8f);
    label->setOpacity(0);
    // The steps add up to 1.8 s: 0.7 coming in, 0.2 at rest, four blinks of 0.1 and 0.5 fading
    // out. RemoveSelf must stay last, and the closing nullptr ends the variable argument list.
    label->runAction(tern::Sequence::create(
        tern::Spawn::create(tern::FadeIn::create(0.7f),
                            tern::EaseExponentialIn::create(tern::ScaleTo::create(0.7f, 1.0f)), nullptr),
        tern::DelayTime::create(0.2f), tern::FadeOut::create(0.1f), tern::FadeIn::create(0.1f),
        tern::FadeOut::create(0.1f), tern::FadeIn::create(0.1f), tern::FadeOut::create(0.5f),
        tern::RemoveSelf::create(), nullptr));
    screen->addChild(label);
}

void MatchAnnouncements::noAmmo(tern::Node* screen) {
    tern::Label* label = centredLabel("NO AMMO", 40.0f, screen->getContentSize());
    if (!label) return;
    screen->addChild(label);
    label->runAction(tern::Sequence::create(tern::DelayTime::create(1.0f), tern::RemoveSelf::create(), nullptr));
}

void MatchAnnouncements::startingWave(tern::Node* screen, int wave, int level) {
    gameLog("IngameContainer::onStartWave");
    char text[64];
    // Two full-width negative ints make 45 characters and the terminator, so the 64 bytes hold any
    // wave and level.
    snprintf(text, sizeof(text), "STARTING WAVE %i \n Level %i", wave, level);
    tern::Label* label = centredLabel(text, 40.0f, screen->getContentSize());
    if (!label) return;
    // The text has two lines of different length; this centres them on each other, while the
    // position only centres the block.
    label->setHorizontalAlignment(tern::TextHAlignment::CENTER);
    // Replaces the white that centredLabel has set.
    label->setColor(tern::Color3B::RED);
    screen->addChild(label);
    label->runAction(tern::Sequence::create(tern::DelayTime::create(5.0f), tern::RemoveSelf::create(), nullptr));
}

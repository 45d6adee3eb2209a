/*
 * Plays a banner as three independent action sequences: one opens and closes a dark band, one
 * brings the text in, shakes it and fades it out, and one removes the whole layer after its
 * lifetime. Band and text remove themselves, and the removeChild override then clears the matching
 * pointer, so a set pointer means that the part is still there.
 */
#include "game/hud/GameScreenAccouncement.h"

#include "game/base/GameLog.h"
#include "game/base/NumberUtils.h"
#include "game/hud/HudSupport.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionInstant.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/base/Create.h"
#include "tern/scene/LayerColor.h"
#include "tern/text/Label.h"

namespace {

// The show's times derive from one base time.
constexpr float kBaseTime = 3.0f;
constexpr float kShortTime = 0.3f * kBaseTime;  // 0.9 s
constexpr float kLongTime = 0.7f * kBaseTime;   // 2.1 s

}  // namespace

GameScreenAccouncement::GameScreenAccouncement() { gameLogLifecycle("GameScreenAccouncement", "constructor"); }

GameScreenAccouncement::~GameScreenAccouncement() { gameLogLifecycle("GameScreenAccouncement", "destructor"); }

GameScreenAccouncement* GameScreenAccouncement::createWithSize(const tern::Size& size, const std::string& text) {
    auto* layer = new GameScreenAccouncement();
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size, text));
}

bool GameScreenAccouncement::initWithSize(const tern::Size& size, const std::string& text) {
    if (!tern::Layer::init()) return false;
    setContentSize(size);
    const float w = size.width, h = size.height;

    // The band scales about its centre while its position is its lower-left corner, so it opens
    // and closes about the line h/2 + 0.5.
    _band = tern::LayerColor::create(tern::Color4B::BLACK, w, 1);
    _band->setPosition(tern::Vec2(0, h / 2));
    _band->setScale(1, 1);
    _band->setOpacity(127);
    // The band is one unit high, so its vertical scale equals its height: with h = 600 it opens to
    // 300, then settles at h / kRestingBandShare. The steps add up to 0.9 + 2.1 + 1.3 + 0.9 = 5.2
    // s.
    _band->runAction(tern::Sequence::create(
        tern::EaseExponentialOut::create(tern::ScaleTo::create(kShortTime, 1, h / 2)),
        tern::EaseExponentialOut::create(tern::ScaleTo::create(kLongTime, 1, h / kRestingBandShare)),
        tern::DelayTime::create(1.3f), tern::EaseExponentialOut::create(tern::ScaleTo::create(kShortTime, 1, 0)),
        tern::RemoveSelf::create(), nullptr));
    addChild(_band);

    _text = hud::createLabel(text, hud::kPosterFont, 120, "GameScreenAccouncement");
    if (_text) {
        _text->setHorizontalAlignment(tern::TextHAlignment::CENTER);
        addChild(_text);
        _text->setPosition(tern::Vec2(w / 2, h / 2));
        _text->setScale(1.8f);
        _text->setOpacity(0);
        auto* tremble = tern::Sequence::create(
            tern::CallFuncN::create([](tern::Node* node) {
                const float r1 = NumberUtils::fRand_0_1();
                const float r2 = NumberUtils::fRand_0_1();
                // Shifts the anchor by up to a sixtieth of the text's size each way, so the text
                // shakes while its position stays untouched.
                node->setAnchorPoint(tern::Vec2(0.5f + (r1 - 0.5f) / 30, 0.5f + (r2 - 0.5f) / 30));
            }),
            tern::DelayTime::create(0.03f), nullptr);
        // Takes 0.7 s to appear, 40 * 0.03 = 1.2 s to shake, 2 s to rest and 0.5 s to fade: 4.4 s
        // in all.
        _text->runAction(tern::Sequence::create(
            tern::Spawn::create(tern::FadeIn::create(0.7f),
                                tern::EaseExponentialIn::create(tern::ScaleTo::create(0.7f, 1)), nullptr),
            tern::Repeat::create(tremble, 40), tern::DelayTime::create(2.0f), tern::FadeOut::create(0.5f),
            tern::RemoveSelf::create(), nullptr));
    }
    runAction(tern::Sequence::create(tern::DelayTime::create(kLifetime), tern::RemoveSelf::create(), nullptr));
    return true;
}

std::string GameScreenAccouncement::getGoalText(MatchData* match, int scoringTeam) {
    return "GOAL\n" + hud::teamName(hud::teamStyle(match, scoringTeam));
}

void GameScreenAccouncement::removeChild(tern::Node* child, bool cleanup) {
    // Cleared before the base call, which may free the child. placeCountdownClearOfBanners skips a
    // banner whose getText is null, so the countdown can return to the middle once the text is
    // gone.
    if (child == _band) _band = nullptr;
    if (child == _text) _text = nullptr;
    tern::Layer::removeChild(child, cleanup);
}

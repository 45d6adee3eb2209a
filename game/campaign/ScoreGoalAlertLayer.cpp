/*
 * Builds a short-lived display that runs by itself: initWithMatch reads both scores, makes a label
 * for each and queues every animation, so the caller has only to add the layer to a parent. The
 * labels fade on their own sequences while the layer's own action counts the time to its removal.
 * A label that cannot be made is skipped, and the rest goes on without it.
 */
#include "game/campaign/ScoreGoalAlertLayer.h"

#include "game/base/GameLog.h"
#include "game/net/CurrentMatch.h"
#include "game/net/MatchData.h"
#include "tern/action/ActionInstant.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Log.h"
#include "tern/text/Label.h"

namespace {

// Null, with a log line, when the font cannot be had.
tern::Label* scoreLabel(int score) {
    tern::Label* label =
        tern::Label::createWithTTF(tern::StringUtils::format("%i", score), "fonts/Poster.ttf", 220.0f, tern::Size::ZERO,
                                   tern::TextHAlignment::LEFT, tern::TextVAlignment::TOP);
    if (!label) gameLog("ScoreGoalAlertLayer: no label for the score %i", score);
    return label;
}

}  // namespace

ScoreGoalAlertLayer::ScoreGoalAlertLayer() { gameLogLifecycle("ScoreGoalAlertLayer", "constructor"); }
ScoreGoalAlertLayer::~ScoreGoalAlertLayer() { gameLogLifecycle("ScoreGoalAlertLayer", "destructor"); }

ScoreGoalAlertLayer* ScoreGoalAlertLayer::create(const CurrentMatch& current) {
    auto* alert = new ScoreGoalAlertLayer();
    if (!alert->initWithMatch(current)) {
        delete alert;
        return nullptr;
    }
    alert->autorelease();
    return alert;
}

bool ScoreGoalAlertLayer::initWithMatch(const CurrentMatch& current) {
    if (!tern::Layer::init()) return false;
    int scores[2] = {0, 0};
    // The record may be null, hence the check before its score counts are asked for.
    MatchData* match = current.getArenaMatchData();
    // A record from a peer may come without score counts: 0 and 0 then, as before the first goal.
    if (match && match->hasScores()) {
        scores[0] = match->getScoreByTeam(0);
        scores[1] = match->getScoreByTeam(1);
    } else {
        gameLog("ScoreGoalAlertLayer::initWithMatch without scores; 0 and 0 shown");
    }
    if (tern::Label* left = scoreLabel(scores[0])) {
        addChild(left);
        left->setTextColor(tern::Color4B::BLUE);
        left->setPosition(tern::Vec2(-160, 0));
        left->setOpacity(0);
        left->runAction(tern::Sequence::create(tern::FadeIn::create(0.5f), tern::DelayTime::create(1.0f),
                                               tern::FadeOut::create(0.5f), nullptr));
    }
    if (tern::Label* right = scoreLabel(scores[1])) {
        addChild(right);
        right->setTextColor(tern::Color4B::RED);
        right->setPosition(tern::Vec2(160, 0));
        // Without this the label would stand fully visible through its half-second delay before
        // the fade-in.
        right->setOpacity(0);
        right->runAction(tern::Sequence::create(tern::DelayTime::create(0.5f), tern::FadeIn::create(0.5f),
                                                tern::DelayTime::create(1.0f), tern::FadeOut::create(0.5f), nullptr));
    }
    // The left label is done at 0.5 + 1 + 0.5 = 2 s and the right, starting 0.5 s later, at 2.5 s,
    // so removal at 3 s cuts neither short. Fades longer by more than that last half second need a
    // longer delay here too.
    runAction(tern::Sequence::create(tern::DelayTime::create(3.0f), tern::RemoveSelf::create(), nullptr));
    return true;
}

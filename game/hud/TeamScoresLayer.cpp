/*
 * Builds a strip with the score in the middle and a mirrored team panel on each side.
 * initWithWidth reads both teams' styles from the match record and passes them to addTeam, whose
 * name labels go into retained members. From then on only the score text changes: the listener
 * added in onEnter calls onScoreUpdate, which reads the record again, until onExit removes it.
 */
#include "game/hud/TeamScoresLayer.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "game/hud/HudSupport.h"
#include "game/net/CurrentMatch.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIScale9Sprite.h"

namespace {

constexpr float kScoreBoxWidth = 60.0f;

// Gives null when the label cannot be made, so callers check before placing it.
tern::Label* makeCentredLabel(const std::string& text) {
    tern::Label* label = hud::createLabel(text, hud::kPosterFont, 32, "TeamScoresLayer");
    if (!label) return nullptr;
    label->setHorizontalAlignment(tern::TextHAlignment::CENTER);
    label->setVerticalAlignment(tern::TextVAlignment::CENTER);
    label->setColor(tern::Color3B::WHITE);
    return label;
}

}  // namespace

TeamScoresLayer::TeamScoresLayer(const CurrentMatch& match) : _match(match) {
    gameLogLifecycle("TeamScoresLayer", "constructor");
}

TeamScoresLayer::~TeamScoresLayer() {
    gameLogLifecycle("TeamScoresLayer", "destructor");
    // Each setter holds a reference of its own besides the parent's child list; passing null gives
    // it back.
    setTeam0Label(nullptr);
    setTeam1Label(nullptr);
    setScoreCountLabel(nullptr);
}

TeamScoresLayer* TeamScoresLayer::createWithWidth(const CurrentMatch& match, float width) {
    auto* layer = new TeamScoresLayer(match);
    return tern::autoreleasedOrNull(layer, layer->initWithWidth(width));
}

std::string TeamScoresLayer::getEmblemByCharStyle(CharAnimationStyle style) {
    switch (style) {
    case STYLE_REICH:
        return "iconEmblemKrautsThumb.png";
    case STYLE_RAVTOK:
        return "iconEmblemRavtokThumb.png";
    // Any style other than the two above ends here, so a team always gets an emblem name.
    default:
        return "iconEmblemAlakbaThumb.png";
    }
}

bool TeamScoresLayer::initWithWidth(float width) {
    if (!tern::ui::Widget::init()) return false;
    // Has to be set before addTeam runs, which takes its whole layout from the stored width.
    _width = width;
    const float h = getSize().height;
    MatchData* match = _match.getArenaMatchData();

    if (tern::ui::Scale9Sprite* box =
            hud::create9Sprite("iconHudScore.png", tern::Size(kScoreBoxWidth, h), "TeamScoresLayer")) {
        addChild(box);
        box->setPosition(tern::Vec2(width / 2, h / 2));
    }
    if (tern::Label* score = makeCentredLabel("0-0")) {
        score->setPosition(tern::Vec2(width / 2, h / 2));
        addChild(score);
        setScoreCountLabel(score);
    }
    // The result may be null when the name label could not be made; the strip is still built.
    setTeam0Label(addTeam(0, hud::teamStyle(match, 0)));
    setTeam1Label(addTeam(1, hud::teamStyle(match, 1)));
    return true;
}

tern::Label* TeamScoresLayer::addTeam(int teamIndex, CharAnimationStyle style) {
    const float w = _width, h = getSize().height;
    const bool left = teamIndex == 0;
    // The anchor sits on the panel's outer edge, so one piece of code serves both sides: x is
    // measured inward from 0 for team 0 and from the full width for team 1.
    const tern::Vec2 anchor(left ? 0.0f : 1.0f, 0.5f);
    if (tern::ui::Scale9Sprite* container = hud::create9Sprite(
            "iconHudTeamContainer.png", tern::Size(w / 2 - kScoreBoxWidth / 2 - 2, h), "TeamScoresLayer")) {
        addChild(container);
        container->setAnchorPoint(anchor);
        container->setPosition(tern::Vec2(left ? 0.0f : w, h / 2));
    }
    if (tern::Sprite* emblem = hud::createSprite(getEmblemByCharStyle(style), "TeamScoresLayer")) {
        addChild(emblem);
        emblem->setAnchorPoint(anchor);
        emblem->setPosition(tern::Vec2(left ? 4.0f : w - 4.0f, h / 2));
    }
    tern::Label* name = makeCentredLabel(hud::teamName(style));
    if (name) {
        // The names are centred on the quarter points, 75 and 225 in a strip 300 wide. That is
        // nearer the score than the panel's middle at 59, which leaves room for the emblem at the
        // outer edge.
        name->setPosition(tern::Vec2(left ? w / 4 : 3 * w / 4, h / 2));
        addChild(name);
    }
    return name;
}

void TeamScoresLayer::onScoreUpdate() {
    // The record is fetched at each event rather than kept, so the text follows whichever record
    // the match holds at that moment.
    MatchData* match = _match.getArenaMatchData();
    if (!_scoreCountLabel) return;
    _scoreCountLabel->setString(tern::StringUtils::format("%i-%i", hud::teamScore(match, 0), hud::teamScore(match, 1)));
}

void TeamScoresLayer::onEnter() {
    tern::ui::Widget::onEnter();
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    _listeners.push_back(dispatcher->addCustomEventListener(EventNames::LEVELMODEL_SCORE_UPDATE,
                                                            [this](tern::EventCustom*) { onScoreUpdate(); }));
}

void TeamScoresLayer::onExit() {
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    // The callback captures this strip, so it has to be unregistered before the strip can go away;
    // clearing the list lets a later onEnter start afresh.
    for (tern::EventListenerCustom* listener : _listeners) dispatcher->removeEventListener(listener);
    _listeners.clear();
    tern::ui::Widget::onExit();
}

void TeamScoresLayer::setTeam0Label(tern::Label* label) { game::setRetained(_team0Label, label); }
void TeamScoresLayer::setTeam1Label(tern::Label* label) { game::setRetained(_team1Label, label); }
void TeamScoresLayer::setScoreCountLabel(tern::Label* label) { game::setRetained(_scoreCountLabel, label); }

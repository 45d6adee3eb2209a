#include "game/menus/LevelPreloadLayer.h"

#include <algorithm>

#include "game/base/GameLog.h"
#include "game/menus/MenuNodes.h"
#include "game/models/GlobalLevelModel.h"
#include "game/sound/SoundModel.h"
#include "tern/action/ActionInstant.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Create.h"
#include "tern/scene/Sprite.h"

namespace {

constexpr float kFadeSeconds = 0.33f;
constexpr int kRunsWithControlsPicture = 4;

}  // namespace

LevelPreloadLayer* LevelPreloadLayer::createWithSize(const tern::Size& size) {
    auto* layer = new LevelPreloadLayer();
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size));
}

LevelPreloadLayer::LevelPreloadLayer() { gameLogLifecycle("LevelPreloadLayer", "constructor"); }

LevelPreloadLayer::~LevelPreloadLayer() { gameLogLifecycle("LevelPreloadLayer", "destructor"); }

bool LevelPreloadLayer::initWithSize(const tern::Size& size) {
    if (!tern::Layer::init()) return false;
    setContentSize(size);
    const bool experienced = GlobalLevelModel::sharedInstance()->getStartupCnt() > kRunsWithControlsPicture;
    tern::Sprite* picture = menus::addSprite(this, experienced ? "loading_neutral.jpg" : "screen_controlsDesktop.jpg");
    if (picture) {
        const tern::Size own = picture->getContentSize();
        picture->setScale(std::max(size.width / own.width, size.height / own.height));
        picture->setOpacity(255);
        picture->setTag(kPictureTag);
        picture->setPosition(0, 0);
    }
    return true;
}

void LevelPreloadLayer::onEnter() {
    tern::Layer::onEnter();
    SoundModel::sharedInstance()->stopAll();
}

void LevelPreloadLayer::onExit() {
    tern::Layer::onExit();
    SoundModel::sharedInstance()->playSound(SOUND_MUSIC_MATCH);
}

void LevelPreloadLayer::fadeOutScreenAndRemove(float delay) {
    runAction(
        tern::Sequence::create(tern::DelayTime::create(delay + kFadeSeconds), tern::RemoveSelf::create(), nullptr));
    if (tern::Node* picture = getChildByTag(kPictureTag)) {
        picture->runAction(
            tern::Sequence::create(tern::DelayTime::create(delay), tern::FadeTo::create(kFadeSeconds, 0), nullptr));
    }
}

/*
 * Builds a layer centred on its own origin: a picture scaled to fit, with two coloured halves
 * behind it. The tags set while building are what the fade later uses to find these nodes.
 * MainScreen slides the layer in, moves it into the match container and then starts the fade,
 * which ends in the layer removing itself.
 */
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
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"

namespace {

constexpr float kFadeSeconds = 0.33f;
constexpr int kRunsWithControlsPicture = 4;
// Where the layer's shape differs from the picture's, the picture's own edges go on: its header's
// colour above its middle, its pitch's below.
const tern::Color4B kAbovePicture(49, 50, 70, 255);
const tern::Color4B kBelowPicture(60, 132, 59, 255);

}  // namespace

LevelPreloadLayer* LevelPreloadLayer::createWithSize(const GlobalLevelModel& saved, const tern::Size& size) {
    auto* layer = new LevelPreloadLayer(saved);
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size));
}

LevelPreloadLayer::LevelPreloadLayer(const GlobalLevelModel& saved) : _saved(saved) {
    gameLogLifecycle("LevelPreloadLayer", "constructor");
}

LevelPreloadLayer::~LevelPreloadLayer() { gameLogLifecycle("LevelPreloadLayer", "destructor"); }

bool LevelPreloadLayer::initWithSize(const tern::Size& size) {
    if (!tern::Layer::init()) return false;
    setContentSize(size);
    // The comparison is strict: a count of 4 still gets the controls picture, 5 the neutral one.
    const bool experienced = _saved.getStartupCnt() > kRunsWithControlsPicture;
    tern::Sprite* picture = menus::addSprite(this, experienced ? "loading_neutral.jpg" : "screen_controlsDesktop.jpg");
    // Without a picture the layer still initialises and shows the two colours alone.
    if (picture) {
        const tern::Size own = picture->getContentSize();
        // Whole on every shape: the controls picture's words run out to its sides.
        picture->setScale(std::min(size.width / own.width, size.height / own.height));
        picture->setOpacity(255);
        picture->setTag(kPictureTag);
        picture->setPosition(0, 0);
    }
    // The layer's origin is its middle.
    const tern::Color4B colours[2] = {kAbovePicture, kBelowPicture};
    // Half 0 spans y from 0 up to height / 2, half 1 from -height / 2 up to 0.
    for (int half = 0; half < 2; ++half) {
        tern::LayerColor* backing = tern::LayerColor::create(colours[half], size.width, size.height / 2);
        backing->setPosition(-size.width / 2, half == 0 ? 0.0f : -size.height / 2);
        backing->setTag(kBackingTag);
        addChild(backing, -1);
    }
    return true;
}

// Moving the layer into the match container runs onExit and then this again, so music started by
// that exit is stopped until the layer finally goes.
void LevelPreloadLayer::onEnter() {
    tern::Layer::onEnter();
    SoundModel::sharedInstance()->stopAll();
}

void LevelPreloadLayer::onExit() {
    tern::Layer::onExit();
    SoundModel::sharedInstance()->playSound(SOUND_MUSIC_MATCH);
}

void LevelPreloadLayer::fadeOutScreenAndRemove(float delay) {
    // The layer's own timer spans the delay and the fade: a delay of 2 removes it at 2.33 s, as
    // the children reach opacity 0.
    runAction(
        tern::Sequence::create(tern::DelayTime::create(delay + kFadeSeconds), tern::RemoveSelf::create(), nullptr));
    for (tern::Node* child : getChildren()) {
        if (child->getTag() != kPictureTag && child->getTag() != kBackingTag) continue;
        child->runAction(
            tern::Sequence::create(tern::DelayTime::create(delay), tern::FadeTo::create(kFadeSeconds, 0), nullptr));
    }
}

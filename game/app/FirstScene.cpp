#include "game/app/FirstScene.h"

#include <cmath>

#include "game/base/GameLog.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/PlayerModel.h"
#include "game/sound/SoundModel.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Director.h"

namespace {

// Stands in for the main screen until the menus exist.
class StartPlaceholder : public tern::LayerColor {
public:
    static StartPlaceholder* createWithSize(const tern::Size& size) {
        auto* screen = new StartPlaceholder();
        if (!screen->initWithColor(tern::Color4B(24, 40, 32, 255), size.width, size.height)) {
            delete screen;
            return nullptr;
        }
        screen->setIgnoreAnchorPointForPosition(false);
        screen->setAnchorPoint(tern::Vec2(0.5f, 0.5f));
        screen->setName(FirstScene::START_SCREEN_NAME);
        screen->autorelease();
        SoundModel::sharedInstance()->playSound(SOUND_MUSIC_MAIN_MENU);
        GlobalLevelModel::sharedInstance()->logUser("event=start");
        return screen;
    }
    void onEnter() override {
        tern::LayerColor::onEnter();
        PlayerModel::sharedInstance()->requestDeviceData();
    }
};

} // namespace

tern::Scene* FirstScene::createMainScene() {
    tern::Scene* scene = tern::Scene::create();
    auto* first = new FirstScene();
    (void)first->init();
    first->autorelease();
    scene->addChild(first);
    return scene;
}

FirstScene::~FirstScene() { gameLogLifecycle("FirstScene", "destructor"); }

bool FirstScene::init() {
    if (!tern::Scene::init()) return false;
    tern::Director* director = tern::Director::getInstance();
    const tern::Size size = director->getVisibleSize();
    const tern::Vec2 origin = director->getVisibleOrigin();
    StartPlaceholder* screen = StartPlaceholder::createWithSize(size);
    if (!screen) return false;
    screen->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
    addChild(screen);
    return true;
}

void FirstScene::onEnter() {
    tern::Scene::onEnter();
    runAction(tern::Sequence::create(tern::DelayTime::create(0.1f), tern::CallFunc::create([] {}), nullptr));
}

float FirstScene::shortestArc(float a, float b) {
    const float d = b - a;
    if (std::fabs(d) < float(M_PI)) return d;
    return b > a ? float(double(d) - 2 * M_PI) : float(double(d) + 2 * M_PI);
}

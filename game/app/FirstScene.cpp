/*
 * Builds the scene that shows the menus, and can also start a match without them. createMainScene
 * wraps a FirstScene in a plain outer scene, and the inner one's init makes and places the main
 * screen. startTestMatch uses neither scene: it fills a match and hands it to the server it is
 * given.
 */
#include "game/app/FirstScene.h"

#include <cmath>

#include "game/base/GameLog.h"
#include "game/menus/MainScreen.h"
#include "game/models/GameModels.h"
#include "game/models/PlayerModel.h"
#include "game/net/MatchData.h"
#include "game/net/ServerModel.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Create.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"

tern::Scene* FirstScene::createMainScene() {
    tern::Scene* scene = tern::Scene::create();
    auto* first = new FirstScene();
    // When init fails, made is null and the outer scene is returned without a FirstScene, so the
    // caller still has a scene to run.
    if (FirstScene* made = tern::autoreleasedOrNull(first, first->init())) scene->addChild(made);
    return scene;
}

FirstScene::~FirstScene() { gameLogLifecycle("FirstScene", "destructor"); }

bool FirstScene::init() {
    if (!tern::Scene::init()) return false;
    // Nested in the outer scene, this scene's own camera would join the outer one's: every frame
    // would be drawn twice and every mouse press delivered twice. The outer camera shows it all.
    if (tern::Camera* own = getDefaultCamera()) own->setVisible(false);
    tern::Director* director = tern::Director::getInstance();
    // Read once, here. The launch code sets the design resolution before it creates this scene;
    // set afterwards, it would not move the screen through this code.
    const tern::Size size = director->getVisibleSize();
    const tern::Vec2 origin = director->getVisibleOrigin();
    MainScreen* screen = MainScreen::createWithSize(GameModels::shared(), size);
    if (!screen) return false;
    screen->setName(START_SCREEN_NAME);
    // With origin (0, 0) and a visible size of 1600 x 900 the screen is placed at (800, 450).
    screen->setPosition(tern::Vec2(origin.x + size.width / 2, origin.y + size.height / 2));
    addChild(screen);
    return true;
}

void FirstScene::onEnter() {
    tern::Scene::onEnter();
    runAction(tern::Sequence::create(tern::DelayTime::create(0.1f), tern::CallFunc::create([] {}), nullptr));
}

void FirstScene::startTestMatch(ServerModel& server) {
    MatchData* match = MatchData::create();
    match->setCurrentLevel(3);
    const CharAnimationStyle styles[2] = {STYLE_ALAKBA, STYLE_REICH};
    PlayerModel* players = PlayerModel::sharedInstance();
    // The index serves as team number, slot list argument and position in styles, so the order of
    // styles decides which team gets which look.
    for (int index : {0, 1}) {
        TeamSlots* team = TeamSlots::create();
        team->teamIndex = index;
        team->playerSlotList = players->createSlotList(index, styles[index]);
        if (index == 0) {
            match->setTeam0(team);
        } else {
            match->setTeam1(team);
        }
    }
    // The match is handed over last, once its level and both teams are set.
    server.startAsHost(match);
}

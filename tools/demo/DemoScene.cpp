/*
 * Builds a scene of fixed pieces and, when animated, moves some of them on every frame. init()
 * places everything from the header's constants and keeps pointers to the grid, the ball and the
 * arrow; update() then derives their positions from the same constants plus the elapsed time. The
 * sprite sheet and the ball picture are required and their absence fails creation, while the title
 * is optional. update() uses the kept pointers unchecked, so it is scheduled as the last step of a
 * successful init().
 */
#include "demo/DemoScene.h"

#include <cmath>
#include <new>

#include "tern/base/Log.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/DrawNode.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteBatchNode.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"

using namespace tern;

namespace demo {

// A scene whose init() fails is deleted here, half built. On success it is returned autoreleased,
// so a caller that wants to keep it must hold a reference.
DemoScene* DemoScene::create(bool animated) {
    auto* scene = new DemoScene();
    if (scene && scene->init(animated)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool DemoScene::init(bool animated) {
    if (!Scene::init()) return false;

    addChild(LayerGradient::create(Color4B(20, 30, 90, 255), Color4B(90, 20, 60, 255)));
    addChild(LayerColor::create(Color4B(40, 140, 80, 255), kPanelWidth, kPanelHeight));
    // back() is the panel just added, so nothing may be added between these two lines.
    getChildren().back()->setPosition(Vec2(kPanelX, kPanelY));

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("demo/sheet.plist");
    SpriteFrame* cell = frames->getSpriteFrameByName("cell.png");
    SpriteFrame* arrow = frames->getSpriteFrameByName("arrow.png");
    if (!cell || !arrow) {
        log("tern: demo: the sprite sheet demo/sheet.plist is missing or has no \"cell.png\" and \"arrow.png\"");
        return false;
    }

    // A hundred cells drawn by one batch.
    _grid = SpriteBatchNode::createWithTexture(cell->getTexture(), kGridSide * kGridSide);
    // Filled row by row, an order update() relies on to find a cell's place from its child index:
    // child 23 is row 2, column 3, centred at (224, 192).
    for (int row = 0; row < kGridSide; ++row) {
        for (int column = 0; column < kGridSide; ++column) {
            Sprite* sprite = Sprite::createWithSpriteFrame(cell);
            sprite->setPosition(gridCell(column, row));
            _grid->addChild(sprite);
        }
    }
    addChild(_grid);

    _ball = Sprite::create("demo/ball.png");
    if (!_ball) {
        log("tern: demo: the picture demo/ball.png is missing");
        return false;
    }
    _ball->setPosition(kBallPosition);
    addChild(_ball);

    // A trimmed frame stored turned in its sheet, shown upright and enlarged.
    _arrow = Sprite::createWithSpriteFrame(arrow);
    _arrow->setPosition(kArrowPosition);
    _arrow->setScale(kArrowScale);
    addChild(_arrow);

    DrawNode* shapes = DrawNode::create();
    // The rectangle's centre is (880, 610); the circle of radius 150 around it reaches past all
    // four sides.
    shapes->drawSolidRect(Vec2(kShapeLeft, kShapeBottom), Vec2(kShapeRight, kShapeTop), Color4F(1, 0, 1, 1));
    shapes->drawCircle(Vec2((kShapeLeft + kShapeRight) / 2, (kShapeBottom + kShapeTop) / 2), 150, 0, 48, false,
                       Color4F(1, 1, 1, 1));
    shapes->drawSegment(Vec2(kShapeLeft, kShapeTop + 40), Vec2(kShapeRight, kShapeTop + 40), 4, Color4F(0, 1, 1, 1));
    addChild(shapes);

    auto* titleTexture = new Texture2D();
    if (titleTexture && titleTexture->initWithString("tern engine demo", "sans", 64)) {
        Sprite* title = Sprite::createWithTexture(titleTexture);
        title->setPosition(kTitlePosition);
        addChild(title);
    } else {
        log("tern: demo: the title text could not be drawn; going on without it");
    }
    // Gives up the reference that came with new; a title sprite keeps the texture through its own.
    if (titleTexture) titleTexture->release();

    if (animated) scheduleUpdate();
    return true;
}

// Each position is computed from the total time, not from the last position, so rounding does not
// make pieces drift. Cells swing 6 points up and down, each column 0.6 radians ahead of the one
// before. The ball runs a figure of eight that starts at (1020, 250), and the arrow makes a full
// turn in 8 seconds.
void DemoScene::update(float delta) {
    _time += delta;
    int index = 0;
    for (Node* cell : _grid->getChildren()) {
        const int row = index / kGridSide, column = index % kGridSide;
        cell->setPosition(gridCell(column, row) + Vec2(0, 6 * std::sin(_time * 3 + float(column) * 0.6f)));
        ++index;
    }
    _ball->setPosition(kBallPosition + Vec2(120 * std::cos(_time), 80 * std::sin(_time * 2)));
    _arrow->setRotation(_time * 45);
}

}  // namespace demo

// Under Xvfb: the clipping layer of the match view, checked by reading back the drawn frame.
#include "support/game/GameWindowGLTest.h"  // epoxy and GLFW first

#include "game/hud/MaskedLayer.h"
#include "tern/scene/LayerColor.h"

using game::test::near;
using game::test::Rgb;

namespace {

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255};

class MaskedLayerGL : public game::test::GameWindowGLTest {
protected:
    // A clipping layer whose rectangle is size, centred on `centre` (world points), under `parent`.
    MaskedLayer* addMasked(tern::Node* parent, const tern::Vec2& centre, const tern::Size& size, int z = 0) {
        MaskedLayer* layer = MaskedLayer::create();
        layer->clipChildren = true;
        layer->setContentSize(size);
        layer->setPosition(parent->convertToNodeSpace(centre));
        parent->addChild(layer, z);
        return layer;
    }
    // A layer of the colour over the whole window, whatever its parent's place.
    tern::LayerColor* fill(tern::Node* parent, const tern::Color4B& colour, int z = 0) {
        tern::LayerColor* layer = tern::LayerColor::create(colour, kWidth, kHeight);
        layer->setPosition(parent->convertToNodeSpace(tern::Vec2::ZERO));
        parent->addChild(layer, z);
        return layer;
    }
};

} // namespace

TEST_F(MaskedLayerGL, ClipsItsChildrenToItsCentredRectangleOnlyWhileAsked) {
    MaskedLayer* masked = addMasked(scene, tern::Vec2(300, 200), tern::Size(200, 100));
    fill(masked, tern::Color4B::RED);
    tern::LayerColor* later = fill(scene, tern::Color4B(0, 0, 255, 128), 1);  // drawn after: must not be clipped
    masked->clipChildren = false;
    frame();
    EXPECT_TRUE(near(pixel(50, 50), Rgb{127, 0, 128}, 3));  // unclipped: red everywhere under the blue
    masked->clipChildren = true;
    frame();
    for (auto [x, y] : {std::pair{205.0f, 155.0f}, {395.0f, 245.0f}, {300.0f, 200.0f}}) {
        EXPECT_TRUE(near(pixel(x, y), Rgb{127, 0, 128}, 3)) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{195.0f, 200.0f}, {405.0f, 200.0f}, {300.0f, 145.0f}, {300.0f, 255.0f}, {50.0f, 50.0f}}) {
        EXPECT_TRUE(near(pixel(x, y), Rgb{0, 0, 128}, 3)) << x << "," << y;  // only the later layer
    }
    later->removeFromParent();
    frame();
    EXPECT_TRUE(near(pixel(50, 50), kBlack));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));  // off again after the layer's commands

    // A z order changed while clipping still sorts the children.
    tern::LayerColor* blue = fill(masked, tern::Color4B::BLUE, 1);
    frame();
    EXPECT_TRUE(near(pixel(300, 200), kBlue));
    blue->setLocalZOrder(-1);
    frame();
    EXPECT_TRUE(near(pixel(300, 200), kRed));
}

TEST_F(MaskedLayerGL, InsideAClippingParentDrawsOnlyInBothRectangles) {
    MaskedLayer* outer = addMasked(scene, tern::Vec2(250, 200), tern::Size(200, 200));  // 150..350 x 100..300
    MaskedLayer* inner = addMasked(outer, tern::Vec2(300, 200), tern::Size(200, 100));  // 200..400 x 150..250
    fill(inner, tern::Color4B::RED);
    fill(outer, tern::Color4B::BLUE, 1);  // after the inner layer: the outer rectangle is in force again
    MaskedLayer* apart = addMasked(outer, tern::Vec2(600, 450), tern::Size(100, 100), 2);  // no overlap
    fill(apart, tern::Color4B(0, 255, 0, 255));
    frame();
    struct Case { float x, y; Rgb expected; };
    for (Case c : {Case{340, 200, Rgb{0, 255, 0}}, Case{160, 110, Rgb{0, 255, 0}}, Case{360, 200, kBlack},
                   Case{600, 450, kBlack}, Case{100, 100, kBlack}, Case{250, 290, Rgb{0, 255, 0}}}) {
        EXPECT_TRUE(near(pixel(c.x, c.y), c.expected)) << c.x << "," << c.y;
    }
    apart->removeFromParent();
    frame();
    for (Case c : {Case{340, 200, kBlue}, Case{160, 110, kBlue}, Case{250, 290, kBlue}, Case{360, 200, kBlack}}) {
        EXPECT_TRUE(near(pixel(c.x, c.y), c.expected)) << c.x << "," << c.y;
    }
    apart = nullptr;
    inner->getChildren().at(0)->setLocalZOrder(5);  // red over blue within the inner rectangle
    frame();
    EXPECT_TRUE(near(pixel(340, 200), kBlue));  // blue is the outer's later child
    outer->removeChild(outer->getChildren().back());
    frame();
    for (Case c : {Case{340, 200, kRed}, Case{210, 160, kRed}, Case{360, 200, kBlack}, Case{160, 200, kBlack}}) {
        EXPECT_TRUE(near(pixel(c.x, c.y), c.expected)) << c.x << "," << c.y;
    }
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(MaskedLayerGL, ViewRectFollowsScalesAndStaysPositive) {
    tern::Node* holder = tern::Node::create();
    scene->addChild(holder);
    MaskedLayer* layer = MaskedLayer::create();
    layer->setContentSize(tern::Size(200, 100));
    layer->setPosition(tern::Vec2(300, 200));
    holder->addChild(layer);
    // The layer scales about its centre, so its origin moves with its own scale; a negative scale
    // moves the origin back by the scaled size, keeping width and height positive.
    struct Case { float holderScaleX, layerScaleY; tern::Rect rect; };
    for (Case c : {Case{1, 1, tern::Rect(200, 150, 200, 100)}, Case{2, 1, tern::Rect(400, 150, 400, 100)},
                   Case{-1, 1, tern::Rect(-600, 150, 200, 100)}, Case{1, -0.5f, tern::Rect(200, 200, 200, 50)}}) {
        holder->setScaleX(c.holderScaleX);
        layer->setScaleY(c.layerScaleY);
        const tern::Rect r = layer->getViewRect();
        EXPECT_TRUE(r.equals(c.rect)) << c.holderScaleX << " " << c.layerScaleY << ": " << r.origin.x << ","
                                      << r.origin.y << " " << r.size.width << "x" << r.size.height;
    }
}

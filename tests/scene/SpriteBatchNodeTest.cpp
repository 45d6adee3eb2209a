/*
 * Checks that a sprite batch keeps its flat list of descendants and its texture atlas in step
 * while sprites are added, sorted, hidden and removed. Tests start from a fresh, empty batch and
 * tell sprites apart by tag, mostly comparing the tags in atlas order with the expected order.
 * Changes of z reach the atlas order only when sortAllChildren runs, and positions reach the quads
 * through updateTransform, so the tests call both themselves.
 */
#include "tern/scene/SpriteBatchNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "scene/SpriteTestSupport.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/Sprite.h"

using namespace tern;
using namespace tern::test;

namespace {

class SpriteBatchNodeTest : public HeadlessSpriteTest {
protected:
    void SetUp() override {
        HeadlessSpriteTest::SetUp();
        // The last argument decides whether the alpha counts as premultiplied, which the blend
        // function test relies on.
        texture = makeTexture(64, 64, true);
        batch = SpriteBatchNode::createWithTexture(texture, 0);
    }
    Sprite* sprite(int tag) {
        Sprite* s = Sprite::createWithTexture(texture, Rect(0, 0, 8, 8));
        s->setTag(tag);
        return s;
    }
    // Tags of the descendants in atlas order, after checking each one's index matches its place.
    std::vector<int> atlasOrder() {
        std::vector<int> tags;
        const auto& descendants = batch->getDescendants();
        for (size_t i = 0; i < descendants.size(); ++i) {
            EXPECT_EQ(descendants[i]->getAtlasIndex(), int64_t(i)) << "tag " << descendants[i]->getTag();
            tags.push_back(descendants[i]->getTag());
        }
        // One quad per descendant holds only for sprites added with their quads, so the
        // addSpriteWithoutQuad test collects its tags itself.
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), int64_t(descendants.size()));
        return tags;
    }

    Texture2D* texture = nullptr;
    SpriteBatchNode* batch = nullptr;
};

}  // namespace

TEST_F(SpriteBatchNodeTest, CapacityZeroMeansTwentyNineAndGrowsByAThird) {
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    LogCapture logs;
    // The thirtieth sprite finds all 29 places taken. The new capacity is a third above the 30
    // needed, 30 * 4 / 3 = 40; a third above 29 would give only 38.
    for (int i = 0; i < 30; ++i) batch->addChild(sprite(i));
    EXPECT_TRUE(logs.contains("resizing TextureAtlas capacity from [29] to [40]."));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40);
    EXPECT_EQ(atlasOrder().size(), 30u);
}

TEST_F(SpriteBatchNodeTest, BlendFunctionFollowsTheTexture) {
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(batch->isOpacityModifyRGB());
    SpriteBatchNode* straight = SpriteBatchNode::createWithTexture(makeTexture(4, 4, false));
    EXPECT_EQ(straight->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(straight->isOpacityModifyRGB());
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteBatchNodeTest, SortingBringsTheAtlasIntoDrawingOrder) {
    batch->addChild(sprite(1), 0);
    batch->addChild(sprite(2), -1);
    EXPECT_EQ(atlasOrder(), (std::vector<int>{1, 2}));
    batch->sortAllChildren();
    EXPECT_EQ(atlasOrder(), (std::vector<int>{2, 1}));
}

TEST_F(SpriteBatchNodeTest, ParentSitsBetweenNegativeAndOtherChildren) {
    Sprite* parent = sprite(10);
    batch->addChild(parent);
    // The children are added in the reverse of their drawing order, so the sort has to move the
    // one with z -1 in front of its parent.
    parent->addChild(sprite(12), 1);
    parent->addChild(sprite(11), -1);
    batch->sortAllChildren();
    EXPECT_EQ(atlasOrder(), (std::vector<int>{11, 10, 12}));
}

TEST_F(SpriteBatchNodeTest, RemovingAMemberRenumbersTheRest) {
    Sprite* first = sprite(1);
    batch->addChild(first);
    batch->addChild(sprite(2));
    batch->addChild(sprite(3));
    // The survivors move down from indexes 1 and 2 to 0 and 1, which atlasOrder checks along with
    // the tags.
    batch->removeChild(first, true);
    EXPECT_EQ(atlasOrder(), (std::vector<int>{2, 3}));
    EXPECT_EQ(first->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
    EXPECT_EQ(first->getBatchNode(), nullptr);
}

TEST_F(SpriteBatchNodeTest, RemoveAllLeavesAnEmptyAtlas) {
    Sprite* member = sprite(1);
    batch->addChild(member);
    member->addChild(sprite(2));
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    EXPECT_TRUE(batch->getDescendants().empty());
    EXPECT_EQ(member->getBatchNode(), nullptr);
}

TEST_F(SpriteBatchNodeTest, ReorderToTheSameZChangesNothing) {
    Sprite* a = sprite(1);
    batch->addChild(a, 3);
    batch->sortAllChildren();
    // Sprite 1 keeps z 3, so it still sorts ahead of the sprite added at z 5.
    batch->reorderChild(a, 3);
    batch->addChild(sprite(2), 5);
    batch->sortAllChildren();
    batch->reorderChild(a, 9);
    EXPECT_EQ(atlasOrder(), (std::vector<int>{1, 2}));  // until the next sort
    batch->sortAllChildren();
    EXPECT_EQ(atlasOrder(), (std::vector<int>{2, 1}));
}

TEST_F(SpriteBatchNodeTest, SpriteWithoutQuadGoesBeforeHigherIndexes) {
    for (int index : {2, 4, 7}) {
        Sprite* s = sprite(index);
        batch->addSpriteWithoutQuad(s, index, index);
    }
    Sprite* five = sprite(5);
    batch->addSpriteWithoutQuad(five, 5, 5);
    std::vector<int> tags;
    for (Sprite* s : batch->getDescendants()) tags.push_back(s->getTag());
    EXPECT_EQ(tags, (std::vector<int>{2, 4, 5, 7}));
    // The index stays as given although the sprite is third in the list: here list place and atlas
    // index differ.
    EXPECT_EQ(five->getAtlasIndex(), 5);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
}

TEST_F(SpriteBatchNodeTest, QuadsAreComputedInTheBatchSpace) {
    Sprite* member = sprite(1);
    member->setPosition(Vec2(100, 50));
    batch->addChild(member);
    // Writes the quad and clears the dirty flag. Half of 8 is 4, so the corners are (100 - 4, 50 -
    // 4) = (96, 46) and (104, 54).
    member->updateTransform();
    const V3F_C4B_T2F_Quad& quad = batch->getTextureAtlas()->getQuads()[member->getAtlasIndex()];
    // An 8x8 sprite anchored at its centre.
    EXPECT_EQ(quad.bottomLeft.position, Vec3(96, 46, 0));
    EXPECT_EQ(quad.topRight.position, Vec3(104, 54, 0));
    EXPECT_FALSE(member->isDirty());

    Sprite* child = sprite(2);
    child->setPosition(Vec2(10, 0));
    member->addChild(child);
    // Hiding sets the quads to zero instead of removing them, the child's included, so both atlas
    // indexes can still be read below.
    member->setVisible(false);
    member->updateTransform();
    const V3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    EXPECT_EQ(quads[member->getAtlasIndex()].topRight.position, Vec3::ZERO);
    EXPECT_EQ(quads[child->getAtlasIndex()].topRight.position, Vec3::ZERO);

    member->setVisible(true);
    // Fills the zeroed quads again. The parent's corner (96, 46) plus (10, 0) is (106, 46); less
    // half the child's size that gives (102, 42).
    member->updateTransform();
    // The child's origin sits at its parent's lower-left corner plus (10, 0), anchored at its centre.
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()].bottomLeft.position, Vec3(102, 42, 0));
}

TEST_F(SpriteBatchNodeTest, MemberColourGoesStraightToTheAtlas) {
    Sprite* member = sprite(1);
    batch->addChild(member);
    member->setOpacity(0);
    // There is no updateTransform in between: the setter itself brings the new alpha into the
    // atlas.
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[0].topLeft.color.a, 0);
}

TEST_F(SpriteBatchNodeTest, DirtyTransformSetterDoesNotWalkChildrenTwice) {
    Sprite* member = sprite(1);
    batch->addChild(member);
    Sprite* child = sprite(2);
    member->addChild(child);
    member->updateTransform();
    EXPECT_FALSE(child->isDirty());
    member->setRotation(10);
    EXPECT_TRUE(child->isDirty());
    // Clears the child alone while its parent stays dirty. A second walk would set the flag again
    // and fail the last check.
    child->setDirty(false);
    member->setScale(2);  // already dirty: children are not walked again
    EXPECT_FALSE(child->isDirty());
}

TEST_F(SpriteBatchNodeTest, DescriptionUsesLowerCaseTag) {
    batch->setTag(4);
    EXPECT_EQ(batch->getDescription(), "<SpriteBatchNode | tag = 4>");
}

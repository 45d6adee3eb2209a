/*
 * Visits node grids with a recording renderer and reads back the commands they file, without a
 * display. Marker nodes stand in for content: a visit makes each drawn marker add its own command,
 * so the order of pointers in the group's queue shows the order of drawing. NodeGridFiling
 * flattens a queue for comparison and empties the renderer before the nodes go. Further tests run
 * the filed commands with an inactive grid, hide the node, and follow the reference counts of grid
 * and target.
 */
#include "tern/action/NodeGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "action/GridTestSupport.h"
#include "tern/renderer/CustomCommand.h"
#include "tern/renderer/GroupCommand.h"
#include "tern/renderer/RenderQueue.h"
#include "tern/scene/Director.h"

using namespace tern;

namespace {

// Files one custom command per draw, so that a test sees where in the queues a node drew.
class Marker : public Node {
public:
    static Marker* create() {
        auto* node = new Marker();
        node->init();
        node->autorelease();
        return node;
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        (void)flags;
        drawnWith = transform;
        command.init(_globalZOrder);
        renderer->addCommand(&command);
        ++draws;
    }
    // The renderer is given the address of this member, so the marker must stay alive until the
    // queues have been rendered or cleaned.
    CustomCommand command;
    Mat4 drawnWith;
    // Counts calls made during visits; running the filed command later does not change it.
    int draws = 0;
};

class NodeGridFiling : public test::GridHeadless {
protected:
    // The queues hold pointers into autoreleased markers, so they are emptied before the base
    // class clears the pool that frees those nodes.
    void TearDown() override {
        renderer.clean();
        test::GridHeadless::TearDown();
    }

    // Every command of the queue, sub-queues in render order.
    std::vector<RenderCommand*> commands(int queueID) const {
        std::vector<RenderCommand*> all;
        const RenderQueue& queue = renderer.getRenderQueue(queueID);
        for (ssize_t i = 0; i < queue.size(); ++i) all.push_back(queue[i]);
        return all;
    }
};

}  // namespace

// The group must look the same for both states, because the begin and end commands are filed
// either way and decide only when run whether there is work.
TEST_F(NodeGridFiling, GroupHoldsBeginTargetChildrenEndWhetherOrNotTheGridIsActive) {
    for (bool active : {false, true}) {
        SCOPED_TRACE(active ? "active grid" : "inactive grid");
        NodeGrid* node = NodeGrid::create();
        ASSERT_NE(node, nullptr);
        Marker* target = Marker::create();
        Marker* below = Marker::create();
        Marker* above = Marker::create();
        node->setTarget(target);
        // Added in the reverse of their z order, so finding z -1 before z 1 in the group shows
        // sorting and not insertion order.
        node->addChild(above, 1);
        node->addChild(below, -1);
        auto* grid = test::HeadlessTiledGrid3D::create(Size(2, 2), makeTexture(16, 16));
        node->setGrid(grid);
        grid->setActive(active);
        node->setPosition(Vec2(10, 20));

        node->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);

        const std::vector<RenderCommand*> top = commands(Renderer::DEFAULT_RENDER_QUEUE);
        ASSERT_EQ(top.size(), 1u);
        auto* group = dynamic_cast<GroupCommand*>(top[0]);
        ASSERT_NE(group, nullptr);
        const std::vector<RenderCommand*> inner = commands(group->getRenderQueueID());
        // Five commands: begin, the target, the two children, end.
        ASSERT_EQ(inner.size(), 5u);
        EXPECT_NE(dynamic_cast<CustomCommand*>(inner[0]), nullptr);
        EXPECT_EQ(inner[1], &target->command);
        EXPECT_EQ(inner[2], &below->command);
        EXPECT_EQ(inner[3], &above->command);
        EXPECT_NE(dynamic_cast<CustomCommand*>(inner[4]), nullptr);
        // The target is visited in the node's space without being a child.
        EXPECT_EQ(target->getParent(), nullptr);
        // Elements 12 and 13 hold the x and y translation of the column-major matrix, here the
        // node's position (10, 20).
        EXPECT_FLOAT_EQ(target->drawnWith.m[12], 10);
        EXPECT_FLOAT_EQ(target->drawnWith.m[13], 20);
        // The visit leaves the director's model-view stack as it found it.
        const Mat4& modelView = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        EXPECT_TRUE(std::equal(modelView.m, modelView.m + 16, Mat4::IDENTITY.m));
        // Without this the second pass would find the first pass's group still queued and the size
        // check of 1 would fail.
        renderer.clean();
    }
}

TEST_F(NodeGridFiling, InactiveGridCommandsDoNothingWhenRun) {
    NodeGrid* node = NodeGrid::create();
    Marker* child = Marker::create();
    node->addChild(child);
    node->setGrid(test::HeadlessGrid3D::create(Size(2, 2), makeTexture(16, 16)));
    node->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
    // The recording renderer runs the custom commands; with an inactive grid they must not touch GL.
    renderer.initGLView();
    renderer.render();
    // The marker draws during the visit, so one draw means the child was visited once; rendering
    // adds none.
    EXPECT_EQ(child->draws, 1);
}

TEST_F(NodeGridFiling, InvisibleNodeFilesNothingAndVisitsNoOne) {
    NodeGrid* node = NodeGrid::create();
    Marker* target = Marker::create();
    Marker* child = Marker::create();
    node->setTarget(target);
    node->addChild(child);
    node->setVisible(false);
    node->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
    EXPECT_TRUE(commands(Renderer::DEFAULT_RENDER_QUEUE).empty());
    EXPECT_EQ(target->draws + child->draws, 0);
}

TEST_F(NodeGridFiling, GridAndTargetAreRetainedAndSurviveBeingSetAgain) {
    NodeGrid* node = NodeGrid::create(Rect(1, 2, 3, 4));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->getGridRect().equals(Rect(1, 2, 3, 4)));
    EXPECT_EQ(node->getGrid(), nullptr);
    EXPECT_EQ(node->getTarget(), nullptr);

    auto* grid = test::HeadlessGrid3D::create(Size(1, 1), makeTexture(4, 4));
    Node* target = Node::create();
    // The baselines are taken before the setters run, so the checks measure only the references
    // that the node adds.
    const unsigned gridRefs = grid->getReferenceCount(), targetRefs = target->getReferenceCount();
    node->setGrid(grid);
    node->setTarget(target);
    EXPECT_EQ(grid->getReferenceCount(), gridRefs + 1);
    EXPECT_EQ(target->getReferenceCount(), targetRefs + 1);
    // Setting the same object again must leave the count at baseline + 1; a setter that retained
    // without releasing the old value would give + 2.
    node->setGrid(grid);
    node->setTarget(target);
    EXPECT_EQ(grid->getReferenceCount(), gridRefs + 1);
    EXPECT_EQ(target->getReferenceCount(), targetRefs + 1);
    node->setGrid(nullptr);
    node->setTarget(nullptr);
    EXPECT_EQ(grid->getReferenceCount(), gridRefs);
    EXPECT_EQ(target->getReferenceCount(), targetRefs);
}

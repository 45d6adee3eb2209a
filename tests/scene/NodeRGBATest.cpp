/*
 * Drives a node through the old RGBA protocol interface and checks that opacity set there cascades
 * to a plain child, and that creating the node prints a single deprecation line.
 */
#include "tern/scene/NodeRGBA.h"

#include <gtest/gtest.h>

#include "scene/NodeTestSupport.h"

using namespace tern;

TEST(NodeRGBA, OldInterfaceReachesTheNodesCascade) {
    testing::internal::CaptureStdout();
    __NodeRGBA* node = __NodeRGBA::create();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "NodeRGBA deprecated.\n");
    Node* child = Node::create();
    node->addChild(child);
    __RGBAProtocol* rgba = node;
    rgba->setCascadeOpacityEnabled(true);
    rgba->setOpacity(51);
    EXPECT_EQ(child->getDisplayedOpacity(), 51);
    EXPECT_EQ(rgba->getOpacity(), 51);
    EXPECT_FALSE(rgba->isOpacityModifyRGB());
    tern::testing_support::clearPool();
}

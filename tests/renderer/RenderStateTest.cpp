/*
 * Checks render state blocks, the chains of states that carry them, and the GL calls they lead to.
 * A block holds values plus a bit mask of those that differ from the defaults.
 * Block::_defaultState is the shared record of what GL was last told; binding compares a block
 * with it, restores recorded changes the block does not cover, sets what differs and updates the
 * record. The plain tests need no GL, while the RenderStateGL tests change GL without telling the
 * record, so that a skipped call becomes visible. Blocks and states sit in the autorelease pool,
 * which has to be cleared after their last use.
 */
#include "tern/renderer/RenderState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer/GLTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/math/ternTypes.h"

using namespace tern;
using Block = RenderState::StateBlock;
using tern::test::currentInteger;
using tern::test::GLTest;

namespace {

// RenderState is built by its subclasses (Pass); this one only opens the constructor.
class TestState : public RenderState {
public:
    // A root is made without calling init, because init refuses a null parent. The pool owns the
    // result, so the pointer holds until the pool is cleared.
    static TestState* make(RenderState* parent = nullptr) {
        auto* state = new TestState();
        if (parent) state->init(parent);
        state->autorelease();
        return state;
    }
};

// Callers do not release the block; clearing the current pool at the end of the test does that.
Block* newBlock() { return Block::create(); }

// Returns just what body printed to stdout. Captures cannot be nested, so body must not start one
// itself.
std::string capture(const std::function<void()>& body) {
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(RenderStateBlock, NewBlockHasDefaultsAndNoBits) {
    Block* block = newBlock();
    EXPECT_FALSE(block->isCullFaceEnabled());
    EXPECT_TRUE(block->isDepthTestEnabled());
    EXPECT_FALSE(block->isDepthWriteEnabled());
    EXPECT_EQ(block->getDepthFunction(), RenderState::DEPTH_LESS);
    EXPECT_TRUE(block->isBlendEnabled());
    EXPECT_EQ(block->getBlendSrc(), RenderState::BLEND_ONE);
    EXPECT_EQ(block->getBlendDst(), RenderState::BLEND_ZERO);
    EXPECT_EQ(block->getCullFaceSide(), RenderState::CULL_FACE_SIDE_BACK);
    EXPECT_EQ(block->getFrontFace(), RenderState::FRONT_FACE_CCW);
    // Depth test and blending are on, yet no bit is set: a bit marks a departure from the default,
    // not an enabled state.
    EXPECT_EQ(block->getBits(), 0);
    EXPECT_EQ(block->getHash(), 0x12345678u);
    EXPECT_TRUE(block->isDirty());
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(RenderStateBlock, EachBitMarksExactlyANonDefaultValue) {
    struct Case {
        const char* what;
        std::function<void(Block*)> set;
        int64_t bits;
    };
    const std::vector<Case> cases = {
        {"blend off", [](Block* b) { b->setBlend(false); }, 0x1},
        {"blend off then on",
         [](Block* b) {
             // Going back to the default has to clear the bit again, or a later restore would
             // treat the state as changed.
             b->setBlend(false);
             b->setBlend(true);
         },
         0},
        {"source factor", [](Block* b) { b->setBlendSrc(RenderState::BLEND_SRC_ALPHA); }, 0x2},
        {"source back to one",
         [](Block* b) {
             b->setBlendSrc(RenderState::BLEND_SRC_ALPHA);
             b->setBlendSrc(RenderState::BLEND_ONE);
         },
         0},
        {"source one while destination differs",
         [](Block* b) {
             // Both factors share bit 0x2. Source one is the default, but the destination still
             // differs, so setting the source must not clear the bit.
             b->setBlendDst(RenderState::BLEND_ONE_MINUS_SRC_ALPHA);
             b->setBlendSrc(RenderState::BLEND_ONE);
         },
         0x2},
        {"culling", [](Block* b) { b->setCullFace(true); }, 0x4},
        {"depth test off", [](Block* b) { b->setDepthTest(false); }, 0x8},
        {"depth write on", [](Block* b) { b->setDepthWrite(true); }, 0x10},
        {"depth function", [](Block* b) { b->setDepthFunction(RenderState::DEPTH_LEQUAL); }, 0x20},
        {"cull side", [](Block* b) { b->setCullFaceSide(RenderState::CULL_FACE_SIDE_FRONT); }, 0x40},
        {"cull side back again",
         [](Block* b) {
             b->setCullFaceSide(RenderState::CULL_FACE_SIDE_FRONT);
             b->setCullFaceSide(RenderState::CULL_FACE_SIDE_BACK);
         },
         0},
        {"front face", [](Block* b) { b->setFrontFace(RenderState::FRONT_FACE_CW); }, 0x800},
        {"blend function", [](Block* b) { b->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED); }, 0x2},
        {"blend function disable",
         [](Block* b) {
             // The bits return to 0 only if DISABLE puts both factors back to their defaults, one
             // and zero.
             b->setBlendFunc(BlendFunc::ADDITIVE);
             b->setBlendFunc(BlendFunc::DISABLE);
         },
         0},
    };
    for (const Case& c : cases) {
        // A new block for each case keeps the bits of one case out of the next.
        Block* block = newBlock();
        c.set(block);
        EXPECT_EQ(block->getBits(), c.bits) << c.what;
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(RenderStateBlock, StatesFromText) {
    Block* block = newBlock();
    block->setState("blendSrc", "src_alpha");
    EXPECT_EQ(block->getBlendSrc(), RenderState::BLEND_SRC_ALPHA);
    // Blending starts enabled, so the false result shows that the text was read as false and not
    // ignored.
    block->setState("blend", "TRUE");  // only "true" is true
    EXPECT_FALSE(block->isBlendEnabled());
    block->setState("cullFace", "true");
    EXPECT_TRUE(block->isCullFaceEnabled());
    block->setState("frontFace", "cw");
    EXPECT_EQ(block->getFrontFace(), RenderState::FRONT_FACE_CW);
    // Enumeration values are matched without regard to case, unlike the state names and the word
    // true.
    block->setState("cullFaceSide", "Front_And_Back");
    EXPECT_EQ(block->getCullFaceSide(), RenderState::CULL_FACE_SIDE_FRONT_AND_BACK);
    block->setState("depthFunc", "gequal");
    EXPECT_EQ(block->getBits() & Block::RS_DEPTH_FUNC, Block::RS_DEPTH_FUNC);

    // An unknown value still changes the block: the function falls back from gequal to the
    // default, which also clears the bit.
    EXPECT_EQ(capture([&] { block->setState("depthFunc", "sometimes"); }),
              "Unsupported depth function value (sometimes). Will default to DEPTH_LESS if errors are treated as "
              "warnings)\n");
    EXPECT_EQ(block->getDepthFunction(), RenderState::DEPTH_LESS);
    EXPECT_EQ(block->getBits() & Block::RS_DEPTH_FUNC, 0);

    EXPECT_EQ(capture([&] { block->setState("blendDst", "Half"); }),
              "Unsupported blend value (Half). (Will default to BLEND_ONE if errors are treated as warnings)\n");
    // The fallback is one for both factors, although the default destination is zero, so a bad
    // blendDst does not give the default state.
    EXPECT_EQ(block->getBlendDst(), RenderState::BLEND_ONE);
    EXPECT_EQ(capture([&] { block->setState("cullFaceSide", "left"); }),
              "Unsupported cull face side value (left). Will default to BACK if errors are treated as warnings.\n");
    EXPECT_EQ(capture([&] { block->setState("frontFace", "up"); }),
              "Unsupported front face side value (up). Will default to CCW if errors are treated as warnings.\n");

    // An unknown state name, in contrast to an unknown value, leaves the block's bits alone. Names
    // are case-sensitive, so Blend is unknown too.
    int64_t before = block->getBits();
    EXPECT_EQ(capture([&] { block->setState("stencil", "true"); }), "Unsupported render state string 'stencil'.\n");
    EXPECT_EQ(capture([&] { block->setState("Blend", "false"); }), "Unsupported render state string 'Blend'.\n");
    EXPECT_EQ(block->getBits(), before);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(RenderStateBlock, CloneCopiesValuesAndBits) {
    Block* source = newBlock();
    source->setDepthWrite(true);
    source->setBlendDst(RenderState::BLEND_ONE_MINUS_SRC_ALPHA);
    source->setFrontFace(RenderState::FRONT_FACE_CW);
    Block* target = newBlock();
    source->cloneInto(target);
    EXPECT_TRUE(target->isDepthWriteEnabled());
    EXPECT_EQ(target->getBlendDst(), RenderState::BLEND_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(target->getFrontFace(), RenderState::FRONT_FACE_CW);
    // The three changes give 0x10 | 0x2 | 0x800 = 0x812. Copying the values without the bits would
    // leave the target's changes unmarked.
    EXPECT_EQ(target->getBits(), source->getBits());
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(RenderStateChain, TopmostWalksFromTheRootDown) {
    TestState* root = TestState::make();
    TestState* middle = TestState::make(root);
    TestState* leaf = TestState::make(middle);
    std::vector<RenderState*> order;
    // Null asks for the root, and passing a state asks for the next one down towards the leaf.
    // Passing the leaf itself gives null, which ends the loop.
    for (RenderState* rs = leaf->getTopmost(nullptr); rs; rs = leaf->getTopmost(rs)) order.push_back(rs);
    EXPECT_EQ(order, (std::vector<RenderState*>{root, middle, leaf}));
    EXPECT_EQ(root->getTopmost(nullptr), root);
    EXPECT_EQ(root->getTopmost(root), nullptr);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(RenderStateChain, CloneHangsUnderTheSameParent) {
    TestState* root = TestState::make();
    TestState* leaf = TestState::make(root);
    leaf->getStateBlock()->setCullFace(true);
    // The copy starts without a parent, so the root found below can only come from cloneInto.
    TestState* copy = TestState::make();
    leaf->cloneInto(copy);
    EXPECT_EQ(copy->getTopmost(nullptr), root);
    EXPECT_TRUE(copy->getStateBlock()->isCullFaceEnabled());
    // The values are copied into the copy's own block, so changing one state later does not change
    // the other.
    EXPECT_NE(copy->getStateBlock(), leaf->getStateBlock());
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(RenderStateChain, RecordLivesBetweenInitializeAndFinalize) {
    // Removes a record that may be left from earlier, so the test begins from a known point.
    RenderState::finalize();
    EXPECT_EQ(Block::_defaultState, nullptr);
    RenderState::initialize();
    Block* first = Block::_defaultState;
    ASSERT_NE(first, nullptr);
    // This change marks the record, which lets the checks after the second finalize tell a new
    // record from this one. Comparing addresses would not do, since memory can be reused.
    first->setDepthTest(false);
    // A repeated initialize keeps the existing record and what it holds.
    RenderState::initialize();
    EXPECT_EQ(Block::_defaultState, first);
    RenderState::finalize();
    RenderState::initialize();
    EXPECT_EQ(Block::_defaultState->getBits(), 0);
    EXPECT_TRUE(Block::_defaultState->isDepthTestEnabled());
    RenderState::finalize();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(RenderStateChain, ParentsAreGivenOnce) {
    // In this style the child process runs the test again from the start instead of going on from
    // a fork, which is more reliable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestState* root = TestState::make();
    TestState* leaf = TestState::make(root);
    // The leaf got its parent in make, so even the same parent is refused a second time.
    EXPECT_DEATH(leaf->init(root), "Cannot reinitialize Render State");
    EXPECT_DEATH(TestState::make()->init(nullptr), "parent must be non-null");
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// GL: the record starts in step with GL; changes made behind its back show which calls were made.
class RenderStateGL : public GLTest {
protected:
    // The base goes first because the GL calls need a current context. The values set here equal
    // the defaults of a new block, so GL agrees with a record that has no bits.
    void SetUp() override {
        GLTest::SetUp();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LESS);
        // Fetched for each test, because finalize and initialize can replace the record. The
        // fixture does not own it.
        record = Block::_defaultState;
    }
    // Blocks and states leave the pool before the base tears down what they were used with.
    void TearDown() override {
        PoolManager::getInstance()->getCurrentPool()->clear();
        GLTest::TearDown();
    }

    static bool depthMask() {
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        return mask == GL_TRUE;
    }

    Block* record = nullptr;
};

TEST_F(RenderStateGL, BindingABlockAppliesItAndRecordsIt) {
    Block* block = newBlock();
    block->setDepthTest(false);
    block->setCullFace(true);
    block->setCullFaceSide(RenderState::CULL_FACE_SIDE_FRONT);
    block->setDepthFunction(RenderState::DEPTH_LEQUAL);
    block->bind();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(currentInteger(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_EQ(currentInteger(GL_DEPTH_FUNC), GL_LEQUAL);
    // Depth test 0x8, culling 0x4, cull side 0x40 and depth function 0x20 add up to 0x6c.
    EXPECT_EQ(record->getBits(), 0x8 | 0x4 | 0x40 | 0x20);

    // A block of defaults brings everything recorded as changed back.
    newBlock()->bind();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(currentInteger(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(currentInteger(GL_DEPTH_FUNC), GL_LESS);
    // With the bits back at 0, the next restore has nothing left to undo.
    EXPECT_EQ(record->getBits(), 0);
}

TEST_F(RenderStateGL, AStateTheRecordAlreadyHoldsIsNotSetAgain) {
    Block* depthOff = newBlock();
    depthOff->setDepthTest(false);
    depthOff->bind();
    ASSERT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    // GL now says on while the record still says off. A second bind that called GL would switch
    // the test off again, so finding it on proves that no call was made.
    glEnable(GL_DEPTH_TEST);
    depthOff->bind();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "overridden restore and equal value: no call";
}

TEST_F(RenderStateGL, RestoreCoveredByOverrideBitsMakesNoCall) {
    Block* writer = newBlock();
    writer->setDepthWrite(true);
    writer->bind();
    ASSERT_TRUE(depthMask());
    ASSERT_EQ(record->getBits(), 0x10);

    // Puts GL out of step with the record, which still says that depth write is on.
    glDepthMask(GL_FALSE);
    // The override 0x11 contains the record's only bit, 0x10, so there is nothing to restore. The
    // block about to be bound is expected to set that state itself.
    Block::restore(0x10 | 0x1);
    EXPECT_FALSE(depthMask()) << "GL was called although the override covered the record";
    // With no override the recorded change is undone. GL is already at false, so the record is
    // what shows the restore took place.
    Block::restore(0);
    EXPECT_FALSE(depthMask());
    EXPECT_FALSE(record->isDepthWriteEnabled());
    EXPECT_EQ(record->getBits(), 0);
}

TEST_F(RenderStateGL, BindNoRestoreMarksTheBitEvenWithoutACall) {
    // Tells the record that depth write is on while GL has it off. The writer wants the value the
    // record already holds, so GL is not called and the mask stays off.
    record->setDepthWrite(true);
    glDepthMask(GL_FALSE);
    Block* writer = newBlock();
    writer->setDepthWrite(true);
    writer->bindNoRestore();
    EXPECT_FALSE(depthMask());
    EXPECT_EQ(record->getBits() & 0x10, 0x10);
}

TEST_F(RenderStateGL, BlendFactorsGoThroughTheStateCache) {
    Block* additive = newBlock();
    additive->setBlendSrc(RenderState::BLEND_SRC_ALPHA);
    additive->setBlendDst(RenderState::BLEND_ONE);
    additive->bind();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(currentInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(currentInteger(GL_BLEND_DST_RGB), GL_ONE);

    // The default block does not cover the blend bit, so the recorded factors are restored to one
    // and zero.
    newBlock()->bind();
    // (GL_ONE, GL_ZERO) through the cache turns blending off, and the record says so.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(record->isBlendEnabled());
    EXPECT_EQ(record->getBlendSrc(), RenderState::BLEND_ONE);
    EXPECT_EQ(record->getBlendDst(), RenderState::BLEND_ZERO);
}

TEST_F(RenderStateGL, ChainAppliesRootFirstWithoutUndoingWhatItSets) {
    TestState* root = TestState::make();
    TestState* middle = TestState::make(root);
    TestState* leaf = TestState::make(middle);
    // Root and leaf both set the depth function. The root is applied first, so the leaf's ALWAYS
    // replaces the root's GREATER, while culling, set by the root alone, must survive down to the
    // leaf.
    root->getStateBlock()->setCullFace(true);
    root->getStateBlock()->setDepthFunction(RenderState::DEPTH_GREATER);
    leaf->getStateBlock()->setBlend(false);
    leaf->getStateBlock()->setDepthFunction(RenderState::DEPTH_ALWAYS);
    // A state without a block in the middle of the chain must be passed over without breaking the
    // walk.
    middle->setStateBlock(nullptr);

    leaf->bind(leaf);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(currentInteger(GL_DEPTH_FUNC), GL_ALWAYS) << "the leaf wins";

    // Culling is recorded on and set by the chain: binding again must not switch it off on the way.
    glDisable(GL_CULL_FACE);
    // If the chain first restored culling and then set it for the root, GL would end with culling
    // on. Finding it off shows that neither call was made.
    leaf->bind(leaf);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(RenderStateGL, InvalidateForcesDefaultsWhateverTheRecordSays) {
    // The record knows nothing of this change, so an ordinary restore would leave culling on.
    // Invalidate calls GL for the named bit whatever the record holds.
    glEnable(GL_CULL_FACE);
    Block::invalidate(Block::RS_CULL_FACE);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(record->getBits(), 0);
}

TEST_F(RenderStateGL, EnableDepthWriteRecordsIt) {
    // Restore undoes marked states only, so this has to set bit 0x10 as well as the value;
    // otherwise depth write would stay on.
    Block::enableDepthWrite();
    EXPECT_TRUE(depthMask());
    EXPECT_TRUE(record->isDepthWriteEnabled());
    Block::restore(0);
    EXPECT_FALSE(depthMask()) << "the change is marked, so a restore undoes it";
}

TEST_F(RenderStateGL, BindingWithoutARecordIsAProgrammingError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Binding reads the shared record, so it is removed here to show that restore and invalidate
    // end the process without one.
    RenderState::finalize();
    EXPECT_DEATH(Block::restore(0), "");
    EXPECT_DEATH(Block::invalidate(0), "_default state not created yet. Cannot be invalidated");
    // Puts a record back before the fixture's tear-down runs. The record member was read in SetUp
    // and is not used after this point.
    RenderState::initialize();
}

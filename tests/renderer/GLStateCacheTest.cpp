/*
 * Checks the GL state cache against a live context by mixing cached calls with raw gl calls and
 * then asking GL what it holds. Covered are texture bindings per unit, the blend function with its
 * render-state record, vertex attribute arrays, vertex array objects and the current program. The
 * fixture resets GL and the cache together before a test and again after it, so a test may leave
 * the two in disagreement. The environment it installs tells the cache whether vertex array
 * objects are supported and counts matrix stack resets.
 */
#include "tern/renderer/GLStateCache.h"

#include <gtest/gtest.h>

#include "renderer/GLTestSupport.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/RenderState.h"

using namespace tern;
using tern::test::currentInteger;
using tern::test::GLTest;

// The cache is observed by changing GL behind its back: a request it passes on undoes the change, a
// request it drops leaves it.
namespace {

// GL reports the 2D binding of the active unit alone, so this switches to the asked unit and then
// puts the old one back. The calls are raw, so the cache doesn't see them, and the restore keeps
// its record of the active unit true.
GLint boundTextureOnUnit(GLuint unit) {
    GLint active = currentInteger(GL_ACTIVE_TEXTURE);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint bound = currentInteger(GL_TEXTURE_BINDING_2D);
    glActiveTexture(GLenum(active));
    return bound;
}

bool arrayEnabled(GLuint location) {
    GLint enabled = 0;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

}  // namespace

class GLStateCacheGL : public GLTest {};

TEST_F(GLStateCacheGL, SecondBindOfATextureMakesNoCallUntilItIsDeleted) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GL::bindTexture2D(texture);
    EXPECT_EQ(boundTextureOnUnit(0), GLint(texture));

    // The cache still holds the texture's name after this raw unbind, so the bind below is dropped
    // and unit 0 reads 0.
    glBindTexture(GL_TEXTURE_2D, 0);
    GL::bindTexture2D(texture);
    EXPECT_EQ(boundTextureOnUnit(0), 0) << "a repeated bind reached GL";

    GL::deleteTexture(texture);
    // GL may hand out the name just freed. Had the cache kept it, the bind below would look like a
    // repeat and be dropped.
    GLuint reused = 0;
    glGenTextures(1, &reused);
    GL::bindTexture2D(reused);
    EXPECT_EQ(boundTextureOnUnit(0), GLint(reused)) << "a deleted name must be bound anew";
    GL::deleteTexture(reused);
}

TEST_F(GLStateCacheGL, TextureCacheIsPerUnitAndSwitchesTheActiveUnit) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GL::bindTexture2DN(3, texture);
    EXPECT_EQ(currentInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
    GL::bindTexture2DN(0, texture);
    EXPECT_EQ(currentInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(boundTextureOnUnit(3), GLint(texture));
    EXPECT_EQ(boundTextureOnUnit(0), GLint(texture));
    // Unit 0 is active now, yet the deletion has to clear the binding on unit 3 as well.
    GL::deleteTexture(texture);
    EXPECT_EQ(boundTextureOnUnit(3), 0);
}

TEST_F(GLStateCacheGL, BlendFunctionOneZeroTurnsBlendingOffAndTheRecordFollows) {
    RenderState::StateBlock* record = RenderState::StateBlock::_defaultState;
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(currentInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(currentInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(record->isBlendEnabled());
    EXPECT_EQ(record->getBlendSrc(), RenderState::BLEND_SRC_ALPHA);
    EXPECT_EQ(record->getBlendDst(), RenderState::BLEND_ONE_MINUS_SRC_ALPHA);

    glDisable(GL_BLEND);
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the same factors again reached GL";

    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(record->isBlendEnabled());
    // The bit stays set with blending off, so it can't be read as the enabled flag.
    EXPECT_EQ(record->getBits() & RenderState::StateBlock::RS_BLEND, RenderState::StateBlock::RS_BLEND);
}

TEST_F(GLStateCacheGL, BlendingWithoutARecordDoesNotCrash) {
    // TearDown finalizes again, so a second finalize in a row has to work too.
    RenderState::finalize();
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(GLStateCacheGL, AttributeArraysChangeOnlyWhereTheMaskDiffers) {
    // Bit n of the mask stands for location n: 3 is binary 11, locations 0 and 1.
    GL::enableVertexAttribs(3);
    EXPECT_TRUE(arrayEnabled(0));
    EXPECT_TRUE(arrayEnabled(1));
    EXPECT_FALSE(arrayEnabled(2));

    glDisableVertexAttribArray(0);  // behind the cache's back
    // From binary 11 to 111 only bit 2 differs, so location 2 is switched on and the raw disable
    // of location 0 survives.
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    EXPECT_FALSE(arrayEnabled(0)) << "location 0 was already enabled as far as the cache knows";
    EXPECT_TRUE(arrayEnabled(2));

    // Brings GL back in line with the cache, which leaves location 0 alone in the next call
    // because its bit is set in both masks.
    glEnableVertexAttribArray(0);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_TRUE(arrayEnabled(0));
    EXPECT_FALSE(arrayEnabled(1));
    EXPECT_FALSE(arrayEnabled(2));
    GL::enableVertexAttribs(0);
}

TEST_F(GLStateCacheGL, EnablingAttributesUnbindsTheVertexArrayObject) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    GL::bindVAO(vao);
    EXPECT_EQ(currentInteger(GL_VERTEX_ARRAY_BINDING), GLint(vao));
    // Array switches are stored in the bound vertex array object, so 0 has to be bound first or
    // the change would land in vao.
    GL::enableVertexAttribs(1);
    EXPECT_EQ(currentInteger(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_TRUE(arrayEnabled(0)) << "the default vertex array state's arrays are the ones switched";
    GL::enableVertexAttribs(0);
    glDeleteVertexArrays(1, &vao);
}

TEST_F(GLStateCacheGL, VertexArrayObjectsAreUntouchedWithoutSupport) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    env.shareableVAO = false;
    GL::bindVAO(vao);
    EXPECT_EQ(currentInteger(GL_VERTEX_ARRAY_BINDING), 0);
    // The cache did not record the name either: with support the same bind goes through.
    env.shareableVAO = true;
    GL::bindVAO(vao);
    EXPECT_EQ(currentInteger(GL_VERTEX_ARRAY_BINDING), GLint(vao));
    // The delete below is a raw call the cache can't see, so the name is unbound through the cache
    // first.
    GL::bindVAO(0);
    glDeleteVertexArrays(1, &vao);
}

TEST_F(GLStateCacheGL, MesaOffersShareableVertexArrayObjects) { EXPECT_TRUE(GLEnvironment::detectShareableVAO()); }

TEST_F(GLStateCacheGL, InvalidatingForgetsTheProgramButNotTheActiveUnit) {
    GLProgram* program =
        GLProgram::createWithByteArrays("attribute vec4 a_position; void main() { gl_Position = a_position; }",
                                        "void main() { gl_FragColor = vec4(1.0); }");
    ASSERT_NE(program, nullptr);
    GL::useProgram(program->getProgram());
    GL::activeTexture(GL_TEXTURE2);

    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    // SetUp has already invalidated the cache through resetGLState, so the test compares with this
    // count and not with 0.
    const int resetsBefore = env.matrixStackResets;
    GL::invalidateStateCache();
    EXPECT_EQ(env.matrixStackResets, resetsBefore + 1);

    GL::useProgram(program->getProgram());
    EXPECT_EQ(currentInteger(GL_CURRENT_PROGRAM), GLint(program->getProgram()));
    // The cache still records unit 2 and drops this request, while GL stays on unit 0 from the raw
    // call. In TearDown, resetGLState ends the split by asking for unit 1 and then unit 0.
    GL::activeTexture(GL_TEXTURE2);
    EXPECT_EQ(currentInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << "the active unit is kept across invalidation";
}

TEST_F(GLStateCacheGL, DeletingTheCurrentProgramForgetsIt) {
    GLProgram* program =
        GLProgram::createWithByteArrays("attribute vec4 a_position; void main() { gl_Position = a_position; }",
                                        "void main() { gl_FragColor = vec4(1.0); }");
    ASSERT_NE(program, nullptr);
    // Makes 0 the recorded program, so that deleteProgram(0) matches the record. If the record
    // survived that call, the last useProgram(0) would be dropped and the raw program would stay
    // current.
    GL::useProgram(0);
    glUseProgram(program->getProgram());
    GL::deleteProgram(0);  // GL ignores name 0; the cache forgets its current program
    GL::useProgram(0);
    EXPECT_EQ(currentInteger(GL_CURRENT_PROGRAM), 0);
}

TEST_F(GLStateCacheGL, TextureUnitSixteenIsAProgrammingError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // llvmpipe runs threads: re-run the test rather than fork
    // The bind runs in a child process that must die with this message; the parent's context and
    // cache are untouched.
    EXPECT_DEATH(GL::bindTexture2DN(16, 1), "textureUnit is too big");
}

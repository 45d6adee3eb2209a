/*
 * Exercises the shared program cache on a real GL context, from first build through lookup,
 * replacement, rebuild and destruction. Each test gets the singleton from getInstance, whose first
 * call compiles and links the built-in programs, and TearDown destroys it so that the next test
 * builds afresh. The inherited env supplies the light counts and holds the config listeners, so
 * counts meant for the first build must be set before getInstance is called. Later changes to env
 * reach the shaders through the config event.
 */
#include "tern/renderer/GLProgramCache.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "renderer/GLTestSupport.h"
#include "tern/renderer/GLProgram.h"

using namespace tern;
using tern::test::GLTest;

namespace {

// The keys are spelled out as literals rather than taken from the GLProgram constants, so a
// changed constant value shows up here as a failed lookup. There must be exactly as many entries
// as the cache builds, because the first test compares both with 30.
const char* const kBuiltInKeys[] = {
    "ShaderPositionTextureColor",
    "ShaderPositionTextureColor_noMVP",
    "ShaderPositionTextureColorAlphaTest",
    "ShaderPositionTextureColorAlphaTest_NoMV",
    "ShaderPositionColor",
    "ShaderPositionColorTexAsPointsize",
    "ShaderPositionColor_noMVP",
    "ShaderPositionTexture",
    "ShaderPositionTexture_uColor",
    "ShaderPositionTextureA8Color",
    "ShaderPosition_uColor",
    "ShaderPositionLengthTextureColor",
    "ShaderLabelDFNormal",
    "ShaderLabelDFGlow",
    "ShaderUIGrayScale",
    "ShaderLabelNormal",
    "ShaderLabelOutline",
    "Shader3DPosition",
    "Shader3DPositionTexture",
    "Shader3DSkinPositionTexture",
    "Shader3DPositionNormal",
    "Shader3DPositionNormalTexture",
    "Shader3DSkinPositionNormalTexture",
    "Shader3DPositionBumpedNormalTexture",
    "Shader3DSkinPositionBumpedNormalTexture",
    "Shader3DParticleTexture",
    "Shader3DParticleColor",
    "Shader3DSkybox",
    "Shader3DTerrain",
    "ShaderCameraClear",
};
// The programs whose shader text depends on the light counts. Each entry must also appear in
// kBuiltInKeys, since the rebuild test walks that list and asks isLit about each key.
const char* const kLitKeys[] = {"Shader3DPositionNormal", "Shader3DPositionNormalTexture",
                                "Shader3DSkinPositionNormalTexture", "Shader3DPositionBumpedNormalTexture",
                                "Shader3DSkinPositionBumpedNormalTexture"};

class GLProgramCacheGL : public GLTest {
protected:
    void TearDown() override {
        // The cache is destroyed before the base fixture is torn down, so its programs are
        // released while the fixture's GL setup still stands.
        GLProgramCache::destroyInstance();
        GLTest::TearDown();
    }

    bool isLit(const std::string& key) {
        for (const char* lit : kLitKeys) {
            if (key == lit) return true;
        }
        return false;
    }
};

// Builds a program that links, for the filing tests.
GLProgram* smallProgram() {
    return GLProgram::createWithByteArrays("attribute vec4 a_position; void main() { gl_Position = a_position; }",
                                           "void main() { gl_FragColor = vec4(1.0); }");
}

}  // namespace

TEST_F(GLProgramCacheGL, BuildsAllThirtyBuiltInProgramsWithoutAnyLog) {
    // Capturing has to start before getInstance, because the built-in programs are compiled inside
    // that first call.
    testing::internal::CaptureStdout();
    GLProgramCache* cache = GLProgramCache::getInstance();
    std::string output = testing::internal::GetCapturedStdout();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(output, "") << "compiling or linking logged something";
    EXPECT_EQ(cache->getProgramCount(), 30u);

    // Collects the GL names. A set drops duplicates, so a final size of 30 proves that no two keys
    // lead to the same GL program.
    std::set<GLuint> names;
    for (const char* key : kBuiltInKeys) {
        GLProgram* program = cache->getGLProgram(key);
        ASSERT_NE(program, nullptr) << key;
        GLint linked = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << key;
        EXPECT_EQ(program->getProgramLog(), "") << key;
        names.insert(program->getProgram());
        // Every program that reads a position reads it at location 0.
        EXPECT_EQ(program->getAttribLocation("a_position"), 0) << key;
    }
    EXPECT_EQ(names.size(), 30u);
}

TEST_F(GLProgramCacheGL, KeysAreExactAndCaseSensitive) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    EXPECT_NE(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV), nullptr);
    // The cached key ends in "_NoMV". This near miss and the lower-case key below must give null,
    // not the closest match.
    EXPECT_EQ(cache->getGLProgram("ShaderPositionTextureColorAlphaTest_noMVP"), nullptr);
    EXPECT_EQ(cache->getGLProgram("shaderpositiontexturecolor"), nullptr);
    // The constant's name and its key text differ, so both routes are checked to reach one
    // program.
    EXPECT_EQ(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_GRAYSCALE), cache->getGLProgram("ShaderUIGrayScale"));
}

// Guards the agreement between this program's attribute locations and the fixed VERTEX_ATTRIB
// indices, which vertex arrays are set up with.
TEST_F(GLProgramCacheGL, LineAndTriangleProgramTakesTextureCoordinatesAtLocationTwo) {
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD), GLProgram::VERTEX_ATTRIB_TEX_COORD);
    EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR), GLProgram::VERTEX_ATTRIB_COLOR);
}

TEST_F(GLProgramCacheGL, AddingReplacesAndReleasesExactlyOnce) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* first = smallProgram();
    GLProgram* second = smallProgram();
    // The test's own references keep both programs alive after the cache lets go, so their counts
    // can still be read.
    first->retain();
    second->retain();

    cache->addGLProgram(first, "mine");
    EXPECT_EQ(first->getReferenceCount(), 3u);  // autorelease pool, test, cache
    // Filing the same program under its own key again must leave the count at 3: one retain and
    // one release, or neither. Releasing without retaining would show 2.
    cache->addGLProgram(first, "mine");
    EXPECT_EQ(first->getReferenceCount(), 3u);

    // Replacement drops the cache's reference to the old program, 3 to 2, and takes one on the
    // new, 2 to 3.
    cache->addGLProgram(second, "mine");
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(second->getReferenceCount(), 3u);
    EXPECT_EQ(cache->getGLProgram("mine"), second);

    // Null is accepted as a value: the old program is released and the lookup then gives null, the
    // same answer as for an unknown key.
    cache->addGLProgram(nullptr, "mine");
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_EQ(cache->getGLProgram("mine"), nullptr);
    EXPECT_EQ(cache->getProgramCount(), 31u);  // the key stays, holding null

    // Null under a key that was never filed adds no entry. The count stays at 31, the 30 built-ins
    // and "mine".
    cache->addGLProgram(nullptr, "absent");
    EXPECT_EQ(cache->getProgramCount(), 31u);
    first->release();
    second->release();
}

TEST_F(GLProgramCacheGL, LightCountsBecomeDefinesAndConfigEventRebuildsOnlyLitPrograms) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    // The numbers come from the fixture's starting light counts, one of each kind. The comparison
    // is exact, down to the blank before each line break.
    EXPECT_EQ(
        cache->getShaderMacrosForLight(),
        "\n#define MAX_DIRECTIONAL_LIGHT_NUM 1 \n\n#define MAX_POINT_LIGHT_NUM 1 \n\n#define MAX_SPOT_LIGHT_NUM 1 \n");

    // Keeps both identities of each program: the object's address, which must survive the rebuild,
    // and its GL name, which must change for lit programs only.
    std::map<std::string, std::pair<GLProgram*, GLuint>> before;
    for (const char* key : kBuiltInKeys) {
        GLProgram* program = cache->getGLProgram(key);
        before[key] = {program, program->getProgram()};
    }

    // The new counts must be in place before the event is sent, because the rebuild reads them
    // while it runs.
    env.dirLights = env.pointLights = env.spotLights = 0;
    testing::internal::CaptureStdout();
    // Exactly one listener means that building the cache registered for the event once. With two,
    // the lit programs would be rebuilt twice.
    ASSERT_EQ(env.configListeners.size(), 1u);
    env.dispatchConfigFileLoaded();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    for (const char* key : kBuiltInKeys) {
        GLProgram* program = cache->getGLProgram(key);
        // Code that holds a GLProgram pointer stays valid across a rebuild, since only the GL
        // program inside it is exchanged.
        EXPECT_EQ(program, before[key].first) << key << ": rebuilt in place";
        if (isLit(key)) {
            EXPECT_NE(program->getProgram(), before[key].second) << key;
            GLint linked = GL_FALSE;
            glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
            EXPECT_EQ(linked, GL_TRUE) << key;
            // Without lights nothing uses the normal.
            EXPECT_EQ(program->getBuiltInUniformLocation(GLProgram::UNIFORM_NORMAL_MATRIX), -1) << key;
        } else {
            EXPECT_EQ(program->getProgram(), before[key].second) << key;
        }
    }
}

TEST_F(GLProgramCacheGL, ManyLightsBuildToo) {
    env.dirLights = 2;
    env.pointLights = 3;
    env.spotLights = 4;
    testing::internal::CaptureStdout();
    GLProgramCache* cache = GLProgramCache::getInstance();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(cache->getProgramCount(), 30u);
    GLProgram* program = cache->getGLProgram(GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE);
    ASSERT_NE(program, nullptr);
    // The spot light count sizes this uniform array, so its size of 4 shows that env.spotLights
    // reached the shader as a define.
    Uniform* colors = program->getUniform("u_SpotLightSourceColor");
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors->size, 4);
}

TEST_F(GLProgramCacheGL, UnknownKindIsLoggedAndLeavesTheProgramUnlinked) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    // These two values lie just outside 0 to 29, the range that thirty kinds counted from zero
    // would fill.
    for (int kind : {30, -1}) {
        // A fresh program on each pass, so a GL name left by the first kind cannot hide what the
        // second one does.
        GLProgram program;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(cache->loadDefaultGLProgram(&program, kind));
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("loadDefaultGLProgram"), std::string::npos) << output;
        EXPECT_NE(output.find("error shader type"), std::string::npos) << output;
        EXPECT_EQ(program.getProgram(), 0u);
    }
}

TEST_F(GLProgramCacheGL, DestroyTwiceDoesNothingAndANewCacheHasNewPrograms) {
    // The GL name is read now because the program object goes away with the cache.
    GLuint oldName = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR)->getProgram();
    GLProgramCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GLint deleted = GL_TRUE;
    // glIsProgram tells whether the name still denotes a program, so GL_FALSE here means that it
    // was deleted.
    deleted = glIsProgram(oldName);
    EXPECT_EQ(deleted, GL_FALSE);
    // The new cache is judged by its count and not by comparing GL names, since GL may hand out a
    // freed name again.
    EXPECT_EQ(GLProgramCache::getInstance()->getProgramCount(), 30u);
}

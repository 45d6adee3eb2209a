/*
 * Checks how a program state stores uniform, texture and attribute values and sends them to GL
 * when applied. Most tests create a state on the fixture's program, set values, call apply and
 * read the result back from GL itself, so the whole path from setter to driver is covered. Other
 * tests cover the two caches behind the getOrCreate functions, cloning, and the resolvers that
 * fill auto-bound uniforms once a node is bound. Several states may share one program, so what GL
 * holds is whatever the last applied state sent.
 */
#include "tern/renderer/GLProgramState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "renderer/GLTestSupport.h"
#include "tern/math/Mat4.h"
#include "tern/math/Vec2.h"
#include "tern/math/Vec3.h"
#include "tern/math/Vec4.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLProgramStateCache.h"

using namespace tern;
using tern::test::currentInteger;
using tern::test::GLTest;
using tern::test::PixelTarget;

namespace {

// Declares two attributes, and both are used, so the linker keeps them. The attribute test relies
// on that count of two.
const char* const kVertex =
    "attribute vec4 a_position; attribute vec2 a_texCoord; varying vec2 v_texCoord;"
    "void main() { v_texCoord = a_texCoord; gl_Position = a_position; }";
// One uniform of each kind a state can apply.
const char* const kFragment =
    "uniform vec4 u_color; uniform float u_f; uniform vec2 u_v2; uniform vec3 u_v3[2]; uniform int u_i;"
    "uniform mat4 u_m; uniform sampler2D u_tex; uniform sampler2D u_other; varying vec2 v_texCoord;"
    "void main() { gl_FragColor = u_color * u_f + vec4(u_v2, u_v3[1].x, float(u_i)) + u_m[0]"
    " + texture2D(u_tex, v_texCoord) + texture2D(u_other, v_texCoord); }";

// Asks GL rather than the state, so a value that was stored but never sent is noticed. The count
// must cover all components of the uniform, 16 for a mat4, because GL writes that many floats into
// the buffer.
std::vector<float> uniformFloats(GLProgram* program, const char* name, size_t count) {
    std::vector<float> values(count);
    glGetUniformfv(program->getProgram(), program->getUniformLocation(name), values.data());
    return values;
}

// Starts at -1, which none of the tests expects, so a query that writes nothing cannot pass for a
// result.
GLint uniformInt(GLProgram* program, const char* name) {
    GLint value = -1;
    glGetUniformiv(program->getProgram(), program->getUniformLocation(name), &value);
    return value;
}

// Runs the body and returns what it printed. Calls cannot be nested, as googletest allows one
// stdout capture at a time.
std::string capture(const std::function<void()>& body) {
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

// Logs each request and gives a fixed answer. Constructing one is enough to have it asked, and
// destroying it withdraws it, so lifetime and order of construction are part of what the tests set
// up. The log is not owned: it must be declared before the resolvers that write to it.
class RecordingResolver : public GLProgramState::AutoBindingResolver {
public:
    RecordingResolver(std::vector<std::string>* calls, std::string name, bool accepts)
        : _calls(calls), _name(std::move(name)), _accepts(accepts) {}
    bool resolveBinding(GLProgramState*, Node* node, const std::string& uniformName,
                        const std::string& autoBinding) override {
        // An entry reads like "first:u_m=MODEL_VIEW", with " without node" added when the node is
        // null. The tests compare whole entries, so a missing node would fail them too.
        _calls->push_back(_name + ":" + uniformName + "=" + autoBinding + (node ? "" : " without node"));
        return _accepts;
    }

private:
    std::vector<std::string>* _calls;
    std::string _name;
    bool _accepts;
};

}  // namespace

class GLProgramStateGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        program = GLProgram::createWithByteArrays(kVertex, kFragment);
        ASSERT_NE(program, nullptr);
    }
    void TearDown() override {
        // States hold references to their programs, so the state cache is emptied before the
        // program cache.
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        GLTest::TearDown();
    }

    // Made anew for each test and not owned here: the autorelease pool holds it, so there is no
    // release in TearDown.
    GLProgram* program = nullptr;
};

TEST_F(GLProgramStateGL, ProgramKeyGivesOneSharedState) {
    GLProgramState* a =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    GLProgramState* b =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // Unlike a state from create, this one belongs to the cache. A caller that wants to keep it
    // must retain it.
    EXPECT_EQ(a->getReferenceCount(), 1u) << "the cache holds the only reference";
    EXPECT_EQ(a->getGLProgram(), GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor_noMVP"));
    EXPECT_EQ(a->getUniformCount(), 0) << "built-in programs have no custom uniforms: their draws batch";

    GLProgramState* missing = nullptr;
    EXPECT_EQ(capture([&] { missing = GLProgramState::getOrCreateWithGLProgramName("NoSuchShader"); }),
              "tern: warning: GLProgram 'NoSuchShader' not found\n");
    EXPECT_EQ(missing, nullptr);
}

TEST_F(GLProgramStateGL, ShaderFilesAreBuiltOnceAndEachCallGivesANewState) {
    // The process id in the folder name keeps test runs that overlap from writing over each
    // other's files.
    auto folder = std::filesystem::temp_directory_path() / ("tern-shaders-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string vertexFile = (folder / "a.vsh").string(), fragmentFile = (folder / "a.fsh").string();
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // closed before the shader is loaded.
    std::ofstream(vertexFile) << kVertex;
    std::ofstream(fragmentFile) << kFragment;

    GLProgramCache* cache = GLProgramCache::getInstance();
    // Counted up front so that the checks below measure only what the shader files add.
    const size_t builtIns = cache->getProgramCount();
    GLProgramState* first = GLProgramState::getOrCreateWithShaders(vertexFile, fragmentFile, "");
    GLProgramState* second = GLProgramState::getOrCreateWithShaders(vertexFile, fragmentFile, "");
    ASSERT_TRUE(first && second);
    // The two calls share one compiled program but not their state, so values set on one do not
    // show in the other.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getGLProgram(), second->getGLProgram());
    EXPECT_EQ(cache->getProgramCount(), builtIns + 1);
    // The key is vertex path, "+", fragment path, "+", defines. With empty defines it ends in the
    // second plus sign.
    EXPECT_EQ(cache->getGLProgram(vertexFile + "+" + fragmentFile + "+"), first->getGLProgram());

    GLProgramState* broken = nullptr;
    // One good file and one missing one: the vertex shader alone must not leave a half-built
    // program in the cache.
    std::string output =
        capture([&] { broken = GLProgramState::getOrCreateWithShaders(vertexFile, "/nonexistent.fsh", "X 1"); });
    EXPECT_EQ(broken, nullptr);
    EXPECT_NE(output.find("could not be built"), std::string::npos) << output;
    EXPECT_EQ(cache->getProgramCount(), builtIns + 1) << "nothing is filed for a program that did not build";
    std::filesystem::remove_all(folder);
}

TEST_F(GLProgramStateGL, NeverSetUniformsSendZerosAndUnitZero) {
    GLProgramState* state = GLProgramState::create(program);
    // glUniform calls act on the current program, so it must be in use before the values below are
    // planted.
    program->use();
    // Plants values other than zero directly in GL, so the zeros read back later can only come
    // from apply. The program's own value cache has not seen these calls and has nothing stored,
    // so it lets the zeros through.
    glUniform4f(program->getUniformLocation("u_color"), 1, 1, 1, 1);
    glUniform1i(program->getUniformLocation("u_tex"), 7);
    GLuint texture = tern::test::makeTexture({1, 2, 3, 4});
    glActiveTexture(GL_TEXTURE0);
    // A real texture is bound on unit 0 for the same reason: reading 0 afterwards shows that apply
    // changed the binding.
    glBindTexture(GL_TEXTURE_2D, texture);

    state->apply(Mat4());
    EXPECT_EQ(uniformFloats(program, "u_color", 4), std::vector<float>(4, 0.0f));
    EXPECT_EQ(uniformInt(program, "u_tex"), 0);
    EXPECT_EQ(currentInteger(GL_TEXTURE_BINDING_2D), 0) << "texture name 0 is bound on unit 0";
    glDeleteTextures(1, &texture);
}

TEST_F(GLProgramStateGL, ValuesOfEveryKindReachTheProgram) {
    GLProgramState* state = GLProgramState::create(program);
    const Vec3 directions[2] = {Vec3(1, 2, 3), Vec3(4, 5, 6)};
    Mat4 matrix;
    Mat4::createTranslation(7, 8, 9, &matrix);
    state->setUniformVec4("u_color", Vec4(0.25f, 0.5f, 0.75f, 1));
    state->setUniformFloat("u_f", 2.5f);
    // Set by location where its neighbours are set by name, so both kinds of setter are covered.
    state->setUniformVec2(program->getUniformLocation("u_v2"), Vec2(3, 4));
    // Sends both elements in one call. Only the second is checked, because the location of a bare
    // array name reads back element 0 alone, while "u_v3[1]" proves that the count of 2 was
    // honoured.
    state->setUniformVec3v("u_v3", 2, directions);
    state->setUniformInt("u_i", 9);
    state->setUniformMat4("u_m", matrix);
    state->apply(Mat4());

    EXPECT_EQ(uniformFloats(program, "u_color", 4), std::vector<float>({0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(uniformFloats(program, "u_f", 1)[0], 2.5f);
    EXPECT_EQ(uniformFloats(program, "u_v2", 2), std::vector<float>({3, 4}));
    std::vector<float> second(3);
    glGetUniformfv(program->getProgram(), program->getUniformLocation("u_v3[1]"), second.data());
    EXPECT_EQ(second, std::vector<float>({4, 5, 6}));
    EXPECT_EQ(uniformInt(program, "u_i"), 9);
    // The 16 floats must arrive in the order in which Mat4 stores them, without being transposed
    // on the way.
    EXPECT_EQ(uniformFloats(program, "u_m", 16), std::vector<float>(matrix.m, matrix.m + 16));
}

TEST_F(GLProgramStateGL, TextureUniformsGetUnitsOfTheirOwn) {
    GLProgramState* state = GLProgramState::create(program);
    // These texture names are invented numbers. That does no harm because only unit numbers are
    // looked at, and both are replaced before apply binds anything.
    state->setUniformTexture("u_tex", 11u);
    state->setUniformTexture("u_other", 12u);
    EXPECT_EQ(state->getTextureUnit("u_tex"), 4);
    EXPECT_EQ(state->getTextureUnit("u_other"), 5);
    // Setting the texture again, by name or by location, must keep the unit it first received. A
    // new unit for each call would soon use up the units GL offers.
    state->setUniformTexture("u_tex", 13u);
    state->setUniformTexture(program->getUniformLocation("u_tex"), 14u);
    EXPECT_EQ(state->getTextureUnit("u_tex"), 4);

    GLuint texture = tern::test::makeTexture({1, 2, 3, 4});
    state->setUniformTexture("u_tex", texture);
    state->setUniformTexture("u_other", 0u);
    state->apply(Mat4());
    EXPECT_EQ(uniformInt(program, "u_tex"), 4);
    // GL_TEXTURE_BINDING_2D reports the active unit only, so unit 4 is selected before the query.
    glActiveTexture(GL_TEXTURE4);
    EXPECT_EQ(currentInteger(GL_TEXTURE_BINDING_2D), GLint(texture));
    glActiveTexture(GL_TEXTURE0);
    GL::deleteTexture(texture);

    // After a program change, names not seen before start at unit 1.
    GLProgram* other =
        GLProgram::createWithByteArrays(kVertex,
                                        "uniform sampler2D u_third; varying vec2 v_texCoord;"
                                        "void main() { gl_FragColor = texture2D(u_third, v_texCoord); }");
    // Changing the program also changes which uniforms can be named: u_third exists only in the
    // new one.
    state->setGLProgram(other);
    state->setUniformTexture("u_third", 1u);
    EXPECT_EQ(state->getTextureUnit("u_third"), 1);
}

TEST_F(GLProgramStateGL, AMissingUniformIsAWarningAndAWrongTypeAnAssertion) {
    GLProgramState* state = GLProgramState::create(program);
    EXPECT_EQ(capture([&] { state->setUniformFloat("u_nothing", 1.0f); }),
              "tern: warning: Uniform not found: u_nothing\n");
    // No uniform of this small program has location 999. An unknown location is reported like an
    // unknown name, and the call has no other effect.
    EXPECT_EQ(capture([&] { state->setUniformFloat(999, 1.0f); }),
              "tern: warning: Uniform at location not found: 999\n");
    EXPECT_EQ(capture([&] { state->setVertexAttribPointer("a_nothing", 2, GL_FLOAT, GL_FALSE, 0, nullptr); }),
              "tern: warning: Attribute not found: a_nothing\n");

    // The threadsafe style runs the test binary again for each death check instead of carrying on
    // in a forked copy, which matters when a GL driver may have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(state->setUniformFloat("u_color", 1.0f), "Wrong type: expecting GL_FLOAT");
    EXPECT_DEATH(state->setUniformMat4("u_f", Mat4()), "_uniform's type should be equal GL_FLOAT_MAT4.");
}

TEST_F(GLProgramStateGL, AValueReplacingACallbackReleasesIt) {
    GLProgramState* state = GLProgramState::create(program);
    // Its use count shows how many copies of the callback are alive: 1 for the test and 1 for the
    // copy in the state make 2.
    auto token = std::make_shared<int>(0);
    int calls = 0;
    state->setUniformCallback("u_f", [token, &calls](GLProgram* p, Uniform* u) {
        ++calls;
        // The callback sends the value itself. The state only passes it the program and the
        // uniform at the time of apply.
        p->setUniformLocationWith1f(u->location, 6.0f);
    });
    EXPECT_EQ(token.use_count(), 2);
    state->apply(Mat4());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(uniformFloats(program, "u_f", 1)[0], 6.0f);

    // A plain value must destroy the stored callback and not just hide it, or whatever it captured
    // would live as long as the state.
    state->setUniformFloat("u_f", 1.5f);
    EXPECT_EQ(token.use_count(), 1) << "the callback was not released";
    state->apply(Mat4());
    // Still 1: after the change apply sends the stored 1.5 and no longer calls the function.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(uniformFloats(program, "u_f", 1)[0], 1.5f);
}

TEST_F(GLProgramStateGL, AttributeArraysFollowTheValuesSet) {
    GLProgramState* state = GLProgramState::create(program);
    EXPECT_EQ(state->getVertexAttribCount(), 2);
    // Switches on the colour array, index 1, as a marker. It must survive an apply with no
    // attribute values and be switched off by the next one, which has a value for position only.
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_COLOR);
    state->applyAttributes(true);
    GLint enabled = 0;
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1) << "a state without attribute values touches no array";

    // Static storage keeps the address valid, since GL records the bare pointer. Nothing is drawn
    // here, so only the address matters.
    static const float positions[8] = {};
    state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 2, GL_FLOAT, GL_FALSE, 0,
                                  const_cast<float*>(positions));
    EXPECT_EQ(state->getVertexAttribsFlags(), GL::VERTEX_ATTRIB_FLAG_POSITION);
    state->applyAttributes(true);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, positions);

    int calls = 0;
    state->setVertexAttribCallback(GLProgram::ATTRIBUTE_NAME_TEX_COORD, [&calls](VertexAttrib* attrib) {
        EXPECT_EQ(attrib->index, 2u);
        ++calls;
    });
    // Bit 0 stands for position and bit 2 for texture coordinates: 1 + 4 = 5. Callbacks count as
    // much as pointers do.
    EXPECT_EQ(state->getVertexAttribsFlags(), 0x5u);
    // With false the callback still runs, so the argument does not decide whether attributes are
    // applied.
    state->applyAttributes(false);
    EXPECT_EQ(calls, 1);
    // Leaves no vertex array switched on for whatever runs next.
    GL::enableVertexAttribs(0);
}

TEST_F(GLProgramStateGL, ACloneSharesTheProgramButNotItsValues) {
    GLProgramState* state = GLProgramState::create(program);
    // Serves as a node by address only. Nothing on this path may look inside it, because it is an
    // int and not a Node.
    int node = 0;
    state->setNodeBinding(reinterpret_cast<Node*>(&node));
    state->setUniformFloat("u_f", 1.0f);
    state->setUniformTexture("u_tex", 3u);
    // Taken after the first state got its own reference, so the rise of one belongs to the clone.
    const unsigned int programRefs = program->getReferenceCount();

    GLProgramState* copy = state->clone();
    EXPECT_EQ(copy->getNodeBinding(), nullptr);
    EXPECT_EQ(copy->getGLProgram(), program);
    EXPECT_EQ(program->getReferenceCount(), programRefs + 1);
    EXPECT_EQ(copy->getTextureUnit("u_tex"), 4);
    // Set before the original is applied: reading 1.0 first and 2.0 afterwards shows that the copy
    // has its own value and that the original kept the old one.
    copy->setUniformFloat("u_f", 2.0f);
    state->apply(Mat4());
    EXPECT_EQ(uniformFloats(program, "u_f", 1)[0], 1.0f);
    copy->apply(Mat4());
    EXPECT_EQ(uniformFloats(program, "u_f", 1)[0], 2.0f);
}

TEST_F(GLProgramStateGL, ApplyDrawsWithTheStateValues) {
    GLProgram* colorProgram = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; void main() { gl_Position = TN_MVPMatrix * a_position; }",
        "uniform vec4 u_color; void main() { gl_FragColor = u_color; }");
    GLProgramState* state = GLProgramState::create(colorProgram);
    state->setUniformVec4("u_color", Vec4(1, 0, 1, 1));
    PixelTarget target;
    state->apply(Mat4());
    // After apply the program is in use with its uniforms sent, so the draw needs nothing more
    // from the test.
    EXPECT_EQ(target.draw({}), (std::array<float, 4>{1, 0, 1, 1}));
}

TEST_F(GLProgramStateGL, CacheDropsOnlyStatesNobodyElseHolds) {
    GLProgramStateCache* cache = GLProgramStateCache::getInstance();
    GLProgram* other = GLProgram::createWithByteArrays(kVertex, kFragment);
    GLProgramState* kept = GLProgramState::getOrCreateWithGLProgram(program);
    GLProgramState* dropped = GLProgramState::getOrCreateWithGLProgram(other);
    (void)dropped;
    // Now kept has two references, the cache's and this one, while dropped has only the cache's.
    // That difference decides which one is removed.
    kept->retain();  // a node holds it
    EXPECT_EQ(cache->getStateCount(), 2u);
    EXPECT_EQ(capture([&] { cache->removeUnusedGLProgramState(); }),
              "tern: GLProgramStateCache: removing unused GLProgramState\n");
    EXPECT_EQ(cache->getStateCount(), 1u);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(program), kept);
    // Unlike the call above, this drops entries whether or not someone else holds them. A state
    // still in use lives on but is no longer found by its program.
    cache->removeAllGLProgramState();
    EXPECT_EQ(cache->getStateCount(), 0u);
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the node's reference outlives the cache entry";
    kept->release();
}

TEST_F(GLProgramStateGL, AutoBindingsRunWhenANodeIsBoundAndTheFirstAcceptingResolverWins) {
    std::vector<std::string> calls;
    GLProgramState* state = GLProgramState::create(program);
    // No node is bound yet, so the binding is only remembered. It is resolved when a node arrives.
    state->setParameterAutoBinding("u_m", "MODEL_VIEW");
    EXPECT_TRUE(calls.empty());

    int node = 0;
    state->setNodeBinding(reinterpret_cast<Node*>(&node));  // no resolver: nothing happens, nothing logged

    RecordingResolver first(&calls, "first", true);
    {
        RecordingResolver second(&calls, "second", true);
        // Binding the same node again runs the remembered binding anew. The first resolver
        // accepts, so the second is never asked and leaves no entry.
        state->setNodeBinding(reinterpret_cast<Node*>(&node));
        EXPECT_EQ(calls, std::vector<std::string>({"first:u_m=MODEL_VIEW"}));
    }
    // Registered behind the accepting resolver, so it must not appear in the log either. By now
    // "second" has left its scope and is gone.
    auto refusing = std::make_unique<RecordingResolver>(&calls, "refusing", false);
    calls.clear();
    // With a node already bound, a new binding is resolved at once. Only u_color is logged, so the
    // earlier u_m is not resolved again.
    state->setParameterAutoBinding("u_color", "TINT");
    EXPECT_EQ(calls, std::vector<std::string>({"first:u_color=TINT"}));
}

TEST_F(GLProgramStateGL, ResolversAreAskedInRegistrationOrderUntilOneAccepts) {
    std::vector<std::string> calls;
    GLProgramState* state = GLProgramState::create(program);
    int node = 0;
    // Bound before any resolver exists, so the binding set further down is resolved immediately
    // and the log holds that one request.
    state->setNodeBinding(reinterpret_cast<Node*>(&node));
    RecordingResolver refusing(&calls, "refusing", false);
    auto gone = std::make_unique<RecordingResolver>(&calls, "gone", true);
    RecordingResolver accepting(&calls, "accepting", true);
    // Removes a resolver from between two others. The ones left must keep their order, and the
    // destroyed one must not be called.
    gone.reset();
    state->setParameterAutoBinding("u_f", "TIME");
    EXPECT_EQ(calls, std::vector<std::string>({"refusing:u_f=TIME", "accepting:u_f=TIME"}));
}

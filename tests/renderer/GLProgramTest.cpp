/*
 * Tests a single program object: how its source text is put together from header, defines and
 * shader, how it compiles and links, and how uniforms are found, cached and sent. Initialising
 * compiles and attaches the shaders, linking then fills the uniform and attribute tables, and the
 * create functions do both and return null if either fails. Setters work on the program in use and
 * pass through a cache of bytes kept for each location, which several tests probe by changing GL
 * directly. The built-in uniforms are computed from the fixture's env, which must be filled in
 * before they are sent.
 */
#include "tern/renderer/GLProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/GLTestSupport.h"

using namespace tern;
using tern::test::currentInteger;
using tern::test::GLTest;

namespace {

// Uses no built-in uniform, so the tests for usage flags and locations can take it as the empty
// case.
const char* const kPlainVertex = "attribute vec4 a_position; void main() { gl_Position = a_position; }";
const char* const kPlainFragment = "void main() { gl_FragColor = vec4(1.0); }";

// The program must be linked, and count must cover all components at the location, since GL writes
// that many floats.
std::vector<float> uniformFloats(GLuint program, GLint location, size_t count) {
    std::vector<float> values(count);
    glGetUniformfv(program, location, values.data());
    return values;
}

// The texts GL holds for the vertex shader attached to a program that is initialised but not linked.
std::string attachedVertexSource(GLuint program) {
    // Two slots suffice: a program here has at most one vertex and one fragment shader.
    GLuint shaders[2] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, shaders);
    for (GLsizei i = 0; i < count; ++i) {
        GLint type = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        // GL does not promise the order of attached shaders, so each one is asked for its type.
        if (type != GL_VERTEX_SHADER) continue;
        GLint length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        // The length GL reports includes the closing null character. For a source of 4 characters
        // it is 5, and the text is cut back to 4 below. Otherwise the extra null would make every
        // comparison with a std::string fail.
        std::string text(size_t(length), '\0');
        glGetShaderSource(shaders[i], length, nullptr, text.data());
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    // Reached when no vertex shader is attached, so the caller's comparison fails with an empty
    // text.
    return {};
}

}  // namespace

// Headless: the value cache works on bytes alone, so a program without GL objects can exercise it.
TEST(GLProgramUniformCache, SendsOnlyChangedBytes) {
    GLProgram program;
    const float one = 1.0f, two = 2.0f, zero = 0.0f, negativeZero = -0.0f;
    // The first element equals one on purpose: the shorter update further down then matches the
    // start of these 16 bytes.
    const float four[4] = {1.0f, 5.0f, 6.0f, 7.0f};

    EXPECT_FALSE(program.updateUniformLocation(-1, &one, 4)) << "a missing uniform never reaches GL";
    // Nothing is kept for location 3 yet, so the first value counts as changed, whatever it is.
    EXPECT_TRUE(program.updateUniformLocation(3, &one, 4));
    EXPECT_FALSE(program.updateUniformLocation(3, &one, 4)) << "the same value twice is sent once";
    EXPECT_TRUE(program.updateUniformLocation(3, &two, 4));

    // A longer value than the one kept is sent and then kept whole.
    EXPECT_TRUE(program.updateUniformLocation(3, four, 16));
    EXPECT_FALSE(program.updateUniformLocation(3, four, 16));
    // A shorter value is compared with the start of the kept bytes only.
    EXPECT_FALSE(program.updateUniformLocation(3, &one, 4));
    // The first four bytes now hold 1.0, so 2.0 differs and has to be sent.
    EXPECT_TRUE(program.updateUniformLocation(3, &two, 4));

    // Bytewise: 0.0 and -0.0 differ.
    EXPECT_TRUE(program.updateUniformLocation(5, &zero, 4));
    // The two zeros compare equal as floats but differ in the sign bit. The cost of comparing
    // bytes is at most one needless GL call.
    EXPECT_TRUE(program.updateUniformLocation(5, &negativeZero, 4));

    program.reset();
    // The same value was the last one kept at location 5, so without the reset this call would
    // return false.
    EXPECT_TRUE(program.updateUniformLocation(5, &negativeZero, 4)) << "reset forgets every value";
}

class GLProgramGL : public GLTest {};

TEST_F(GLProgramGL, DefinesBecomeOneLinePerItem) {
    struct Case {
        const char* defines;
        const char* block;
    };
    // Items are separated by semicolons and empty ones are skipped. Any text that is not empty
    // first yields a line break, so ";" gives just "\n". Blanks are kept as written, which is why
    // " C " has two spaces after #define.
    const Case cases[] = {
        {"", ""},
        {"A;B 2", "\n#define A\n#define B 2\n"},
        {"A;B 2;", "\n#define A\n#define B 2\n"},
        {"A;;B 2", "\n#define A\n#define B 2\n"},
        {";", "\n"},
        {" C ", "\n#define  C \n"},
    };
    for (const Case& c : cases) {
        GLProgram program;
        // The program is initialised but not linked, because the shader source can be read only
        // while the shaders are still attached. A linked program has let go of them, as the zeros
        // in the description test show.
        ASSERT_TRUE(program.initWithByteArrays(kPlainVertex, kPlainFragment, c.defines)) << c.defines;
        // The order matters: the header's declarations come first, then the defines, then the
        // shader's own text, which can use both.
        EXPECT_EQ(attachedVertexSource(program.getProgram()),
                  std::string(TERN_SHADER_UNIFORMS) + c.block + kPlainVertex)
            << "defines '" << c.defines << "'";
    }
}

// Each stage uses a different define, SCALE in the vertex shader and COLOR in the fragment shader,
// so the build succeeds only if the defines are put into both.
TEST_F(GLProgramGL, DefinesReachTheShader) {
    GLProgram* program =
        GLProgram::createWithByteArrays("attribute vec4 a_position; void main() { gl_Position = a_position * SCALE; }",
                                        "void main() { gl_FragColor = COLOR; }", "SCALE 1.0;COLOR vec4(1.0)");
    EXPECT_NE(program, nullptr);
}

TEST_F(GLProgramGL, HeaderDeclaresTheBuiltInsAndFlagsFollowUse) {
    struct Case {
        const char* vertexBody;
        bool time, normal, mvp, mv, p, random;
    };
    // The time flag covers the whole group: TN_SinTime alone sets it, as TN_Time does. The
    // matrices are tracked one by one, so using the projection and model-view matrices does not
    // set the flag for their product.
    const Case cases[] = {
        {"gl_Position = a_position;", false, false, false, false, false, false},
        {"gl_Position = TN_MVPMatrix * a_position;", false, false, true, false, false, false},
        {"gl_Position = a_position * TN_SinTime.w;", true, false, false, false, false, false},
        {"gl_Position = TN_PMatrix * TN_MVMatrix * a_position + TN_Random01;", false, false, false, true, true, true},
        {"gl_Position = vec4(TN_NormalMatrix * a_position.xyz, 1.0) * TN_Time.x;", true, true, false, false, false,
         false},
    };
    for (const Case& c : cases) {
        std::string vertex = std::string("attribute vec4 a_position; void main() { ") + c.vertexBody + " }";
        GLProgram* program = GLProgram::createWithByteArrays(vertex.c_str(), kPlainFragment);
        ASSERT_NE(program, nullptr) << c.vertexBody;
        // The flags reflect what the linker kept, not what the header declares, since the same
        // header goes in front of each of these shaders.
        const GLProgram::UniformFlags& flags = program->getUsedBuiltIns();
        EXPECT_EQ(bool(flags.hasTime), c.time) << c.vertexBody;
        EXPECT_EQ(bool(flags.hasNormalMatrix), c.normal) << c.vertexBody;
        EXPECT_EQ(bool(flags.hasMVPMatrix), c.mvp) << c.vertexBody;
        EXPECT_EQ(bool(flags.hasMVMatrix), c.mv) << c.vertexBody;
        EXPECT_EQ(bool(flags.hasPMatrix), c.p) << c.vertexBody;
        EXPECT_EQ(bool(flags.hasRandom), c.random) << c.vertexBody;
    }

    GLProgram* plain = GLProgram::createWithByteArrays(kPlainVertex, kPlainFragment);
    // The header declares the built-ins here too, but the linker drops uniforms that nobody reads,
    // and their location is then -1.
    for (int i = 0; i < GLProgram::UNIFORM_MAX; ++i) EXPECT_EQ(plain->getBuiltInUniformLocation(i), -1) << i;
}

TEST_F(GLProgramGL, SamplersAreSetToTheirUnitsAtLink) {
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; attribute vec2 a_texCoord; varying vec2 v; "
        "void main() { v = a_texCoord; gl_Position = a_position; }",
        "varying vec2 v; void main() { gl_FragColor = texture2D(TN_Texture0, v) + texture2D(TN_Texture3, v); }");
    ASSERT_NE(program, nullptr);
    GLint unit = -1;
    // Sampler uniforms start at 0 in GL, so unit 0 would look right even if nothing had been set.
    // Reading 3 proves that linking assigned it.
    glGetUniformiv(program->getProgram(), program->getBuiltInUniformLocation(GLProgram::UNIFORM_SAMPLER3), &unit);
    EXPECT_EQ(unit, 3);
    // Sampler 1 is declared but not read by this shader, so it has no location.
    EXPECT_EQ(program->getBuiltInUniformLocation(GLProgram::UNIFORM_SAMPLER1), -1);
    EXPECT_EQ(currentInteger(GL_CURRENT_PROGRAM), GLint(program->getProgram())) << "updateUniforms uses the program";
}

TEST_F(GLProgramGL, TablesHoldAttributesAndCustomUniforms) {
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; attribute vec4 a_color; varying vec4 c; uniform vec3 u_dirs[3]; "
        "void main() { c = a_color + vec4(u_dirs[2], 0.0); gl_Position = TN_MVPMatrix * a_position; }",
        "uniform float TN_alpha_value; uniform vec4 u_color; varying vec4 c; "
        "void main() { if (c.a <= TN_alpha_value) discard; gl_FragColor = c * u_color; }");
    ASSERT_NE(program, nullptr);

    // GL reports an array as "u_dirs[0]". The table cuts off the index, so the bare name is the
    // key and the indexed form finds nothing.
    Uniform* dirs = program->getUniform("u_dirs");
    ASSERT_NE(dirs, nullptr) << "arrays are filed under their bare name";
    // The shader reads u_dirs[2], the last element, so the linker has to keep all three.
    EXPECT_EQ(dirs->size, 3);
    EXPECT_EQ(dirs->type, GLenum(GL_FLOAT_VEC3));
    EXPECT_EQ(dirs->location, program->getUniformLocation("u_dirs"));
    EXPECT_EQ(program->getUniform("u_dirs[0]"), nullptr);
    ASSERT_NE(program->getUniform("u_color"), nullptr);

    EXPECT_EQ(program->getUniform(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), nullptr);
    // The alpha test value is left out of the custom table although the linked program has it. Its
    // setter must therefore go through the location.
    EXPECT_NE(program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), -1);
    EXPECT_EQ(program->getUniform("TN_MVPMatrix"), nullptr);
    // Only u_dirs and u_color count as custom. A built-in in this table would be handled as a
    // value that the user has to supply.
    EXPECT_EQ(program->getUniforms().size(), 2u);

    VertexAttrib* color = program->getVertexAttrib("a_color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->index, GLuint(GLProgram::VERTEX_ATTRIB_COLOR));
    EXPECT_EQ(color->type, GLenum(GL_FLOAT_VEC4));
    EXPECT_EQ(program->getVertexAttrib("a_position")->index, 0u);
    // A name the shader does not declare gives null, so callers have to check before they use the
    // result.
    EXPECT_EQ(program->getVertexAttrib("a_normal"), nullptr);
}

TEST_F(GLProgramGL, TwoProgramsFromOneTextAreDistinct) {
    GLProgram* a = GLProgram::createWithByteArrays(kPlainVertex, kPlainFragment);
    GLProgram* b = GLProgram::createWithByteArrays(kPlainVertex, kPlainFragment);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->getProgram(), b->getProgram());
    EXPECT_EQ(a->getAttribLocation("a_position"), 0);
    EXPECT_EQ(b->getAttribLocation("a_position"), 0);
    // The zeros at the end of the description show that the shader objects are no longer held once
    // the program is linked.
    EXPECT_EQ(a->getDescription().find("VertexShader = 0, FragmentShader = 0>") != std::string::npos, true)
        << a->getDescription();
}

TEST_F(GLProgramGL, AProgramMayHaveOnlyAVertexShader) {
    GLProgram program;
    // A null fragment text means that there is no such stage, which is different from an empty
    // text: nothing is compiled or attached for it.
    EXPECT_TRUE(program.initWithByteArrays(kPlainVertex, nullptr));
    GLint attached = 0;
    glGetProgramiv(program.getProgram(), GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 1);
}

TEST_F(GLProgramGL, ACompileErrorIsLoggedAndGivesNull) {
    testing::internal::CaptureStdout();
    GLProgram* program = GLProgram::createWithByteArrays(kPlainVertex, "void main() { gl_FragColor = nonsense; }");
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(program, nullptr);
    // The log repeats the whole text given to GL, header included, so the line numbers in GL's
    // message can be matched to it.
    EXPECT_NE(output.find("tern: ERROR: Failed to compile shader:\n" + std::string(TERN_SHADER_UNIFORMS)),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("nonsense"), std::string::npos);
    EXPECT_NE(output.find("tern: ERROR: Failed to compile fragment shader"), std::string::npos);
    // A failed build must not leave an error pending in GL, where the next glGetError call
    // elsewhere would pick it up.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLProgramGL, ALinkErrorIsReportedNotTakenForSuccess) {
    // Both stages compile, but the fragment stage calls a function no stage defines.
    const char* fragment = "vec4 shade(); void main() { gl_FragColor = shade(); }";
    GLProgram program;
    // Compiling looks at one stage at a time, so a function that is declared but never defined
    // passes here and fails only at the link.
    ASSERT_TRUE(program.initWithByteArrays(kPlainVertex, fragment));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program.link());
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Error linking shader program: '"), std::string::npos) << output;
    // The tables are filled only after a successful link. After a failure they stay empty, so no
    // stale location can be used.
    EXPECT_TRUE(program.getUniforms().empty());
    EXPECT_TRUE(program.getVertexAttribs().empty());

    // Captures again just to keep the expected error out of the test output; the text itself is
    // not checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(GLProgram::createWithByteArrays(kPlainVertex, fragment), nullptr);
    testing::internal::GetCapturedStdout();
}

TEST_F(GLProgramGL, MissingShaderFilesCompileAsEmptyTexts) {
    testing::internal::CaptureStdout();
    GLProgram* program = GLProgram::createWithFilenames("/nonexistent/a.vsh", "/nonexistent/a.fsh");
    std::string output = testing::internal::GetCapturedStdout();
    // An empty text has no main: it compiles but cannot link.
    EXPECT_EQ(program, nullptr);
    EXPECT_NE(output.find("Error linking shader program"), std::string::npos) << output;
}

TEST_F(GLProgramGL, ResetForgetsGLObjectsButKeepsTables) {
    GLProgram* program =
        GLProgram::createWithByteArrays(kPlainVertex, "uniform vec4 u_color; void main() { gl_FragColor = u_color; }");
    ASSERT_NE(program, nullptr);
    // Read before the reset, which sets the stored name to zero without deleting the GL program.
    // The test needs the name to delete it itself.
    GLuint name = program->getProgram();
    program->reset();
    EXPECT_EQ(program->getProgram(), 0u);
    EXPECT_NE(program->getUniform("u_color"), nullptr);
    glDeleteProgram(name);  // what a lost context would have done
}

TEST_F(GLProgramGL, SetterSkipsGLWhenTheValueIsUnchanged) {
    GLProgram* program = GLProgram::createWithByteArrays(
        kPlainVertex, "uniform vec4 u_color; uniform float u_f; void main() { gl_FragColor = u_color * u_f; }");
    ASSERT_NE(program, nullptr);
    // Setters and glUniform calls act on the current program, so it must be in use before any of
    // them.
    program->use();
    GLint f = program->getUniformLocation("u_f");
    GLint color = program->getUniformLocation("u_color");

    program->setUniformLocationWith1f(f, 1.0f);
    EXPECT_EQ(uniformFloats(program->getProgram(), f, 1)[0], 1.0f);
    // Now GL holds 5 while the cache still remembers 1. Setting 1 is therefore skipped and GL
    // keeps the 5; setting 2 differs from the remembered 1 and goes through.
    glUniform1f(f, 5.0f);  // behind the cache's back
    program->setUniformLocationWith1f(f, 1.0f);
    EXPECT_EQ(uniformFloats(program->getProgram(), f, 1)[0], 5.0f) << "an unchanged value made a GL call";
    program->setUniformLocationWith1f(f, 2.0f);
    EXPECT_EQ(uniformFloats(program->getProgram(), f, 1)[0], 2.0f);

    const float rgba[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // The array form and the four-value form share the bytes kept for a location. The second call
    // below brings the same 16 bytes and is skipped, which leaves the planted zeros in place.
    program->setUniformLocationWith4fv(color, rgba, 1);
    glUniform4f(color, 0, 0, 0, 0);
    program->setUniformLocationWith4f(color, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(uniformFloats(program->getProgram(), color, 4), std::vector<float>(4, 0.0f));
    // A single changed component is enough to send all four again, so the zeros are replaced
    // completely.
    program->setUniformLocationWith4f(color, 0.1f, 0.2f, 0.3f, 0.5f);
    EXPECT_EQ(uniformFloats(program->getProgram(), color, 4), std::vector<float>({0.1f, 0.2f, 0.3f, 0.5f}));
}

TEST_F(GLProgramGL, BuiltInsComeFromTheEnvironment) {
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; varying vec4 v; void main() { "
        "v = TN_Time + TN_SinTime + TN_CosTime + vec4(TN_NormalMatrix[0], 0.0) + TN_MVMatrix[0] + TN_PMatrix[0]; "
        "gl_Position = TN_MVPMatrix * a_position; }",
        "varying vec4 v; void main() { gl_FragColor = v; }");
    ASSERT_NE(program, nullptr);
    const GLuint name = program->getProgram();
    // Looks up a built-in's location. Each one must be read by the shader above, or its location
    // would be -1 and GL could not read it back.
    auto at = [&](int index) { return program->getBuiltInUniformLocation(index); };

    Mat4::createTranslation(1, 2, 3, &env.projection);
    Mat4 modelView;
    // The normal matrix is the transposed inverse of the upper 3x3 block. For scales 2, 4 and 8
    // that is a diagonal of 0.5, 0.25 and 0.125.
    Mat4::createScale(2, 4, 8, &modelView);
    modelView.m[12] = 7;  // translation plays no part in the normal matrix
    program->use();
    program->setUniformsForBuiltins(modelView);

    EXPECT_EQ(uniformFloats(name, at(GLProgram::UNIFORM_P_MATRIX), 16),
              std::vector<float>(env.projection.m, env.projection.m + 16));
    EXPECT_EQ(uniformFloats(name, at(GLProgram::UNIFORM_MV_MATRIX), 16),
              std::vector<float>(modelView.m, modelView.m + 16));
    // The projection stands on the left, so a vertex is first moved into view space and then
    // projected.
    Mat4 mvp = env.projection * modelView;
    EXPECT_EQ(uniformFloats(name, at(GLProgram::UNIFORM_MVP_MATRIX), 16), std::vector<float>(mvp.m, mvp.m + 16));
    EXPECT_EQ(uniformFloats(name, at(GLProgram::UNIFORM_NORMAL_MATRIX), 9),
              std::vector<float>({0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f}));
    // Frame 0: no time has passed.
    EXPECT_EQ(uniformFloats(name, at(GLProgram::UNIFORM_TIME), 4), std::vector<float>({0, 0, 0, 0}));
    EXPECT_EQ(uniformFloats(name, at(GLProgram::UNIFORM_SIN_TIME), 4), std::vector<float>({0, 0, 0, 0}));
    // Only the last component is a cosine, and cos(0) is 1. The first three are plain fractions of
    // the time, the same as in the sine uniform.
    EXPECT_EQ(uniformFloats(name, at(GLProgram::UNIFORM_COS_TIME), 4), std::vector<float>({0, 0, 0, 1}));

    // Time is frames times the interval: 120 frames at 1/60 s.
    env.totalFrames = 120;
    program->setUniformsForBuiltins(modelView);
    // The fractions are divided in double precision, the rest computed in float.
    const float t = 120 * (1.0f / 60);
    const float eighth = float(t / 8.0), quarter = float(t / 4.0), half = float(t / 2.0);
    EXPECT_EQ(uniformFloats(name, at(GLProgram::UNIFORM_TIME), 4),
              std::vector<float>({float(t / 10.0), t, 2 * t, 4 * t}));
    EXPECT_EQ(uniformFloats(name, at(GLProgram::UNIFORM_SIN_TIME), 4),
              std::vector<float>({eighth, quarter, half, std::sin(t)}));
    EXPECT_EQ(uniformFloats(name, at(GLProgram::UNIFORM_COS_TIME), 4),
              std::vector<float>({eighth, quarter, half, std::cos(t)}));

    // Without an argument the model-view comes from the environment.
    const Mat4 identity;
    // Replaces the environment's model-view before the call. The scaled matrix sent earlier would
    // still be in GL if the version without an argument did not read it.
    env.modelView = identity;
    program->setUniformsForBuiltins();
    EXPECT_EQ(uniformFloats(name, at(GLProgram::UNIFORM_MV_MATRIX), 16),
              std::vector<float>(identity.m, identity.m + 16));
}

TEST_F(GLProgramGL, ASingularModelViewGivesItsTransposedBlockAsNormalMatrix) {
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; void main() { gl_Position = vec4(TN_NormalMatrix * a_position.xyz, 1.0); }",
        kPlainFragment);
    ASSERT_NE(program, nullptr);
    // The block's determinant is 1*(45-48) - 2*(36-42) + 3*(32-35) = -3 + 12 - 9 = 0, so the
    // normal matrix cannot come from an inverse.
    Mat4 singular(1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 0, 0, 0, 1);  // rows; the 3x3 block has no inverse
    program->use();
    program->setUniformsForBuiltins(singular);
    // GL returns a mat3 column by column, so 1 to 9 in order means that the block's rows have
    // become columns: it was transposed but not inverted.
    EXPECT_EQ(
        uniformFloats(program->getProgram(), program->getBuiltInUniformLocation(GLProgram::UNIFORM_NORMAL_MATRIX), 9),
        std::vector<float>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

/*
 * Runs the built-in shader programs on a real GL context and compares the resulting pixel with
 * values worked out by hand. A test binds a texel if it needs one, makes a program current, sets
 * its own uniforms and draws with constant attributes into a small target. The fixture owns the
 * target and the current texel, and drops the program cache after each test so that programs are
 * built anew under the next test's environment. A pixel still showing the clear colour means that
 * the fragment was discarded.
 */
#include "tern/renderer/tnShaders.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "renderer/GLTestSupport.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"

using namespace tern;
using tern::test::GLTest;
using tern::test::makeTexture;
using tern::test::PixelTarget;

// What the built-in texts compute, drawn into one pixel with constant attributes.
namespace {

using Color = std::array<float, 4>;
// One step of an 8-bit channel. As a tolerance it allows for rounding when a result is stored in
// the target.
constexpr float kByte = 1.0f / 255;

constexpr GLuint kColor = GLProgram::VERTEX_ATTRIB_COLOR;
constexpr GLuint kTexCoord = GLProgram::VERTEX_ATTRIB_TEX_COORD;
constexpr GLuint kNormal = GLProgram::VERTEX_ATTRIB_NORMAL;
// The colour of a pixel that no fragment has written, which must agree with what the target clears
// to. Its channels are the whole bytes 51, 102, 153 and 204, and none of them is 0 or 1, so it
// differs from both black and transparent output.
const Color kClear = {0.2f, 0.4f, 0.6f, 0.8f};

void expectNear(const Color& actual, const Color& expected, float tolerance, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", channel " << i;
}

class tnShadersGL : public GLTest {
protected:
    // The base class comes first because the target needs its GL context. TearDown goes the other
    // way round and frees the texture, target and programs while that context still exists.
    void SetUp() override {
        GLTest::SetUp();
        target = std::make_unique<PixelTarget>();
    }
    void TearDown() override {
        if (_texture) GL::deleteTexture(_texture);
        target.reset();
        GLProgramCache::destroyInstance();
        GLTest::TearDown();
    }

    // The program is made current before its built-in uniforms are set, as glUniform writes to the
    // current program. For the same reason tests set their own uniforms after this call.
    GLProgram* use(const char* key) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
        EXPECT_NE(program, nullptr) << key;
        program->use();
        program->setUniformsForBuiltins();
        return program;
    }

    // Replaces the texture of the previous call, so a test can step through several texels while
    // the fixture has just one to free.
    void bindTexel(std::array<unsigned char, 4> texel) {
        if (_texture) GL::deleteTexture(_texture);
        _texture = makeTexture(texel);
        GL::bindTexture2D(_texture);
    }

    std::unique_ptr<PixelTarget> target;  // made once the context exists

private:
    // Zero means that no texel has been bound yet.
    GLuint _texture = 0;
};

}  // namespace

// Attribute times texel, channel by channel: 0.5 * 1, 1 * 128/255, 1 * 0 and 1 * 1. Both programs
// must give the same pixel.
TEST_F(tnShadersGL, ColorTimesTextureWithoutAndWithMVP) {
    bindTexel({255, 128, 0, 255});
    for (const char* key :
         {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP}) {
        use(key);
        expectNear(target->draw({{kColor, {0.5f, 1, 1, 1}}, {kTexCoord, {0.5f, 0.5f, 0, 0}}}),
                   {0.5f, 128 * kByte, 0, 1}, kByte, key);
    }
}

TEST_F(tnShadersGL, AlphaTestDiscardsAtAndBelowTheThreshold) {
    bindTexel({255, 255, 255, 128});
    GLProgram* program = use(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    GLint threshold = program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
    ASSERT_NE(threshold, -1);
    const std::vector<std::pair<GLuint, Color>> attributes = {{kColor, {1, 1, 1, 1}}, {kTexCoord, {0.5f, 0.5f, 0, 0}}};

    // The texel's alpha is exactly the threshold, and equality already discards, so the clear
    // colour remains. One byte step lower, at 127, the same texel is drawn.
    program->setUniformLocationWith1f(threshold, 128 * kByte);
    expectNear(target->draw(attributes), kClear, kByte, "alpha equal to the threshold");
    program->setUniformLocationWith1f(threshold, 127 * kByte);
    expectNear(target->draw(attributes), {1, 1, 1, 128 * kByte}, kByte, "alpha above the threshold");
}

// The texture coordinate carries the distance from the line's centre: (0.6, 0.8) has length
// sqrt(0.36 + 0.64) = 1 and is still inside. Colour is multiplied by alpha, so 0.5 * 0.5 gives
// 0.25 in green. Beyond the edge the result is exactly zero rather than the clear colour, so that
// fragment is written and not discarded.
TEST_F(tnShadersGL, LineEdgeIsAHardStepAtLengthOneWithPremultipliedColour) {
    use(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    const Color color = {1, 0.5f, 0, 0.5f};
    expectNear(target->draw({{kColor, color}, {kTexCoord, {1, 0, 0, 0}}}), {0.5f, 0.25f, 0, 0.5f}, kByte, "length 1");
    expectNear(target->draw({{kColor, color}, {kTexCoord, {0.6f, 0.8f, 0, 0}}}), {0.5f, 0.25f, 0, 0.5f}, kByte,
               "length 1, diagonal");
    expectNear(target->draw({{kColor, color}, {kTexCoord, {1.01f, 0, 0, 0}}}), {0, 0, 0, 0}, 0, "length 1.01");
}

TEST_F(tnShadersGL, GreyScaleUsesBT709Weights) {
    // Pure red isolates the red weight, 0.2126, which must appear in all three colour channels.
    // The alpha of 128 passes through unweighted.
    bindTexel({255, 0, 0, 128});
    use(GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
    expectNear(target->draw({{kColor, {1, 1, 1, 1}}, {kTexCoord, {0.5f, 0.5f, 0, 0}}}),
               {0.2126f, 0.2126f, 0.2126f, 128 * kByte}, kByte, "pure red");
}

TEST_F(tnShadersGL, DistanceFieldEdgeIsSoftAroundHalf) {
    GLProgram* program = use(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL);
    program->setUniformLocationWith4f(program->getUniformLocation("u_textColor"), 1, 0, 0, 0.8f);
    // The same curve as GLSL smoothstep, from 0.46 to 0.54. Distance 117 is 0.459 and gives 0; 128
    // is 0.502, so t is about 0.52 and the curve about 0.54; 138 is 0.541 and gives 1. Multiplied
    // by the text alpha of 0.8 these become 0, about 0.43 and 0.8.
    auto smooth = [](float x) {
        float t = std::fmin(std::fmax((x - 0.46f) / 0.08f, 0.0f), 1.0f);
        return t * t * (3 - 2 * t);
    };
    for (unsigned char distance : {117, 128, 138}) {
        // The distance is read from the alpha channel; the colour comes from the text colour
        // uniform alone.
        bindTexel({0, 0, 0, distance});
        float alpha = smooth(distance * kByte) * 0.8f;
        expectNear(target->draw({{kColor, {1, 1, 1, 1}}, {kTexCoord, {0.5f, 0.5f, 0, 0}}}), {1, 0, 0, alpha}, 2 * kByte,
                   "distance " + std::to_string(distance));
    }
}

// The outline's coverage sits in the texel's red channel and the glyph's in alpha. With both at
// zero the fragment is discarded; with red alone the effect colour is drawn.
TEST_F(tnShadersGL, OutlineDiscardsTexelsWithNeitherGlyphNorOutline) {
    GLProgram* program = use(GLProgram::SHADER_NAME_LABEL_OUTLINE);
    program->setUniformLocationWith4f(program->getUniformLocation("u_textColor"), 1, 1, 1, 1);
    program->setUniformLocationWith4f(program->getUniformLocation("u_effectColor"), 0, 0, 1, 1);
    const std::vector<std::pair<GLuint, Color>> attributes = {{kColor, {1, 1, 1, 1}}, {kTexCoord, {0.5f, 0.5f, 0, 0}}};
    bindTexel({0, 0, 0, 0});
    expectNear(target->draw(attributes), kClear, kByte, "empty texel");
    bindTexel({255, 0, 0, 0});
    expectNear(target->draw(attributes), {0, 0, 1, 1}, kByte, "outline only");
}

TEST_F(tnShadersGL, ThreeDimensionalTextsFlipTheVerticalCoordinate) {
    // Two rows: red at the bottom (v < 0.5), green at the top.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, and without them this texture would be
    // incomplete. Nearest sampling also returns the rows unmixed, which the zero tolerance below
    // needs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const unsigned char rows[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows);
    glBindTexture(GL_TEXTURE_2D, 0);
    GL::bindTexture2D(texture);

    // GL takes the first uploaded row as the bottom, so v = 0.25 is red. The 3D program samples at
    // 1 - 0.25 = 0.75 and gets green.
    const std::vector<std::pair<GLuint, Color>> attributes = {{kTexCoord, {0.5f, 0.25f, 0, 0}}};
    use(GLProgram::SHADER_NAME_POSITION_TEXTURE);
    expectNear(target->draw(attributes), {1, 0, 0, 1}, 0, "2D");
    GLProgram* program = use(GLProgram::SHADER_3D_POSITION_TEXTURE);
    program->setUniformLocationWith4f(program->getUniformLocation("u_color"), 1, 1, 1, 1);
    expectNear(target->draw(attributes), {0, 1, 0, 1}, 0, "3D");
    // This texture was not made by bindTexel, so TearDown does not know of it and the test frees
    // it.
    GL::deleteTexture(texture);
}

TEST_F(tnShadersGL, DirectionalLightFacingTheSurfaceAddsItsColourToTheAmbient) {
    GLProgram* program = use(GLProgram::SHADER_3D_POSITION_NORMAL);
    auto location = [&](const char* name) { return program->getUniformLocation(name); };
    program->setUniformLocationWith4f(location("u_color"), 1, 1, 1, 1);
    program->setUniformLocationWith3f(location("u_AmbientLightSourceColor"), 0.25f, 0.25f, 0.25f);
    program->setUniformLocationWith3f(location("u_DirLightSourceColor"), 0.5f, 0.25f, 0);
    // The light travels along -Z, straight against the +Z normal, so the diffuse factor is 1.
    // Ambient plus light gives 0.25 + 0.5, 0.25 + 0.25 and 0.25 + 0.
    program->setUniformLocationWith3f(location("u_DirLightSourceDirection"), 0, 0, -1);
    // The point and spot lights are black; their cone still needs a valid smoothstep range.
    program->setUniformLocationWith1f(location("u_SpotLightSourceInnerAngleCos"), 0.9f);
    // The outer cone is the wider angle and so has the smaller cosine. GLSL leaves smoothstep
    // undefined unless its first edge is below the second.
    program->setUniformLocationWith1f(location("u_SpotLightSourceOuterAngleCos"), 0.8f);
    expectNear(target->draw({{kNormal, {0, 0, 1, 0}}, {kTexCoord, {0, 0, 0, 0}}}), {0.75f, 0.5f, 0.25f, 1}, kByte,
               "lit");
}

TEST_F(tnShadersGL, WithoutLightsTheLitProgramsDrawTheirColour) {
    // The light counts have to be zero before the program is fetched, because they shape the
    // shader as it is built.
    env.dirLights = env.pointLights = env.spotLights = 0;
    GLProgram* program = use(GLProgram::SHADER_3D_POSITION_NORMAL);
    program->setUniformLocationWith4f(program->getUniformLocation("u_color"), 0.5f, 0.25f, 1, 1);
    EXPECT_EQ(program->getUniformLocation("u_AmbientLightSourceColor"), -1) << "the ambient colour plays no part";
    expectNear(target->draw({{kNormal, {0, 0, 1, 0}}}), {0.5f, 0.25f, 1, 1}, kByte, "unlit");
}

// The incoming alpha of 0 must come out as 1. A depth of 0.5 lies inside the clip range, so the
// fragment survives; just the colour is read back here.
TEST_F(tnShadersGL, CameraClearDrawsOpaqueColourAtTheGivenDepth) {
    GLProgram* program = use(GLProgram::SHADER_CAMERA_CLEAR);
    program->setUniformLocationWith1f(program->getUniformLocation("depth"), 0.5f);
    expectNear(target->draw({{kColor, {0.25f, 0.5f, 0.75f, 0}}}), {0.25f, 0.5f, 0.75f, 1}, kByte, "clear");
}

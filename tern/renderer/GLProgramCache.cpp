/*
 * Builds the built-in GL programs from a table of recipes and keeps them in a map under string
 * keys. Creating the singleton runs init, which builds and files the programs and then registers a
 * listener that rebuilds the lit ones when a configuration file has been loaded. The first build
 * and the rebuilds share loadDefaultGLProgram, which turns a table index into compiled and linked
 * GL state. A first build files new objects, whereas a reload resets the object already filed, so
 * pointers handed out earlier stay valid.
 */
#include "tern/renderer/GLProgramCache.h"

#include <cstdio>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/tnShaders.h"

namespace tern {
namespace {

// Owns the reference that comes with new. The configuration listener reads this pointer too, so it
// has to be null whenever no cache exists.
GLProgramCache* s_sharedGLProgramCache = nullptr;

// Selects the defines put in front of both shader texts. Kinds 21 and 23 use the same pair of
// texts and differ only in USE_NORMAL_MAPPING, as do kinds 22 and 24.
enum class Prefix { None, Lights, LightsAndNormalMapping };

// The position of a recipe in the table is its kind, and kBuildOrder, kLitKinds and
// loadDefaultGLProgram's type argument all refer to it. Inserting or moving a row means
// renumbering both lists.
struct Recipe {
    const char* const* key;  // pointers to the constants: they are initialised in another file
    const char* const* vertex;
    const char* const* fragment;
    Prefix prefix;
};

// Indexed by built-in kind.
const Recipe kRecipes[] = {
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, &tnPositionTextureColor_vert, &tnPositionTextureColor_frag,
     Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, &tnPositionTextureColor_noMVP_vert,
     &tnPositionTextureColor_noMVP_frag, Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, &tnPositionTextureColor_vert,
     &tnPositionTextureColorAlphaTest_frag, Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, &tnPositionTextureColor_noMVP_vert,
     &tnPositionTextureColorAlphaTest_frag, Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_COLOR, &tnPositionColor_vert, &tnPositionColor_frag, Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE, &tnPositionColorTextureAsPointsize_vert,
     &tnPositionColor_frag, Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, &tnPositionTextureColor_noMVP_vert, &tnPositionColor_frag,
     Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE, &tnPositionTexture_vert, &tnPositionTexture_frag, Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, &tnPositionTexture_uColor_vert, &tnPositionTexture_uColor_frag,
     Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, &tnPositionTextureA8Color_vert, &tnPositionTextureA8Color_frag,
     Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_U_COLOR, &tnPosition_uColor_vert, &tnPosition_uColor_frag, Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, &tnPositionColorLengthTexture_vert,
     &tnPositionColorLengthTexture_frag, Prefix::None},
    {&GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, &tnLabel_vert, &tnLabelDistanceFieldNormal_frag, Prefix::None},
    {&GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, &tnLabel_vert, &tnLabelDistanceFieldGlow_frag, Prefix::None},
    {&GLProgram::SHADER_NAME_POSITION_GRAYSCALE, &tnPositionTextureColor_noMVP_vert, &tnPositionTexture_GrayScale_frag,
     Prefix::None},
    {&GLProgram::SHADER_NAME_LABEL_NORMAL, &tnLabel_vert, &tnLabelNormal_frag, Prefix::None},
    {&GLProgram::SHADER_NAME_LABEL_OUTLINE, &tnLabel_vert, &tnLabelOutline_frag, Prefix::None},
    {&GLProgram::SHADER_3D_POSITION, &tn3D_PositionTex_vert, &tn3D_Color_frag, Prefix::None},
    {&GLProgram::SHADER_3D_POSITION_TEXTURE, &tn3D_PositionTex_vert, &tn3D_ColorTex_frag, Prefix::None},
    {&GLProgram::SHADER_3D_SKINPOSITION_TEXTURE, &tn3D_SkinPositionTex_vert, &tn3D_ColorTex_frag, Prefix::None},
    {&GLProgram::SHADER_3D_POSITION_NORMAL, &tn3D_PositionNormalTex_vert, &tn3D_ColorNormal_frag, Prefix::Lights},
    {&GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE, &tn3D_PositionNormalTex_vert, &tn3D_ColorNormalTex_frag,
     Prefix::Lights},
    {&GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE, &tn3D_SkinPositionNormalTex_vert, &tn3D_ColorNormalTex_frag,
     Prefix::Lights},
    {&GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE, &tn3D_PositionNormalTex_vert, &tn3D_ColorNormalTex_frag,
     Prefix::LightsAndNormalMapping},
    {&GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE, &tn3D_SkinPositionNormalTex_vert,
     &tn3D_ColorNormalTex_frag, Prefix::LightsAndNormalMapping},
    {&GLProgram::SHADER_3D_PARTICLE_TEXTURE, &tn3D_Particle_vert, &tn3D_Particle_tex_frag, Prefix::None},
    {&GLProgram::SHADER_3D_PARTICLE_COLOR, &tn3D_Particle_vert, &tn3D_Particle_color_frag, Prefix::None},
    {&GLProgram::SHADER_3D_SKYBOX, &tn3D_Skybox_vert, &tn3D_Skybox_frag, Prefix::None},
    {&GLProgram::SHADER_3D_TERRAIN, &tn3D_Terrain_vert, &tn3D_Terrain_frag, Prefix::None},
    {&GLProgram::SHADER_CAMERA_CLEAR, &tnCameraClearVert, &tnCameraClearFrag, Prefix::None},
};
constexpr int kKindCount = int(sizeof(kRecipes) / sizeof(kRecipes[0]));
// Checks the number of rows only; a changed row order still compiles.
static_assert(kKindCount == 30, "one recipe per built-in program");

// The particle colour program is built before the particle texture program.
constexpr int kBuildOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                               15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 25, 27, 28, 29};
// Has to list exactly the rows whose prefix is not None, because these are the texts that depend
// on the light counts.
constexpr int kLitKinds[] = {20, 21, 22, 23, 24};

}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    if (!s_sharedGLProgramCache) {
        s_sharedGLProgramCache = new GLProgramCache();
        // The pointer is set before init runs; a failed init deletes the cache, and the caller
        // then gets null.
        if (s_sharedGLProgramCache && !s_sharedGLProgramCache->init()) TN_SAFE_DELETE(s_sharedGLProgramCache);
    }
    return s_sharedGLProgramCache;
}

void GLProgramCache::destroyInstance() { TN_SAFE_RELEASE_NULL(s_sharedGLProgramCache); }

GLProgramCache::GLProgramCache() { _programs.max_load_factor(1.0f); }

// Drops only the cache's own references, so a program retained elsewhere outlives the cache.
// Entries may be null, hence the safe release.
GLProgramCache::~GLProgramCache() {
    for (auto& [key, program] : _programs) TN_SAFE_RELEASE(program);
}

bool GLProgramCache::init() {
    loadDefaultGLPrograms();
    // The callback reaches the cache through the singleton, so a listener that outlives this cache is harmless.
    GLEnvironment::get()->addConfigFileLoadedListener([]() {
        if (s_sharedGLProgramCache) s_sharedGLProgramCache->reloadDefaultGLProgramsRelativeToLights();
    });
    return true;
}

// Calling this again replaces the filed objects with new ones; code holding an old pointer does
// not see the new program. Use the reload methods to keep the objects.
void GLProgramCache::loadDefaultGLPrograms() {
    for (int kind : kBuildOrder) {
        auto* program = new GLProgram();
        if (!program) {
            log("tern: GLProgramCache: out of memory building '%s'", *kRecipes[kind].key);
            continue;
        }
        if (!loadDefaultGLProgram(program, kind)) {
            // A broken program is not filed as a good one: the key stays absent.
            log("tern: GLProgramCache: built-in program '%s' left out", *kRecipes[kind].key);
            program->release();
            continue;
        }
        addGLProgram(program, *kRecipes[kind].key);
        program->release();  // the cache's reference is the one addGLProgram took
    }
}

bool GLProgramCache::loadDefaultGLProgram(GLProgram* program, int type) {
    // Kinds 0 to 29 pass; -1 and 30 are refused before the table is indexed.
    if (type < 0 || type >= kKindCount) {
        log("tern: %s:%d, error shader type", "loadDefaultGLProgram", __LINE__);
        return false;
    }
    const Recipe& recipe = kRecipes[type];
    bool ok = false;
    if (recipe.prefix == Prefix::None) {
        ok = program->initWithByteArrays(*recipe.vertex, *recipe.fragment);
    } else {
        std::string prefix = getShaderMacrosForLight();
        if (recipe.prefix == Prefix::LightsAndNormalMapping) prefix += "\n#define USE_NORMAL_MAPPING 1 \n";
        // The joined strings are temporaries that live until the call returns, which is long
        // enough for their c_str pointers. The defines must precede the text that uses them.
        ok = program->initWithByteArrays((prefix + *recipe.vertex).c_str(), (prefix + *recipe.fragment).c_str());
    }
    // Linking is tried only after both shaders compiled, and uniform locations are looked up only
    // after a successful link, since they belong to the linked program.
    ok = ok && program->link();
    if (ok) program->updateUniforms();
    TN_CHECK_GL_ERROR();
    return ok;
}

// Indexes the table without a range check, so type must be a valid kind.
void GLProgramCache::reloadKind(int type) {
    GLProgram* program = getGLProgram(*kRecipes[type].key);
    if (!program) {
        // Never built, or replaced by null through addGLProgram: nothing to rebuild in place.
        log("tern: GLProgramCache: no program under '%s' to reload", *kRecipes[type].key);
        return;
    }
    // Also empties the uniform value cache; otherwise a setter could skip a value that the rebuilt
    // program has never received.
    program->reset();
    // On failure the object stays filed under its key, unlike in the first build.
    if (!loadDefaultGLProgram(program, type))
        log("tern: GLProgramCache: built-in program '%s' failed to rebuild", *kRecipes[type].key);
}

void GLProgramCache::reloadDefaultGLPrograms() {
    for (int kind = 0; kind < kKindCount; ++kind) reloadKind(kind);
}

void GLProgramCache::reloadDefaultGLProgramsRelativeToLights() {
    for (int kind : kLitKinds) reloadKind(kind);
}

// Uses find, since operator[] would insert a null entry for an unknown key. Null can mean an
// absent key or one filed with null.
GLProgram* GLProgramCache::getGLProgram(const std::string& key) {
    auto it = _programs.find(key);
    return it == _programs.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    auto it = _programs.find(key);
    GLProgram* old = it == _programs.end() ? nullptr : it->second;
    // Filing the same program twice under one key therefore takes one reference, not two.
    if (old == program) return;  // the same program, or null under an absent key
    TN_SAFE_RETAIN(program);
    TN_SAFE_RELEASE(old);
    // Filing null over an existing program keeps the key, so getProgramCount still counts it.
    _programs[key] = program;
}

// Reads the counts afresh on every call, which is how a reload picks up changed limits.
std::string GLProgramCache::getShaderMacrosForLight() const {
    GLEnvironment* environment = GLEnvironment::get();
    // The fixed text is 98 characters and three 32-bit integers add at most 11 each, so 131 plus
    // the terminator fits.
    char text[256];
    std::snprintf(text, sizeof(text),
                  "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n"
                  "\n#define MAX_POINT_LIGHT_NUM %d \n"
                  "\n#define MAX_SPOT_LIGHT_NUM %d \n",
                  environment->getMaxSupportDirLightInShader(), environment->getMaxSupportPointLightInShader(),
                  environment->getMaxSupportSpotLightInShader());
    return text;
}

}  // namespace tern

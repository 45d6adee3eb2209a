#include "tern/renderer/tnShaders.h"

#include <array>
#include <cstddef>

// 3D texts flip the vertical texture coordinate (v becomes 1 - v); the 2D texts do not.
namespace {

// Joins texts at compile time, so the assembled texts are constant-initialised like the plain ones.
template <size_t... N>
constexpr auto concat(const char (&... parts)[N]) {
    std::array<char, (N + ...) - sizeof...(N) + 1> out{};
    size_t at = 0;
    auto append = [&](const char* part, size_t size) {
        for (size_t i = 0; i + 1 < size; ++i) out[at++] = part[i];
    };
    (append(parts, N), ...);
    out[at] = '\0';
    return out;
}

#define TN_ANY_LIGHT "((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))"

// Skinning palette: 60 joints of three rows each. Influence 0 always counts; influence k + 1 only
// when influence k counted and its own weight is above 0. Weights are not normalised.
constexpr char kSkinningPalette[] = R"(
const int SKINNING_JOINT_COUNT = 60;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

void skinningRows(out vec4 row1, out vec4 row2, out vec4 row3)
{
    float blendWeight = a_blendWeight[0];
    int matrixIndex = int(a_blendIndex[0]) * 3;
    row1 = u_matrixPalette[matrixIndex] * blendWeight;
    row2 = u_matrixPalette[matrixIndex + 1] * blendWeight;
    row3 = u_matrixPalette[matrixIndex + 2] * blendWeight;

    blendWeight = a_blendWeight[1];
    if (blendWeight > 0.0)
    {
        matrixIndex = int(a_blendIndex[1]) * 3;
        row1 += u_matrixPalette[matrixIndex] * blendWeight;
        row2 += u_matrixPalette[matrixIndex + 1] * blendWeight;
        row3 += u_matrixPalette[matrixIndex + 2] * blendWeight;

        blendWeight = a_blendWeight[2];
        if (blendWeight > 0.0)
        {
            matrixIndex = int(a_blendIndex[2]) * 3;
            row1 += u_matrixPalette[matrixIndex] * blendWeight;
            row2 += u_matrixPalette[matrixIndex + 1] * blendWeight;
            row3 += u_matrixPalette[matrixIndex + 2] * blendWeight;

            blendWeight = a_blendWeight[3];
            if (blendWeight > 0.0)
            {
                matrixIndex = int(a_blendIndex[3]) * 3;
                row1 += u_matrixPalette[matrixIndex] * blendWeight;
                row2 += u_matrixPalette[matrixIndex + 1] * blendWeight;
                row3 += u_matrixPalette[matrixIndex + 2] * blendWeight;
            }
        }
    }
}

vec4 skinPoint(vec4 p, vec4 row1, vec4 row2, vec4 row3)
{
    return vec4(dot(p, row1), dot(p, row2), dot(p, row3), 1.0);
}

vec3 skinVector(vec3 v, vec4 row1, vec4 row2, vec4 row3)
{
    vec4 d = vec4(v, 0.0);
    return vec3(dot(d, row1), dot(d, row2), dot(d, row3));
}
)";

// The varyings and light-position uniforms shared by the two lit vertex texts. Light positions and
// directions are in eye space, like the vertex position they are compared with.
constexpr char kLitVertexDeclarations[] = R"(
#ifdef USE_NORMAL_MAPPING
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
varying vec3 v_dirLightDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#ifdef USE_NORMAL_MAPPING
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
varying vec3 v_spotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#endif
#ifndef USE_NORMAL_MAPPING
#if )" TN_ANY_LIGHT R"(
varying vec3 v_normal;
#endif
#endif

varying vec2 TextureCoordOut;

// ePosition is the eye-space position; the normal, tangent and binormal are in model space.
void passLighting(vec4 ePosition, vec3 normal, vec3 tangent, vec3 binormal)
{
#ifdef USE_NORMAL_MAPPING
#if )" TN_ANY_LIGHT R"(
    vec3 eTangent = normalize(TN_NormalMatrix * tangent);
    vec3 eBinormal = normalize(TN_NormalMatrix * binormal);
    vec3 eNormal = normalize(TN_NormalMatrix * normal);
#endif
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i)
    {
        vec3 v = u_DirLightSourceDirection[i];
        v_dirLightDirection[i] = vec3(dot(eTangent, v), dot(eBinormal, v), dot(eNormal, v));
    }
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
    {
        vec3 v = u_PointLightSourcePosition[i] - ePosition.xyz;
        v_vertexToPointLightDirection[i] = vec3(dot(eTangent, v), dot(eBinormal, v), dot(eNormal, v));
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
    {
        vec3 v = u_SpotLightSourcePosition[i] - ePosition.xyz;
        v_vertexToSpotLightDirection[i] = vec3(dot(eTangent, v), dot(eBinormal, v), dot(eNormal, v));
        vec3 s = u_SpotLightSourceDirection[i];
        v_spotLightDirection[i] = vec3(dot(eTangent, s), dot(eBinormal, s), dot(eNormal, s));
    }
#endif
#else
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
        v_vertexToPointLightDirection[i] = u_PointLightSourcePosition[i] - ePosition.xyz;
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
        v_vertexToSpotLightDirection[i] = u_SpotLightSourcePosition[i] - ePosition.xyz;
#endif
#if )" TN_ANY_LIGHT R"(
    v_normal = TN_NormalMatrix * normal;
#endif
#endif
}
)";

const char s_positionTexVert[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;

void main()
{
    gl_Position = TN_MVPMatrix * a_position;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

constexpr char kSkinPositionTexHead[] = R"(
attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;
)";
constexpr char kSkinPositionTexMain[] = R"(
void main()
{
    vec4 row1, row2, row3;
    skinningRows(row1, row2, row3);
    gl_Position = TN_MVPMatrix * skinPoint(vec4(a_position, 1.0), row1, row2, row3);
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";
constexpr auto s_skinPositionTexVert = concat(kSkinPositionTexHead, kSkinningPalette, kSkinPositionTexMain);

constexpr char kPositionNormalTexHead[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
#ifdef USE_NORMAL_MAPPING
attribute vec3 a_tangent;
attribute vec3 a_binormal;
#endif
)";
constexpr char kPositionNormalTexMain[] = R"(
void main()
{
    vec4 ePosition = TN_MVMatrix * a_position;
#ifdef USE_NORMAL_MAPPING
    passLighting(ePosition, a_normal, a_tangent, a_binormal);
#else
    passLighting(ePosition, a_normal, vec3(0.0), vec3(0.0));
#endif
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = TN_PMatrix * ePosition;
}
)";
constexpr auto s_positionNormalTexVert = concat(kPositionNormalTexHead, kLitVertexDeclarations, kPositionNormalTexMain);

constexpr char kSkinPositionNormalTexHead[] = R"(
attribute vec3 a_position;
attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
#ifdef USE_NORMAL_MAPPING
attribute vec3 a_tangent;
attribute vec3 a_binormal;
#endif
)";
constexpr char kSkinPositionNormalTexMain[] = R"(
void main()
{
    vec4 row1, row2, row3;
    skinningRows(row1, row2, row3);
    vec4 ePosition = TN_MVMatrix * skinPoint(vec4(a_position, 1.0), row1, row2, row3);
    vec3 normal = vec3(0.0);
    vec3 tangent = vec3(0.0);
    vec3 binormal = vec3(0.0);
#if )" TN_ANY_LIGHT R"(
    normal = skinVector(a_normal, row1, row2, row3);
#ifdef USE_NORMAL_MAPPING
    tangent = skinVector(a_tangent, row1, row2, row3);
    binormal = skinVector(a_binormal, row1, row2, row3);
#endif
#endif
    passLighting(ePosition, normal, tangent, binormal);
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = TN_PMatrix * ePosition;
}
)";
constexpr auto s_skinPositionNormalTexVert =
    concat(kSkinPositionNormalTexHead, kSkinningPalette, kLitVertexDeclarations, kSkinPositionNormalTexMain);

const char s_particleVert[] = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;
varying vec4 ColorOut;

void main()
{
    ColorOut = a_color;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = TN_PMatrix * a_position;
}
)";

// The box is drawn on the far plane; the camera's rotation turns the lookup direction.
const char s_skyboxVert[] = R"(
uniform mat4 u_cameraRot;
attribute vec3 a_position;
varying vec3 v_reflect;

void main()
{
    vec4 turned = u_cameraRot * vec4(a_position, 1.0);
    v_reflect = turned.xyz;
    gl_Position = vec4(a_position.xy, 1.0, 1.0);
}
)";

const char s_terrainVert[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
varying mediump vec3 v_normal;
#else
varying vec2 v_texCoord;
varying vec3 v_normal;
#endif

void main()
{
    gl_Position = TN_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_normal = a_normal;
}
)";

const char s_colorFrag[] = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 TextureCoordOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
)";

const char s_colorTexFrag[] = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 TextureCoordOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(TN_Texture0, TextureCoordOut) * u_color;
}
)";

// The lighting of the lit fragment texts; TN_LIT_TEXTURED selects the textured form.
constexpr char kLitFragment[] = R"(
#ifdef GL_ES
precision mediump float;
#endif

#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];
uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];
#endif
uniform vec3 u_AmbientLightSourceColor;
uniform vec4 u_color;
#if defined(TN_LIT_TEXTURED) && defined(USE_NORMAL_MAPPING)
uniform sampler2D u_normalTex;
#endif

varying vec2 TextureCoordOut;
#if defined(TN_LIT_TEXTURED) && defined(USE_NORMAL_MAPPING)
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
varying vec3 v_dirLightDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#if defined(TN_LIT_TEXTURED) && defined(USE_NORMAL_MAPPING)
varying vec3 v_spotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#endif
#if !(defined(TN_LIT_TEXTURED) && defined(USE_NORMAL_MAPPING))
#if )" TN_ANY_LIGHT R"(
varying vec3 v_normal;
#endif
#endif

vec3 diffuse(vec3 normalVector, vec3 lightDirection, vec3 lightColor, float attenuation)
{
    return lightColor * max(dot(normalVector, lightDirection), 0.0) * attenuation;
}

void main()
{
#if )" TN_ANY_LIGHT R"(
#if defined(TN_LIT_TEXTURED) && defined(USE_NORMAL_MAPPING)
    vec3 normal = normalize(2.0 * texture2D(u_normalTex, TextureCoordOut).rgb - 1.0);
#else
    vec3 normal = normalize(v_normal);
#endif
#endif
    vec4 combinedColor = vec4(u_AmbientLightSourceColor, 1.0);

#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i)
    {
#if defined(TN_LIT_TEXTURED) && defined(USE_NORMAL_MAPPING)
        vec3 lightDirection = normalize(v_dirLightDirection[i]);
#else
        vec3 lightDirection = normalize(u_DirLightSourceDirection[i]);
#endif
        combinedColor.rgb += diffuse(normal, -lightDirection, u_DirLightSourceColor[i], 1.0);
    }
#endif

#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
    {
        vec3 toLight = v_vertexToPointLightDirection[i];
        vec3 q = toLight * u_PointLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(q, q), 0.0, 1.0);
        combinedColor.rgb += diffuse(normal, normalize(toLight), u_PointLightSourceColor[i], attenuation);
    }
#endif

#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
    {
        vec3 toLight = v_vertexToSpotLightDirection[i];
        vec3 q = toLight * u_SpotLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(q, q), 0.0, 1.0);
        vec3 w = normalize(toLight);
#if defined(TN_LIT_TEXTURED) && defined(USE_NORMAL_MAPPING)
        vec3 spotDirection = normalize(v_spotLightDirection[i]);
#else
        vec3 spotDirection = normalize(u_SpotLightSourceDirection[i]);
#endif
        float cone = smoothstep(u_SpotLightSourceOuterAngleCos[i], u_SpotLightSourceInnerAngleCos[i],
                                dot(spotDirection, -w));
        attenuation = clamp(attenuation * cone, 0.0, 1.0);
        combinedColor.rgb += diffuse(normal, w, u_SpotLightSourceColor[i], attenuation);
    }
#endif

#ifdef TN_LIT_TEXTURED
    vec4 baseColor = texture2D(TN_Texture0, TextureCoordOut) * u_color;
#else
    vec4 baseColor = u_color;
#endif
#if )" TN_ANY_LIGHT R"(
    gl_FragColor = baseColor * combinedColor;
#else
    gl_FragColor = baseColor;
#endif
}
)";

constexpr char kLitTextured[] = "\n#define TN_LIT_TEXTURED 1\n";
constexpr auto s_colorNormalFrag = concat(kLitFragment);
constexpr auto s_colorNormalTexFrag = concat(kLitTextured, kLitFragment);

const char s_particleTexFrag[] = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 TextureCoordOut;
varying vec4 ColorOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(TN_Texture0, TextureCoordOut) * ColorOut * u_color;
}
)";

const char s_particleColorFrag[] = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 TextureCoordOut;
varying vec4 ColorOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = ColorOut * u_color;
}
)";

const char s_skyboxFrag[] = R"(
#ifdef GL_ES
precision mediump float;
#endif

uniform samplerCube u_Env;
uniform vec4 u_color;
varying vec3 v_reflect;

void main()
{
    gl_FragColor = textureCube(u_Env, v_reflect) * u_color;
}
)";

// Up to four detail textures blended by an alpha map (the fourth by 1 - alpha), an optional light map.
const char s_terrainFrag[] = R"(
#ifdef GL_ES
precision mediump float;
uniform lowp int u_has_alpha;
uniform lowp int u_has_light_map;
#else
uniform int u_has_alpha;
uniform int u_has_light_map;
#endif

uniform vec3 u_color;
varying vec2 v_texCoord;
varying vec3 v_normal;
uniform sampler2D u_alphaMap;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform sampler2D u_lightMap;
uniform float u_detailSize[4];
uniform vec3 u_lightDir;

void main()
{
    vec4 lightColor;
    if (u_has_light_map <= 0)
        lightColor = vec4(1.0, 1.0, 1.0, 1.0);
    else
        lightColor = texture2D(u_lightMap, v_texCoord);
    float lightFactor = dot(-u_lightDir, v_normal);
    if (u_has_alpha <= 0)
    {
        gl_FragColor = texture2D(u_texture0, v_texCoord) * lightColor * lightFactor;
    }
    else
    {
        vec4 blend = texture2D(u_alphaMap, v_texCoord);
        vec4 color = texture2D(u_texture0, v_texCoord * u_detailSize[0]) * blend.r
                   + texture2D(u_texture1, v_texCoord * u_detailSize[1]) * blend.g
                   + texture2D(u_texture2, v_texCoord * u_detailSize[2]) * blend.b
                   + texture2D(u_texture3, v_texCoord * u_detailSize[3]) * (1.0 - blend.a);
        gl_FragColor = vec4(color.rgb * lightColor.rgb * lightFactor, 1.0);
    }
}
)";

// Clip-space positions: only depth is replaced, so the quad clears depth at a chosen distance.
const char s_cameraClearVert[] = R"(
uniform float depth;

attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_color;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
varying mediump vec3 v_color;
#else
varying vec2 v_texCoord;
varying vec3 v_color;
#endif

void main()
{
    gl_Position = a_position;
    gl_Position.z = depth;
    gl_Position.w = 1.0;
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char s_cameraClearFrag[] = R"(
#ifdef GL_ES
varying mediump vec2 v_texCoord;
varying mediump vec3 v_color;
#else
varying vec2 v_texCoord;
varying vec3 v_color;
#endif

void main()
{
    gl_FragColor = vec4(v_color, 1.0);
}
)";

#undef TN_ANY_LIGHT

}  // namespace

namespace tern {

const char* const tn3D_PositionTex_vert = s_positionTexVert;
const char* const tn3D_SkinPositionTex_vert = s_skinPositionTexVert.data();
const char* const tn3D_PositionNormalTex_vert = s_positionNormalTexVert.data();
const char* const tn3D_SkinPositionNormalTex_vert = s_skinPositionNormalTexVert.data();
const char* const tn3D_Particle_vert = s_particleVert;
const char* const tn3D_Skybox_vert = s_skyboxVert;
const char* const tn3D_Terrain_vert = s_terrainVert;
const char* const tn3D_Color_frag = s_colorFrag;
const char* const tn3D_ColorTex_frag = s_colorTexFrag;
const char* const tn3D_ColorNormal_frag = s_colorNormalFrag.data();
const char* const tn3D_ColorNormalTex_frag = s_colorNormalTexFrag.data();
const char* const tn3D_Particle_tex_frag = s_particleTexFrag;
const char* const tn3D_Particle_color_frag = s_particleColorFrag;
const char* const tn3D_Skybox_frag = s_skyboxFrag;
const char* const tn3D_Terrain_frag = s_terrainFrag;
const char* const tnCameraClearVert = s_cameraClearVert;
const char* const tnCameraClearFrag = s_cameraClearFrag;

}  // namespace tern

#include "tern/renderer/tnShaders.h"

// The texts are arrays so that the names sharing one text are constant-initialised: no order of
// static initialisation to worry about.
namespace {

const char s_positionTextureColorVert[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = TN_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Positions arrive already transformed by the model-view (the renderer's batching does that).
const char s_positionTextureColorNoMVPVert[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = TN_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char s_positionTextureColorFrag[] = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(TN_Texture0, v_texCoord);
}
)";

// A texel whose alpha is at or below the threshold is dropped, so tiles can cut holes into layers.
const char s_positionTextureColorAlphaTestFrag[] = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float TN_alpha_value;

void main()
{
    vec4 texColor = texture2D(TN_Texture0, v_texCoord);
    if (texColor.a <= TN_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char s_positionColorVert[] = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = TN_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char s_positionColorFrag[] = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// DrawNode points carry their size in the first texture coordinate.
const char s_positionColorTextureAsPointsizeVert[] = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = TN_MVPMatrix * a_position;
    gl_PointSize = a_texCoord.x;
    v_fragmentColor = a_color;
}
)";

const char s_positionTextureVert[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = TN_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char s_positionTextureFrag[] = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(TN_Texture0, v_texCoord);
}
)";

const char s_positionTextureUColorFrag[] = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(TN_Texture0, v_texCoord) * u_color;
}
)";

const char s_positionTextureA8ColorFrag[] = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(TN_Texture0, v_texCoord).a);
}
)";

const char s_positionUColorVert[] = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = TN_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Lines and triangles of DrawNode: the texture coordinate measures the distance from the shape's
// centre line; the colour is premultiplied here and cut off with a hard step at length 1.
const char s_positionColorLengthTextureVert[] = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texCoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texCoord;
    gl_Position = TN_MVPMatrix * a_position;
}
)";

const char s_positionColorLengthTextureFrag[] = R"(
#ifdef GL_ES
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// BT.709 luma weights.
const char s_positionTextureGrayScaleFrag[] = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 c = v_fragmentColor * texture2D(TN_Texture0, v_texCoord);
    float grey = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";

const char s_labelNormalFrag[] = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(TN_Texture0, v_texCoord).a);
}
)";

// The glyph page holds the glyph's coverage in alpha and the outline's coverage in red.
const char s_labelOutlineFrag[] = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    vec4 texel = texture2D(TN_Texture0, v_texCoord);
    float fontAlpha = texel.a;
    float outlineAlpha = texel.r;
    if (fontAlpha + outlineAlpha <= 0.0)
        discard;
    vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
}
)";

// The glyph page holds a distance field in alpha; the edge sits at 0.5 with a soft band of +-0.04.
const char s_labelDistanceFieldNormalFrag[] = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(TN_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

const char s_labelDistanceFieldGlowFrag[] = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(TN_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist);
    float glow = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, glow) * color.a);
}
)";

}  // namespace

namespace tern {

const char* const tnPositionTextureColor_vert = s_positionTextureColorVert;
const char* const tnPositionTextureA8Color_vert = s_positionTextureColorVert;
const char* const tnLabel_vert = s_positionTextureColorVert;
const char* const tnPositionTextureColor_noMVP_vert = s_positionTextureColorNoMVPVert;
const char* const tnPositionTextureColor_frag = s_positionTextureColorFrag;
const char* const tnPositionTextureColor_noMVP_frag = s_positionTextureColorFrag;
const char* const tnPositionTextureColorAlphaTest_frag = s_positionTextureColorAlphaTestFrag;
const char* const tnPositionColor_vert = s_positionColorVert;
const char* const tnPositionColor_frag = s_positionColorFrag;
const char* const tnPosition_uColor_frag = s_positionColorFrag;
const char* const tnPositionColorTextureAsPointsize_vert = s_positionColorTextureAsPointsizeVert;
const char* const tnPositionTexture_vert = s_positionTextureVert;
const char* const tnPositionTexture_uColor_vert = s_positionTextureVert;
const char* const tnPositionTexture_frag = s_positionTextureFrag;
const char* const tnPositionTexture_uColor_frag = s_positionTextureUColorFrag;
const char* const tnPositionTextureA8Color_frag = s_positionTextureA8ColorFrag;
const char* const tnPosition_uColor_vert = s_positionUColorVert;
const char* const tnPositionColorLengthTexture_vert = s_positionColorLengthTextureVert;
const char* const tnPositionColorLengthTexture_frag = s_positionColorLengthTextureFrag;
const char* const tnPositionTexture_GrayScale_frag = s_positionTextureGrayScaleFrag;
const char* const tnLabelNormal_frag = s_labelNormalFrag;
const char* const tnLabelOutline_frag = s_labelOutlineFrag;
const char* const tnLabelDistanceFieldNormal_frag = s_labelDistanceFieldNormalFrag;
const char* const tnLabelDistanceFieldGlow_frag = s_labelDistanceFieldGlowFrag;

}  // namespace tern

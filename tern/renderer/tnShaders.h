#pragma once
// The GLSL texts of the built-in programs. Each compiles under desktop GL (no #version: GLSL 1.10)
// and under OpenGL ES 2.0: precision qualifiers sit behind #ifdef GL_ES. GLProgram puts the built-in
// uniform header (TERN_SHADER_UNIFORMS) in front of every text; GLProgramCache puts the light counts
// (MAX_DIRECTIONAL_LIGHT_NUM, MAX_POINT_LIGHT_NUM, MAX_SPOT_LIGHT_NUM, and USE_NORMAL_MAPPING) in front
// of the lit 3D texts, which need the three counts defined.
//
// Attributes follow GLProgram's fixed locations: a_position 0, a_color 1, a_texCoord 2, a_normal 6.
// Several names share one text (see the definitions).

namespace tern {

// 2D
extern const char* const tnPositionTextureColor_vert;
extern const char* const tnPositionTextureColor_frag;
extern const char* const tnPositionTextureColor_noMVP_vert;
extern const char* const tnPositionTextureColor_noMVP_frag;
extern const char* const tnPositionTextureColorAlphaTest_frag;
extern const char* const tnPositionColor_vert;
extern const char* const tnPositionColor_frag;
extern const char* const tnPositionColorTextureAsPointsize_vert;
extern const char* const tnPositionTexture_vert;
extern const char* const tnPositionTexture_frag;
extern const char* const tnPositionTexture_uColor_vert;
extern const char* const tnPositionTexture_uColor_frag;
extern const char* const tnPositionTextureA8Color_vert;
extern const char* const tnPositionTextureA8Color_frag;
extern const char* const tnPosition_uColor_vert;
extern const char* const tnPosition_uColor_frag;
extern const char* const tnPositionColorLengthTexture_vert;
extern const char* const tnPositionColorLengthTexture_frag;
extern const char* const tnPositionTexture_GrayScale_frag;
extern const char* const tnLabel_vert;
extern const char* const tnLabelNormal_frag;
extern const char* const tnLabelOutline_frag;
extern const char* const tnLabelDistanceFieldNormal_frag;
extern const char* const tnLabelDistanceFieldGlow_frag;

// 3D
extern const char* const tn3D_PositionTex_vert;
extern const char* const tn3D_SkinPositionTex_vert;
extern const char* const tn3D_PositionNormalTex_vert;
extern const char* const tn3D_SkinPositionNormalTex_vert;
extern const char* const tn3D_Particle_vert;
extern const char* const tn3D_Skybox_vert;
extern const char* const tn3D_Terrain_vert;
extern const char* const tn3D_Color_frag;
extern const char* const tn3D_ColorTex_frag;
extern const char* const tn3D_ColorNormal_frag;
extern const char* const tn3D_ColorNormalTex_frag;
extern const char* const tn3D_Particle_tex_frag;
extern const char* const tn3D_Particle_color_frag;
extern const char* const tn3D_Skybox_frag;
extern const char* const tn3D_Terrain_frag;

// The camera's depth-clearing background: positions arrive in clip space.
extern const char* const tnCameraClearVert;
extern const char* const tnCameraClearFrag;

}  // namespace tern

/*
 * Builds a GL program from vertex and fragment source and records which attributes and uniforms
 * the linker kept active. The create functions run init, link and updateUniforms in that order:
 * init compiles and attaches the shaders, link fixes attribute locations beforehand and lists
 * attributes and uniforms afterwards, and updateUniforms looks up the built-in locations. Uniforms
 * whose names start with TN_ are kept apart from the custom ones. Code that calls an init method
 * directly has to call link and updateUniforms itself.
 */
#include "tern/renderer/GLProgram.h"

#include <cstring>
#include <new>
#include <utility>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/WorkCounters.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLStateCache.h"

namespace tern {

// compileShader puts this ahead of each shader's own text, so shaders use these names without
// declaring them. Those that a shader leaves unused are not active after linking and get location
// -1.
const char* const TERN_SHADER_UNIFORMS =
    "uniform mat4 TN_PMatrix;\n"
    "uniform mat4 TN_MVMatrix;\n"
    "uniform mat4 TN_MVPMatrix;\n"
    "uniform mat3 TN_NormalMatrix;\n"
    "uniform vec4 TN_Time;\n"
    "uniform vec4 TN_SinTime;\n"
    "uniform vec4 TN_CosTime;\n"
    "uniform vec4 TN_Random01;\n"
    "uniform sampler2D TN_Texture0;\n"
    "uniform sampler2D TN_Texture1;\n"
    "uniform sampler2D TN_Texture2;\n"
    "uniform sampler2D TN_Texture3;\n"
    "//TN INCLUDES END\n"
    "\n";

const std::string EMPTY_DEFINE;

const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV = "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE = "ShaderPositionColorTexAsPointsize";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* const GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* const GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* const GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
const char* const GLProgram::SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";
const char* const GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* const GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* const GLProgram::SHADER_3D_POSITION = "Shader3DPosition";
const char* const GLProgram::SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";
const char* const GLProgram::SHADER_3D_POSITION_NORMAL = "Shader3DPositionNormal";
const char* const GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE = "Shader3DPositionNormalTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE = "Shader3DSkinPositionNormalTexture";
const char* const GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE = "Shader3DPositionBumpedNormalTexture";
const char* const GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE = "Shader3DSkinPositionBumpedNormalTexture";
const char* const GLProgram::SHADER_3D_PARTICLE_TEXTURE = "Shader3DParticleTexture";
const char* const GLProgram::SHADER_3D_PARTICLE_COLOR = "Shader3DParticleColor";
const char* const GLProgram::SHADER_3D_SKYBOX = "Shader3DSkybox";
const char* const GLProgram::SHADER_3D_TERRAIN = "Shader3DTerrain";
const char* const GLProgram::SHADER_CAMERA_CLEAR = "ShaderCameraClear";

// The spellings must match the declarations in TERN_SHADER_UNIFORMS, since locations are looked up
// by these strings. TN_AmbientColor and TN_alpha_value are not declared there, so a shader that
// reads them declares them itself.
const char* const GLProgram::UNIFORM_NAME_AMBIENT_COLOR = "TN_AmbientColor";
const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "TN_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MV_MATRIX = "TN_MVMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "TN_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_NORMAL_MATRIX = "TN_NormalMatrix";
const char* const GLProgram::UNIFORM_NAME_TIME = "TN_Time";
const char* const GLProgram::UNIFORM_NAME_SIN_TIME = "TN_SinTime";
const char* const GLProgram::UNIFORM_NAME_COS_TIME = "TN_CosTime";
const char* const GLProgram::UNIFORM_NAME_RANDOM01 = "TN_Random01";
const char* const GLProgram::UNIFORM_NAME_SAMPLER0 = "TN_Texture0";
const char* const GLProgram::UNIFORM_NAME_SAMPLER1 = "TN_Texture1";
const char* const GLProgram::UNIFORM_NAME_SAMPLER2 = "TN_Texture2";
const char* const GLProgram::UNIFORM_NAME_SAMPLER3 = "TN_Texture3";
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "TN_alpha_value";

// bindPredefinedVertexAttribs gives the names from a_position to a_normal fixed locations; for
// blend weight, blend index, tangent and binormal the linker chooses, so their locations are known
// only after linking.
const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD2 = "a_texCoord2";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD3 = "a_texCoord3";
const char* const GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT = "a_blendWeight";
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_INDEX = "a_blendIndex";
const char* const GLProgram::ATTRIBUTE_NAME_TANGENT = "a_tangent";
const char* const GLProgram::ATTRIBUTE_NAME_BINORMAL = "a_binormal";

namespace {

// "A;B 1" becomes "\n#define A\n#define B 1\n". Items are kept as given: a blank inside an item
// separates the macro's name from its value.
std::string replaceDefines(const std::string& compileTimeDefines) {
    std::string block;
    if (compileTimeDefines.empty()) return block;
    std::string defines = compileTimeDefines;
    // The closing semicolon makes the loop emit the last item too; without it "A;B 1" would lose
    // B.
    if (defines.back() != ';') defines += ';';
    std::string item;
    for (char c : defines) {
        if (c != ';') {
            item += c;
            continue;
        }
        // Empty items are skipped, so "A;;B" defines just A and B.
        if (!item.empty()) {
            block += "\n#define " + item;
            item.clear();
        }
    }
    // Ends the line of the last #define, so the shader text that follows does not become part of
    // the macro.
    block += "\n";
    return block;
}

std::string logForOpenGLShader(GLuint shader) {
    if (!shader) return {};
    GLint length = 0;
    // The reported length counts the terminating null: a log of 10 characters gives 11, and the
    // resize below cuts the string back to 10.
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return {};
    std::string text(size_t(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string logForOpenGLProgram(GLuint program) {
    if (!program) return {};
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) return {};
    std::string text(size_t(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

void logLinkError(GLuint program) {
    char text[1024] = {};
    glGetProgramInfoLog(program, sizeof(text), nullptr, text);
    log("Error linking shader program: '%s'\n", text);
}

// Indexed by the UNIFORM_ enumerators: updateUniforms stores the location of name i in slot i, so
// a new entry must stand at the same place in both lists. The four samplers must stay consecutive,
// because their slots are counted from UNIFORM_SAMPLER0.
const char* const kBuiltInUniformNames[GLProgram::UNIFORM_MAX] = {
    GLProgram::UNIFORM_NAME_AMBIENT_COLOR, GLProgram::UNIFORM_NAME_P_MATRIX,      GLProgram::UNIFORM_NAME_MV_MATRIX,
    GLProgram::UNIFORM_NAME_MVP_MATRIX,    GLProgram::UNIFORM_NAME_NORMAL_MATRIX, GLProgram::UNIFORM_NAME_TIME,
    GLProgram::UNIFORM_NAME_SIN_TIME,      GLProgram::UNIFORM_NAME_COS_TIME,      GLProgram::UNIFORM_NAME_RANDOM01,
    GLProgram::UNIFORM_NAME_SAMPLER0,      GLProgram::UNIFORM_NAME_SAMPLER1,      GLProgram::UNIFORM_NAME_SAMPLER2,
    GLProgram::UNIFORM_NAME_SAMPLER3,
};

// Shared path of the two create functions, which differ only in init. updateUniforms runs after
// link because uniform locations exist only in a linked program, and it leaves the new program in
// use. On failure the delete runs the destructor, which deletes the shaders and program made so
// far.
template <class Init>
GLProgram* createProgram(Init&& init) {
    auto* program = new GLProgram();
    if (!program) return nullptr;
    if (init(program) && program->link()) {
        program->updateUniforms();
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

}  // namespace

GLProgram* GLProgram::createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                                           const std::string& compileTimeDefines) {
    return createProgram(
        [&](GLProgram* p) { return p->initWithByteArrays(vShaderByteArray, fShaderByteArray, compileTimeDefines); });
}

GLProgram* GLProgram::createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                          const std::string& compileTimeDefines) {
    return createProgram(
        [&](GLProgram* p) { return p->initWithFilenames(vShaderFilename, fShaderFilename, compileTimeDefines); });
}

GLProgram::GLProgram() = default;

GLProgram::~GLProgram() {
    clearShader();
    if (_program) GL::deleteProgram(_program);
}

bool GLProgram::initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                  const std::string& compileTimeDefines) {
    GLEnvironment* environment = GLEnvironment::get();
    // Held in locals so that the c_str pointers stay valid through the call. Those are never null,
    // so both stages are compiled even when a file gave empty text.
    std::string vertexSource = environment->getShaderFileText(vShaderFilename);
    std::string fragmentSource = environment->getShaderFileText(fShaderFilename);
    return initWithByteArrays(vertexSource.c_str(), fragmentSource.c_str(), compileTimeDefines);
}

bool GLProgram::initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                                   const std::string& compileTimeDefines) {
    // A second init without reset would otherwise leak the objects of the first.
    clearShader();
    if (_program) GL::deleteProgram(_program);

    _program = glCreateProgram();
    TN_CHECK_GL_ERROR();

    std::string definesBlock = replaceDefines(compileTimeDefines);

    _vertexShader = _fragmentShader = 0;
    // A null source skips its stage. After a failure the program and shader objects stay in their
    // fields for the destructor or the next init to delete.
    if (vShaderByteArray && !compileShader(&_vertexShader, GL_VERTEX_SHADER, vShaderByteArray, definesBlock)) {
        log("tern: ERROR: Failed to compile vertex shader");
        return false;
    }
    if (fShaderByteArray && !compileShader(&_fragmentShader, GL_FRAGMENT_SHADER, fShaderByteArray, definesBlock)) {
        log("tern: ERROR: Failed to compile fragment shader");
        return false;
    }

    if (_vertexShader) glAttachShader(_program, _vertexShader);
    TN_CHECK_GL_ERROR();
    if (_fragmentShader) glAttachShader(_program, _fragmentShader);

    // Values cached for an earlier program say nothing about the new one, whose uniforms hold
    // their initial values.
    _uniformValueCache.clear();
    TN_CHECK_GL_ERROR();
    return true;
}

bool GLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source) {
    return compileShader(shader, type, source, "");
}

bool GLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source, const std::string& convertedDefines) {
    if (!source) return false;

    // GL joins the three strings into one source. The macros come before the shader's text so that
    // its #ifdef lines see them, and after the built-in declarations so that they cannot alter
    // those.
    const GLchar* sources[] = {TERN_SHADER_UNIFORMS, convertedDefines.c_str(), source};
    *shader = glCreateShader(type);
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);

    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        // The source is read back from GL, so the log shows the joined text that was compiled,
        // with declarations and macros. A length of at least 1 keeps the buffer from being empty.
        GLint length = 0;
        glGetShaderiv(*shader, GL_SHADER_SOURCE_LENGTH, &length);
        std::string text(size_t(length > 0 ? length : 1), '\0');
        glGetShaderSource(*shader, GLsizei(text.size()), nullptr, text.data());
        log("tern: ERROR: Failed to compile shader:\n%s", text.c_str());
        // These methods read _vertexShader and _fragmentShader, so the log fits only when shader
        // points to the matching field, as it does in initWithByteArrays.
        std::string info = type == GL_VERTEX_SHADER ? getVertexShaderLog() : getFragmentShaderLog();
        log("tern: %s", info.c_str());
        // The shader object stays in its field; the program deletes it with its other objects.
        return false;
    }
    return true;
}

bool GLProgram::link() {
    TN_ASSERT(_program != 0, "Cannot link invalid program");

    // Attribute bindings take effect at the next link, so they come before glLinkProgram.
    bindPredefinedVertexAttribs();
    WorkCounters::add(WorkCounters::PROGRAM_LINKS);
    glLinkProgram(_program);

    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        logLinkError(_program);
        clearShader();
        return false;
    }

    parseVertexAttribs();
    parseUniforms();
    // A linked program no longer needs its shader objects. GL only marks an attached shader for
    // deletion and frees it with the program; the fields become 0, so the shader logs are empty
    // after this.
    clearShader();
    return true;
}

void GLProgram::bindPredefinedVertexAttribs() {
    // Fixed locations let one vertex layout serve different programs. Binding a name that the
    // shader lacks is no error in GL, so the whole list is bound for each program.
    static const std::pair<const char*, GLuint> attributeLocations[] = {
        {ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION},     {ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR},
        {ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD},   {ATTRIBUTE_NAME_TEX_COORD1, VERTEX_ATTRIB_TEX_COORD1},
        {ATTRIBUTE_NAME_TEX_COORD2, VERTEX_ATTRIB_TEX_COORD2}, {ATTRIBUTE_NAME_TEX_COORD3, VERTEX_ATTRIB_TEX_COORD3},
        {ATTRIBUTE_NAME_NORMAL, VERTEX_ATTRIB_NORMAL},
    };
    for (const auto& [name, location] : attributeLocations) glBindAttribLocation(_program, location, name);
}

void GLProgram::parseVertexAttribs() {
    GLint activeAttributes = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &activeAttributes);
    // link() has checked the status: a linked program without attributes is no error.
    if (activeAttributes < 1) return;
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    if (maxLength <= 0) return;

    // maxLength counts the null and the length GL returns does not, so the terminator written
    // below fits.
    std::vector<GLchar> name(size_t(maxLength) + 1);
    for (GLint i = 0; i < activeAttributes; ++i) {
        VertexAttrib attribute;
        GLsizei length = 0;
        glGetActiveAttrib(_program, GLuint(i), maxLength, &length, &attribute.size, &attribute.type, name.data());
        name[size_t(length)] = '\0';
        attribute.name = name.data();
        // This is the location, not the loop index: the order of GL's active list is independent
        // of where attributes are bound.
        attribute.index = GLuint(glGetAttribLocation(_program, name.data()));
        _activeAttributes[attribute.name] = attribute;
    }
}

void GLProgram::parseUniforms() {
    GLint activeUniforms = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &activeUniforms);
    if (activeUniforms < 1) return;
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    if (maxLength < 1) return;

    std::vector<GLchar> name(size_t(maxLength) + 1);
    for (GLint i = 0; i < activeUniforms; ++i) {
        Uniform uniform;
        GLsizei length = 0;
        glGetActiveUniform(_program, GLuint(i), maxLength, &length, &uniform.size, &uniform.type, name.data());
        name[size_t(length)] = '\0';
        std::string uniformName = name.data();
        // The prefix alone decides, so TN_alpha_value is left out as well: getUniform returns null
        // for it, while getUniformLocationForName still finds it when active.
        if (uniformName.compare(0, 3, "TN_") == 0) continue;  // built-ins, uploaded by the program itself

        // GL reports an array as "name[0]"; users look it up by its bare name.
        if (maxLength > 3) {
            // "u_offsets[0]" is stored as "u_offsets", and GL gives the same location for both
            // spellings. The shortest subscripted name, such as "a[0]", takes 5 characters with
            // its null, so the length test skips only programs that can have none.
            size_t bracket = uniformName.rfind('[');
            if (bracket != std::string::npos) uniformName.resize(bracket);
        }
        uniform.name = uniformName;
        uniform.location = glGetUniformLocation(_program, uniformName.c_str());
        GLenum error = glGetError();
        if (error != GL_NO_ERROR) log("error: 0x%x  uniformName: %s", error, uniformName.c_str());
        _customUniforms[uniformName] = uniform;
    }
}

// Zeroing the fields lets this be called repeatedly, as init, link and the destructor do.
void GLProgram::clearShader() {
    if (_vertexShader) glDeleteShader(_vertexShader);
    if (_fragmentShader) glDeleteShader(_fragmentShader);
    _vertexShader = _fragmentShader = 0;
}

void GLProgram::updateUniforms() {
    for (int i = 0; i < UNIFORM_MAX; ++i)
        _builtInUniformLocations[i] = glGetUniformLocation(_program, kBuiltInUniformNames[i]);

    // GL answers -1 for a built-in that the program does not use, and the flags are derived from
    // that. One flag covers the three time vectors: using TN_SinTime alone sets hasTime.
    auto has = [this](int index) { return _builtInUniformLocations[index] != -1; };
    _usedBuiltIns.hasPMatrix = has(UNIFORM_P_MATRIX);
    _usedBuiltIns.hasMVMatrix = has(UNIFORM_MV_MATRIX);
    _usedBuiltIns.hasMVPMatrix = has(UNIFORM_MVP_MATRIX);
    _usedBuiltIns.hasNormalMatrix = has(UNIFORM_NORMAL_MATRIX);
    _usedBuiltIns.hasTime = has(UNIFORM_TIME) || has(UNIFORM_SIN_TIME) || has(UNIFORM_COS_TIME);
    _usedBuiltIns.hasRandom = has(UNIFORM_RANDOM01);

    // Uniform uploads go to the program in use, so this must precede the sampler settings.
    use();
    // Sampler units are fixed per link: TN_Texture0..3 read units 0..3.
    for (int i = 0; i < 4; ++i) {
        GLint location = _builtInUniformLocations[UNIFORM_SAMPLER0 + i];
        if (location != -1) setUniformLocationWith1i(location, i);
    }
}

void GLProgram::use() { GL::useProgram(_program); }

// Knows only the custom uniforms found by parseUniforms, arrays by their bare name; null for other
// names. The pointer leads into the program's own map, so it must not be kept past the program.
Uniform* GLProgram::getUniform(const std::string& name) {
    auto it = _customUniforms.find(name);
    return it == _customUniforms.end() ? nullptr : &it->second;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) {
    auto it = _activeAttributes.find(name);
    return it == _activeAttributes.end() ? nullptr : &it->second;
}

GLint GLProgram::getAttribLocation(const std::string& attributeName) const {
    return glGetAttribLocation(_program, attributeName.c_str());
}

// Asks GL directly instead of _customUniforms, so built-ins are found too; -1 when the name is not
// active.
GLint GLProgram::getUniformLocation(const std::string& attributeName) const {
    return glGetUniformLocation(_program, attributeName.c_str());
}

GLint GLProgram::getUniformLocationForName(const char* name) const {
    TN_ASSERT(name != nullptr, "Invalid uniform name");
    TN_ASSERT(_program != 0, "Invalid operation. Cannot get uniform location when program is not initialized");
    return glGetUniformLocation(_program, name);
}

// Takes effect at the next link. link binds the predefined names again first, so an index given
// here for a_position is replaced.
void GLProgram::bindAttribLocation(const std::string& attributeName, GLuint index) const {
    glBindAttribLocation(_program, index, attributeName.c_str());
}

// Has text only between compiling and linking, since clearShader sets the field to 0.
std::string GLProgram::getVertexShaderLog() const { return logForOpenGLShader(_vertexShader); }

std::string GLProgram::getFragmentShaderLog() const { return logForOpenGLShader(_fragmentShader); }

std::string GLProgram::getProgramLog() const { return logForOpenGLProgram(_program); }

std::string GLProgram::getDescription() const {
    return StringUtils::format("<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                               reinterpret_cast<size_t>(this), int(_program), int(_vertexShader), int(_fragmentShader));
}

// Forgets the GL names without any GL call, so the objects themselves are not deleted. Afterwards
// the destructor and the next init find 0 and delete nothing; the program must be initialised and
// linked again before use.
void GLProgram::reset() {
    _vertexShader = 0;
    _fragmentShader = 0;
    for (GLint& location : _builtInUniformLocations) location = 0;
    _program = 0;
    _uniformValueCache.clear();
}

}  // namespace tern

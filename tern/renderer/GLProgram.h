#pragma once
// A linked GL program made from a vertex and a fragment shader text.
//
// Every text gets the built-in uniform header (TERN_SHADER_UNIFORMS) and an optional block of defines in
// front of it. Before linking, the seven predefined attributes are bound to fixed locations (a_position 0,
// a_color 1, a_texCoord 2, a_texCoord1..3 3..5, a_normal 6), which is what the renderer's vertex layouts
// rely on. After linking the program knows its active attributes and its custom uniforms (those whose
// names do not begin with "TN_"), and uploads the built-in ones itself (setUniformsForBuiltins).
//
// Every uniform upload goes through a per-location cache of the bytes last sent: a setter whose value
// equals the cached one makes no GL call. Callers make the program current (use) before setting uniforms.
// Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/renderer/TNGL.h"

namespace tern {

class Mat4;

struct VertexAttrib {
    GLuint index = 0;  // the attribute's location
    GLint size = 0;    // element count as GL reports it
    GLenum type = 0;
    std::string name;
};

struct Uniform {
    GLint location = -1;
    GLint size = 0;  // element count as GL reports it
    GLenum type = 0;
    std::string name;
};

// Put in front of every shader text: declares the built-in uniforms. No version line, no precision.
extern const char* const TERN_SHADER_UNIFORMS;
// The default defines argument.
extern const std::string EMPTY_DEFINE;

class GLProgram : public Ref {
public:
    // Indices of the built-in uniforms in the location table.
    enum {
        UNIFORM_AMBIENT_COLOR,
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_NORMAL_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    // Fixed attribute locations (the last four are chosen by the linker).
    enum {
        VERTEX_ATTRIB_POSITION,
        VERTEX_ATTRIB_COLOR,
        VERTEX_ATTRIB_TEX_COORD,
        VERTEX_ATTRIB_TEX_COORD1,
        VERTEX_ATTRIB_TEX_COORD2,
        VERTEX_ATTRIB_TEX_COORD3,
        VERTEX_ATTRIB_NORMAL,
        VERTEX_ATTRIB_BLEND_WEIGHT,
        VERTEX_ATTRIB_BLEND_INDEX,
        VERTEX_ATTRIB_TANGENT,
        VERTEX_ATTRIB_BINORMAL,
        VERTEX_ATTRIB_MAX,
        VERTEX_ATTRIB_TEX_COORDS = VERTEX_ATTRIB_TEX_COORD,
    };

    // Keys of the 30 built-in programs in GLProgramCache.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* const SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* const SHADER_NAME_POSITION_COLOR;
    static const char* const SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE;
    static const char* const SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* const SHADER_NAME_POSITION_TEXTURE;
    static const char* const SHADER_NAME_POSITION_TEXTURE_U_COLOR;
    static const char* const SHADER_NAME_POSITION_TEXTURE_A8_COLOR;
    static const char* const SHADER_NAME_POSITION_U_COLOR;
    static const char* const SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
    static const char* const SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
    static const char* const SHADER_NAME_POSITION_GRAYSCALE;
    static const char* const SHADER_NAME_LABEL_NORMAL;
    static const char* const SHADER_NAME_LABEL_OUTLINE;
    static const char* const SHADER_3D_POSITION;
    static const char* const SHADER_3D_POSITION_TEXTURE;
    static const char* const SHADER_3D_SKINPOSITION_TEXTURE;
    static const char* const SHADER_3D_POSITION_NORMAL;
    static const char* const SHADER_3D_POSITION_NORMAL_TEXTURE;
    static const char* const SHADER_3D_SKINPOSITION_NORMAL_TEXTURE;
    static const char* const SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE;
    static const char* const SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE;
    static const char* const SHADER_3D_PARTICLE_TEXTURE;
    static const char* const SHADER_3D_PARTICLE_COLOR;
    static const char* const SHADER_3D_SKYBOX;
    static const char* const SHADER_3D_TERRAIN;
    static const char* const SHADER_CAMERA_CLEAR;

    // Built-in uniform names ("TN_PMatrix" ...), in table order.
    static const char* const UNIFORM_NAME_AMBIENT_COLOR;
    static const char* const UNIFORM_NAME_P_MATRIX;
    static const char* const UNIFORM_NAME_MV_MATRIX;
    static const char* const UNIFORM_NAME_MVP_MATRIX;
    static const char* const UNIFORM_NAME_NORMAL_MATRIX;
    static const char* const UNIFORM_NAME_TIME;
    static const char* const UNIFORM_NAME_SIN_TIME;
    static const char* const UNIFORM_NAME_COS_TIME;
    static const char* const UNIFORM_NAME_RANDOM01;
    static const char* const UNIFORM_NAME_SAMPLER0;
    static const char* const UNIFORM_NAME_SAMPLER1;
    static const char* const UNIFORM_NAME_SAMPLER2;
    static const char* const UNIFORM_NAME_SAMPLER3;
    // Declared by the alpha-test fragment shader itself; looked up by name.
    static const char* const UNIFORM_NAME_ALPHA_TEST_VALUE;

    static const char* const ATTRIBUTE_NAME_POSITION;
    static const char* const ATTRIBUTE_NAME_COLOR;
    static const char* const ATTRIBUTE_NAME_TEX_COORD;
    static const char* const ATTRIBUTE_NAME_TEX_COORD1;
    static const char* const ATTRIBUTE_NAME_TEX_COORD2;
    static const char* const ATTRIBUTE_NAME_TEX_COORD3;
    static const char* const ATTRIBUTE_NAME_NORMAL;
    static const char* const ATTRIBUTE_NAME_BLEND_WEIGHT;
    static const char* const ATTRIBUTE_NAME_BLEND_INDEX;
    static const char* const ATTRIBUTE_NAME_TANGENT;
    static const char* const ATTRIBUTE_NAME_BINORMAL;

    // Which built-in values the linked program uses.
    struct UniformFlags {
        unsigned int hasTime : 1;
        unsigned int hasNormalMatrix : 1;
        unsigned int hasMVPMatrix : 1;
        unsigned int hasMVMatrix : 1;
        unsigned int hasPMatrix : 1;
        unsigned int hasRandom : 1;
        UniformFlags() : hasTime(0), hasNormalMatrix(0), hasMVPMatrix(0), hasMVMatrix(0), hasPMatrix(0), hasRandom(0) {}
    };

    // Autoreleased, compiled, linked program with its built-ins looked up; null (with log lines) when a
    // text does not compile or the program does not link. Either text may be null (that stage is left out).
    static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                                           const std::string& compileTimeDefines = EMPTY_DEFINE);
    // The same from shader files, read through GLEnvironment::getShaderFileText. A missing file gives an
    // empty text, which is compiled like any other.
    static GLProgram* createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                          const std::string& compileTimeDefines = EMPTY_DEFINE);

    GLProgram();
    ~GLProgram() override;

    // Step-by-step building: init, optional bindAttribLocation, link, updateUniforms.
    // Creates the program object and compiles and attaches the present texts; false when one fails.
    [[nodiscard]] bool initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                                          const std::string& compileTimeDefines = EMPTY_DEFINE);
    [[nodiscard]] bool initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                         const std::string& compileTimeDefines = EMPTY_DEFINE);
    // Binds the predefined attributes, links, reads back attributes and uniforms and deletes the shader
    // objects. False (and the program log) when GL reports the link failed; the tables then stay empty.
    [[nodiscard]] bool link();
    // Looks up the built-in uniform locations, makes the program current and sets the samplers TN_Texture0..3
    // to units 0..3.
    void updateUniforms();

    void use();
    GLuint getProgram() const { return _program; }

    // The custom uniform (not "TN_...") of that name, array uniforms under their bare name; null when absent.
    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);
    // The whole tables, for program states that mirror them. Records keep their addresses across relinks.
    std::unordered_map<std::string, Uniform>& getUniforms() { return _customUniforms; }
    std::unordered_map<std::string, VertexAttrib>& getVertexAttribs() { return _activeAttributes; }

    GLint getAttribLocation(const std::string& attributeName) const;
    GLint getUniformLocation(const std::string& attributeName) const;
    GLint getUniformLocationForName(const char* name) const;
    GLint getBuiltInUniformLocation(int index) const { return _builtInUniformLocations[index]; }
    const UniformFlags& getUsedBuiltIns() const { return _usedBuiltIns; }
    // Takes effect at the next link.
    void bindAttribLocation(const std::string& attributeName, GLuint index) const;

    std::string getVertexShaderLog() const;
    std::string getFragmentShaderLog() const;
    std::string getProgramLog() const;
    virtual std::string getDescription() const;

    // Answers whether a value must be sent to GL: false for a negative location and for bytes equal to
    // those last sent there; otherwise records them and answers true.
    bool updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes);

    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith2i(GLint location, GLint i1, GLint i2);
    void setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3);
    void setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4);
    void setUniformLocationWith2iv(GLint location, GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith3iv(GLint location, GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith4iv(GLint location, GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix2fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);

    // Uploads the built-ins the program uses from GLEnvironment: P, the model-view matrix given (or the
    // environment's), P x MV, the normal matrix, the time vectors and a random vector.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    // Forgets every GL object without deleting it (after a context loss) and empties the value cache. The
    // attribute and uniform tables stay until the next init, link and updateUniforms.
    void reset();

    // Building blocks of init and link, public for callers that build programs step by step.
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source);
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source, const std::string& convertedDefines);
    void bindPredefinedVertexAttribs();
    void parseVertexAttribs();
    void parseUniforms();
    void clearShader();

private:
    GLuint _program = 0;
    GLuint _vertexShader = 0;
    GLuint _fragmentShader = 0;
    GLint _builtInUniformLocations[UNIFORM_MAX] = {};
    std::unordered_map<std::string, Uniform> _customUniforms;
    std::unordered_map<std::string, VertexAttrib> _activeAttributes;
    // Bytes last sent per location; the vector's size is the recorded byte count.
    std::unordered_map<GLint, std::vector<unsigned char>> _uniformValueCache;
    UniformFlags _usedBuiltIns;
};

}  // namespace tern

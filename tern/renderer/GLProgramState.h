#pragma once
// The values one use of a GLProgram sends to it besides the built-ins: a value per custom uniform, a
// value per vertex attribute, the texture unit of each texture uniform, a weak binding to the node that
// draws with it, and named auto-bindings of uniforms. Applying a state makes the program current, uploads
// the built-ins for a model-view matrix, enables and points the attribute arrays that hold a value and
// sends every uniform value (the program's value cache drops unchanged ones).
//
// Nodes share one state per program through GLProgramStateCache, which is what lets the renderer batch
// their draws. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "tern/base/Macros.h"
#include "tern/base/Ref.h"
#include "tern/renderer/GLProgram.h"

namespace tern {

class Mat4;
class Node;
class Texture2D;
class Vec2;
class Vec3;
class Vec4;

// The value of one custom uniform: a value, a pointer to caller-owned floats, or a callback.
class UniformValue {
public:
    using Callback = std::function<void(GLProgram*, Uniform*)>;

    UniformValue();
    UniformValue(Uniform* uniform, GLProgram* glprogram);
    UniformValue(const UniformValue& o);
    UniformValue& operator=(const UniformValue& o);
    ~UniformValue();

    // The typed setters assert the uniform's GL type; texture and callback check none.
    void setInt(int value);
    void setFloat(float value);
    // Pointer forms keep the caller's array, which must stay alive while the state is applied.
    void setFloatv(int32_t size, const float* pointer);
    void setVec2(const Vec2& value);
    void setVec2v(int32_t size, const Vec2* pointer);
    void setVec3(const Vec3& value);
    void setVec3v(int32_t size, const Vec3* pointer);
    void setVec4(const Vec4& value);
    void setVec4v(int32_t size, const Vec4* pointer);
    void setMat4(const Mat4& value);
    void setCallback(const Callback& callback);
    void setTexture(GLuint textureId, GLuint textureUnit);

    // Sends the value through the program's cached setters (textures also bind through the state cache).
    void apply();

    Uniform* getUniform() const { return _uniform; }
    GLProgram* getGLProgram() const { return _glprogram; }

    enum class Type { VALUE, POINTER, CALLBACK_FN };
    Type getType() const { return _type; }

private:
    friend class GLProgramState;
    void releaseCallback();

    Uniform* _uniform = nullptr;      // the program's record; not owned
    GLProgram* _glprogram = nullptr;  // not owned
    Type _type = Type::VALUE;

    // Room for the largest value, a 4x4 matrix.
    union U {
        GLint intValue;
        GLfloat floatValue;
        GLfloat v2Value[2];
        GLfloat v3Value[3];
        GLfloat v4Value[4];
        GLfloat matrixValue[16];
        struct {
            GLuint textureId;
            GLuint textureUnit;
        } tex;
        struct {
            const GLfloat* pointer;
            GLsizei size;
        } floatv;
        Callback* callback;  // owned
    } _value;
};

// The value of one vertex attribute: a pointer description for glVertexAttribPointer, or a callback.
class VertexAttribValue {
public:
    using Callback = std::function<void(VertexAttrib*)>;

    VertexAttribValue();
    explicit VertexAttribValue(VertexAttrib* vertexAttrib);
    VertexAttribValue(const VertexAttribValue& o);
    VertexAttribValue& operator=(const VertexAttribValue& o);
    ~VertexAttribValue();

    // Enables the value; ends any callback use.
    void setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride, GLvoid* pointer);
    // Enables the value with a callback that sets the attribute up itself.
    void setCallback(const Callback& callback);
    // Points the attribute array (neither enables it nor binds a buffer); nothing when not enabled.
    void apply();

    VertexAttrib* getVertexAttrib() const { return _vertexAttrib; }
    bool isEnabled() const { return _enabled; }

private:
    friend class GLProgramState;
    void releaseCallback();

    VertexAttrib* _vertexAttrib = nullptr;  // the program's record; not owned
    bool _useCallback = false;
    bool _enabled = false;

    union U {
        Callback* callback;  // owned
        struct {
            GLint size;
            GLenum type;
            GLboolean normalized;
            GLsizei stride;
            GLvoid* pointer;
        } pointer;
    } _value;
};

class GLProgramState : public Ref {
public:
    // Resolves auto-binding names ("MODEL_VIEW", ...) into uniform values. Constructing one registers it,
    // destroying it unregisters it; resolvers are asked in registration order until one accepts.
    class AutoBindingResolver {
    public:
        virtual ~AutoBindingResolver();
        // True when this resolver handled the binding.
        virtual bool resolveBinding(GLProgramState* glProgramState, Node* node, const std::string& uniformName,
                                    const std::string& autoBinding) = 0;

    protected:
        AutoBindingResolver();
    };

    // A new state on the program (not shared), autoreleased. The program must not be null.
    static GLProgramState* create(GLProgram* glprogram);
    // The shared state of the program, created on first request; not retained for the caller.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* glprogram);
    // The shared state of the program filed under the key; null (and a warning) for an unknown key.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& glProgramName);
    // A new state on the program built from the files (filed in the program cache under
    // "vertex+fragment+defines"); null (and a warning) when they do not build a program.
    static GLProgramState* getOrCreateWithShaders(const std::string& vertexShader, const std::string& fragShader,
                                                  const std::string& compileTimeDefines);

    // A copy with the same program and values and no node binding, autoreleased.
    GLProgramState* clone() const;

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    // Enables exactly the attribute arrays holding a value (when asked to) and points them.
    void applyAttributes(bool applyAttribFlags = true);
    void applyUniforms();

    void setGLProgram(GLProgram* glprogram);
    GLProgram* getGLProgram() const { return _glprogram; }

    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }
    ssize_t getVertexAttribCount() const { return ssize_t(_attributes.size()); }
    void setVertexAttribCallback(const std::string& name, const VertexAttribValue::Callback& callback);
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                GLvoid* pointer);

    // Uniform setters, by name or by location; an unknown uniform logs a warning and changes nothing.
    ssize_t getUniformCount() const { return ssize_t(_uniforms.size()); }
    void setUniformInt(const std::string& uniformName, int value);
    void setUniformFloat(const std::string& uniformName, float value);
    void setUniformFloatv(const std::string& uniformName, ssize_t size, const float* pointer);
    void setUniformVec2(const std::string& uniformName, const Vec2& value);
    void setUniformVec2v(const std::string& uniformName, ssize_t size, const Vec2* pointer);
    void setUniformVec3(const std::string& uniformName, const Vec3& value);
    void setUniformVec3v(const std::string& uniformName, ssize_t size, const Vec3* pointer);
    void setUniformVec4(const std::string& uniformName, const Vec4& value);
    void setUniformVec4v(const std::string& uniformName, ssize_t size, const Vec4* pointer);
    void setUniformMat4(const std::string& uniformName, const Mat4& value);
    void setUniformCallback(const std::string& uniformName, const UniformValue::Callback& callback);
    // Gives the uniform a texture unit of its own (4, 5, ... on a fresh state) and kept for the state's life.
    void setUniformTexture(const std::string& uniformName, GLuint textureId);

    void setUniformInt(GLint uniformLocation, int value);
    void setUniformFloat(GLint uniformLocation, float value);
    void setUniformFloatv(GLint uniformLocation, ssize_t size, const float* pointer);
    void setUniformVec2(GLint uniformLocation, const Vec2& value);
    void setUniformVec2v(GLint uniformLocation, ssize_t size, const Vec2* pointer);
    void setUniformVec3(GLint uniformLocation, const Vec3& value);
    void setUniformVec3v(GLint uniformLocation, ssize_t size, const Vec3* pointer);
    void setUniformVec4(GLint uniformLocation, const Vec4& value);
    void setUniformVec4v(GLint uniformLocation, ssize_t size, const Vec4* pointer);
    void setUniformMat4(GLint uniformLocation, const Mat4& value);
    void setUniformCallback(GLint uniformLocation, const UniformValue::Callback& callback);
    void setUniformTexture(GLint uniformLocation, GLuint textureId);

    // Texture2D forms: Texture2D is defined by the texture code, so these are instantiated where it is
    // complete. A null texture is a programming error.
    template <class T>
    void setUniformTexture(const std::string& uniformName, T* texture) {
        TN_ASSERT(texture != nullptr, "Invalid texture");
        setUniformTexture(uniformName, GLuint(texture->getName()));
    }
    template <class T>
    void setUniformTexture(GLint uniformLocation, T* texture) {
        TN_ASSERT(texture != nullptr, "Invalid texture");
        setUniformTexture(uniformLocation, GLuint(texture->getName()));
    }

    // Null when the program has no such uniform or attribute.
    UniformValue* getUniformValue(GLint uniformLocation);
    UniformValue* getUniformValue(const std::string& uniformName);
    VertexAttribValue* getVertexAttribValue(const std::string& attributeName);

    // The node that last took this state; not retained, only handed to the resolvers. Applies every
    // auto-binding.
    void setNodeBinding(Node* node);
    Node* getNodeBinding() const { return _nodeBinding; }
    // Stores the binding; applies it at once when a node is bound.
    void setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding);
    // The texture unit given to a texture uniform, or -1.
    int getTextureUnit(const std::string& uniformName) const;

    GLProgramState();
    ~GLProgramState() override;
    bool init(GLProgram* program);

protected:
    void resetGLProgram();
    void updateUniformsAndAttributes();
    void applyAutoBinding(const std::string& uniformName, const std::string& autoBinding);
    UniformValue* findUniform(const std::string& uniformName);
    UniformValue* findUniform(GLint uniformLocation);
    void setTextureOn(UniformValue* value, const std::string& uniformName, GLuint textureId);

    bool _uniformAttributeValueDirty = true;
    std::unordered_map<std::string, GLint> _uniformsByName;
    std::unordered_map<GLint, UniformValue> _uniforms;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    std::unordered_map<std::string, int> _boundTextureUnits;
    int _textureUnitIndex = 4;  // units 0..3 belong to TN_Texture0..3
    uint32_t _vertexAttribsFlags = 0;
    GLProgram* _glprogram = nullptr;  // retained
    Node* _nodeBinding = nullptr;     // not retained
    std::unordered_map<std::string, std::string> _autoBindings;

    static std::vector<AutoBindingResolver*> _customAutoBindingResolvers;
};

}  // namespace tern

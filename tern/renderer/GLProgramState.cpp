/*
 * Stores the uniform and vertex attribute values for one use of a GL program and replays them into
 * GL when the state is applied. init() builds a value for each uniform location and attribute
 * name, pointing at the program's own records, so the state retains the program for as long as it
 * uses them. Setters look a value up, refreshing those pointers first if needed, and overwrite its
 * tagged union; sending waits for apply(). There the program is made current before attributes and
 * uniforms go out, and a value chooses its call from its tag and GL type. Auto-bound uniforms are
 * filled by resolvers from one list shared by all states.
 */
#include "tern/renderer/GLProgramState.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tern/base/Log.h"
#include "tern/math/Mat4.h"
#include "tern/math/Vec2.h"
#include "tern/math/Vec3.h"
#include "tern/math/Vec4.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLProgramStateCache.h"
#include "tern/renderer/GLStateCache.h"

namespace tern {

// The array setters cast Vec pointers to float pointers, and the single-value setters copy raw
// bytes out of the vector. Padding would shift the data: with a 16-byte Vec3, the second element
// of an array would be read starting at the first one's padding.
static_assert(sizeof(Vec2) == 2 * sizeof(float), "uniform arrays read Vec2 as consecutive floats");
static_assert(sizeof(Vec3) == 3 * sizeof(float), "uniform arrays read Vec3 as consecutive floats");
static_assert(sizeof(Vec4) == 4 * sizeof(float), "uniform arrays read Vec4 as consecutive floats");

// UniformValue

UniformValue::UniformValue() { std::memset(&_value, 0, sizeof(_value)); }

// Zeroing matters because applyUniforms() sends entries that were never set too: an untouched
// float goes out as 0, and an untouched GL_FLOAT_MAT4 as sixteen zeros, not as an identity matrix.
UniformValue::UniformValue(Uniform* uniform, GLProgram* glprogram) : _uniform(uniform), _glprogram(glprogram) {
    std::memset(&_value, 0, sizeof(_value));
}

UniformValue::UniformValue(const UniformValue& o) {
    // The member defaults have already set the tag to VALUE, so the releaseCallback() inside the
    // assignment finds nothing to delete in this new object.
    std::memset(&_value, 0, sizeof(_value));
    *this = o;
}

UniformValue& UniformValue::operator=(const UniformValue& o) {
    // Without this check, self-assignment would delete the callback and then try to copy it.
    if (this == &o) return *this;
    // Must run while the old tag still describes the union; once _type and _value are overwritten,
    // the old callback could no longer be found and would leak.
    releaseCallback();
    _uniform = o._uniform;
    _glprogram = o._glprogram;
    _type = o._type;
    // Copies the union bitwise. For POINTER both values now refer to the same caller-owned array;
    // for CALLBACK_FN both briefly hold the same heap object until the next step replaces it with
    // a copy, without which both destructors would delete it.
    _value = o._value;
    // Each value owns its own copy of a callback.
    if (_type == Type::CALLBACK_FN) _value.callback = new Callback(*o._value.callback);
    return *this;
}

UniformValue::~UniformValue() { releaseCallback(); }

// Frees the callback, if there is one, and puts the tag back to VALUE so that a second call does
// nothing. Every setter calls it before writing, because the union's members share storage and a
// write would destroy the owned pointer.
void UniformValue::releaseCallback() {
    if (_type != Type::CALLBACK_FN) return;
    delete _value.callback;
    _value.callback = nullptr;
    _type = Type::VALUE;
}

// Sampler uniforms have their own GL types and fail this assertion; they take their unit through
// setTexture().
void UniformValue::setInt(int value) {
    TN_ASSERT(_uniform->type == GL_INT, "Wrong type: expecting GL_INT");
    releaseCallback();
    _value.intValue = value;
    _type = Type::VALUE;
}

void UniformValue::setFloat(float value) {
    TN_ASSERT(_uniform->type == GL_FLOAT, "Wrong type: expecting GL_FLOAT");
    releaseCallback();
    _value.floatValue = value;
    _type = Type::VALUE;
}

// Stores the address, not the floats, so changes the caller makes to the array later are picked up
// by the next apply().
void UniformValue::setFloatv(int32_t size, const float* pointer) {
    TN_ASSERT(_uniform->type == GL_FLOAT, "Wrong type: expecting GL_FLOAT");
    releaseCallback();
    _value.floatv.pointer = pointer;
    _value.floatv.size = size;
    _type = Type::POINTER;
}

void UniformValue::setVec2(const Vec2& value) {
    TN_ASSERT(_uniform->type == GL_FLOAT_VEC2, "Wrong type: expecting GL_FLOAT_VEC2");
    releaseCallback();
    std::memcpy(_value.v2Value, &value, sizeof(_value.v2Value));
    _type = Type::VALUE;
}

// The size counts vectors, not floats: it reaches the program's setter unchanged as the count, so
// three Vec2 are passed as 3 although they span six floats.
void UniformValue::setVec2v(int32_t size, const Vec2* pointer) {
    TN_ASSERT(_uniform->type == GL_FLOAT_VEC2, "Wrong type: expecting GL_FLOAT_VEC2");
    releaseCallback();
    _value.floatv.pointer = reinterpret_cast<const float*>(pointer);
    _value.floatv.size = size;
    _type = Type::POINTER;
}

void UniformValue::setVec3(const Vec3& value) {
    TN_ASSERT(_uniform->type == GL_FLOAT_VEC3, "Wrong type: expecting GL_FLOAT_VEC3");
    releaseCallback();
    std::memcpy(_value.v3Value, &value, sizeof(_value.v3Value));
    _type = Type::VALUE;
}

void UniformValue::setVec3v(int32_t size, const Vec3* pointer) {
    TN_ASSERT(_uniform->type == GL_FLOAT_VEC3, "Wrong type: expecting GL_FLOAT_VEC3");
    releaseCallback();
    _value.floatv.pointer = reinterpret_cast<const float*>(pointer);
    _value.floatv.size = size;
    _type = Type::POINTER;
}

void UniformValue::setVec4(const Vec4& value) {
    TN_ASSERT(_uniform->type == GL_FLOAT_VEC4, "Wrong type: expecting GL_FLOAT_VEC4");
    releaseCallback();
    std::memcpy(_value.v4Value, &value, sizeof(_value.v4Value));
    _type = Type::VALUE;
}

void UniformValue::setVec4v(int32_t size, const Vec4* pointer) {
    TN_ASSERT(_uniform->type == GL_FLOAT_VEC4, "Wrong type: expecting GL_FLOAT_VEC4");
    releaseCallback();
    _value.floatv.pointer = reinterpret_cast<const float*>(pointer);
    _value.floatv.size = size;
    _type = Type::POINTER;
}

// Copies all sixteen floats, so unlike the array forms the caller's matrix may go away after the
// call.
void UniformValue::setMat4(const Mat4& value) {
    TN_ASSERT(_uniform->type == GL_FLOAT_MAT4, "_uniform's type should be equal GL_FLOAT_MAT4.");
    releaseCallback();
    std::memcpy(_value.matrixValue, value.m, sizeof(_value.matrixValue));
    _type = Type::VALUE;
}

// The callback replaces any stored value, and apply() then calls it instead of uploading. It lives
// on the heap because the union holds just a pointer to it.
void UniformValue::setCallback(const Callback& callback) {
    releaseCallback();
    _value.callback = new Callback(callback);
    _type = Type::CALLBACK_FN;
}

// Records the pair without binding anything. apply() reads it back for GL_SAMPLER_2D and
// GL_SAMPLER_CUBE uniforms; the uniform's type, not this call, decides which texture target is
// used.
void UniformValue::setTexture(GLuint textureId, GLuint textureUnit) {
    releaseCallback();
    _value.tex.textureId = textureId;
    _value.tex.textureUnit = textureUnit;
    _type = Type::VALUE;
}

// Dispatches on the tag first and the uniform's GL type second. The program must already be
// current, which applyGLProgram() sees to, since plain glUniform calls act on the program in use.
void UniformValue::apply() {
    GLint location = _uniform->location;
    switch (_type) {
    // The callback does its own uploading and receives the program and the uniform record, from
    // which it can read the location.
    case Type::CALLBACK_FN:
        (*_value.callback)(_glprogram, _uniform);
        return;
    case Type::POINTER: {
        const GLfloat* pointer = _value.floatv.pointer;
        auto count = static_cast<unsigned int>(_value.floatv.size);
        switch (_uniform->type) {
        case GL_FLOAT:
            _glprogram->setUniformLocationWith1fv(location, pointer, count);
            break;
        case GL_FLOAT_VEC2:
            _glprogram->setUniformLocationWith2fv(location, pointer, count);
            break;
        case GL_FLOAT_VEC3:
            _glprogram->setUniformLocationWith3fv(location, pointer, count);
            break;
        case GL_FLOAT_VEC4:
            _glprogram->setUniformLocationWith4fv(location, pointer, count);
            break;
        // Arrays are supported for float and the three float vectors; the setters that store a
        // pointer assert one of these types.
        default:
            TN_ASSERT(false, "Unsupported type");
        }
        return;
    }
    case Type::VALUE:
        break;
    }
    // The float arrays in the union start at the same address, so this one pointer reads what
    // setVec2(), setVec3() or setVec4() stored; each case touches just the components its type
    // has.
    const GLfloat* v = _value.v4Value;
    switch (_uniform->type) {
    case GL_INT:
        _glprogram->setUniformLocationWith1i(location, _value.intValue);
        break;
    case GL_FLOAT:
        _glprogram->setUniformLocationWith1f(location, _value.floatValue);
        break;
    case GL_FLOAT_VEC2:
        _glprogram->setUniformLocationWith2f(location, v[0], v[1]);
        break;
    case GL_FLOAT_VEC3:
        _glprogram->setUniformLocationWith3f(location, v[0], v[1], v[2]);
        break;
    case GL_FLOAT_VEC4:
        _glprogram->setUniformLocationWith4f(location, v[0], v[1], v[2], v[3]);
        break;
    case GL_FLOAT_MAT4:
        _glprogram->setUniformLocationWithMatrix4fv(location, _value.matrixValue, 1);
        break;
    // A sampler needs two steps: the uniform receives the unit number, not the texture name, and
    // the texture is bound to that unit. With texture 17 on unit 4, the uniform is set to 4 and 17
    // is bound at unit 4.
    case GL_SAMPLER_2D:
        _glprogram->setUniformLocationWith1i(location, GLint(_value.tex.textureUnit));
        GL::bindTexture2DN(_value.tex.textureUnit, _value.tex.textureId);
        break;
    case GL_SAMPLER_CUBE:
        _glprogram->setUniformLocationWith1i(location, GLint(_value.tex.textureUnit));
        GL::bindTextureN(_value.tex.textureUnit, _value.tex.textureId, GL_TEXTURE_CUBE_MAP);
        break;
    default:
        TN_ASSERT(false, "Invalid UniformValue");
    }
}

// VertexAttribValue

VertexAttribValue::VertexAttribValue() { std::memset(&_value, 0, sizeof(_value)); }

// The value starts disabled, so apply() skips the attribute until a pointer or callback is set.
VertexAttribValue::VertexAttribValue(VertexAttrib* vertexAttrib) : _vertexAttrib(vertexAttrib) {
    std::memset(&_value, 0, sizeof(_value));
}

VertexAttribValue::VertexAttribValue(const VertexAttribValue& o) {
    std::memset(&_value, 0, sizeof(_value));
    *this = o;
}

VertexAttribValue& VertexAttribValue::operator=(const VertexAttribValue& o) {
    if (this == &o) return *this;
    // Has to precede the copy of _useCallback, which tells whether the union currently holds an
    // owned callback.
    releaseCallback();
    _vertexAttrib = o._vertexAttrib;
    _useCallback = o._useCallback;
    _enabled = o._enabled;
    _value = o._value;
    // Replaces the pointer copied bitwise above with an own copy, so that each value deletes a
    // different object.
    if (_useCallback) _value.callback = new Callback(*o._value.callback);
    return *this;
}

VertexAttribValue::~VertexAttribValue() { releaseCallback(); }

// Leaves _enabled alone: the setters that call this turn it on themselves, and assignment copies
// it from the source.
void VertexAttribValue::releaseCallback() {
    if (!_useCallback) return;
    delete _value.callback;
    _value.callback = nullptr;
    _useCallback = false;
}

// Keeps the description for later; the pointer is neither read nor copied here. With a buffer
// bound to GL_ARRAY_BUFFER at apply time, GL takes it as a byte offset into that buffer.
void VertexAttribValue::setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride, GLvoid* pointer) {
    releaseCallback();
    _value.pointer.size = size;
    _value.pointer.type = type;
    _value.pointer.normalized = normalized;
    _value.pointer.stride = stride;
    _value.pointer.pointer = pointer;
    _enabled = true;
}

void VertexAttribValue::setCallback(const Callback& callback) {
    releaseCallback();
    _value.callback = new Callback(callback);
    _useCallback = true;
    _enabled = true;
}

// glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER at the moment of the call, so
// the caller must bind the right vertex buffer before applying attributes.
void VertexAttribValue::apply() {
    if (!_enabled) return;
    if (_useCallback) {
        (*_value.callback)(_vertexAttrib);
        return;
    }
    glVertexAttribPointer(_vertexAttrib->index, _value.pointer.size, _value.pointer.type, _value.pointer.normalized,
                          _value.pointer.stride, _value.pointer.pointer);
}

// GLProgramState

std::vector<GLProgramState::AutoBindingResolver*> GLProgramState::_customAutoBindingResolvers;

// The list holds bare pointers and owns nothing; a resolver takes part from its construction to
// its destruction, for every state.
GLProgramState::AutoBindingResolver::AutoBindingResolver() { _customAutoBindingResolvers.push_back(this); }

GLProgramState::AutoBindingResolver::~AutoBindingResolver() {
    auto& resolvers = _customAutoBindingResolvers;
    auto it = std::find(resolvers.begin(), resolvers.end(), this);
    // Erasing from the vector keeps the remaining resolvers in registration order, which decides
    // who is asked first.
    if (it != resolvers.end()) resolvers.erase(it);
}

// The new object's own reference is handed to the autorelease pool, so a caller that keeps the
// state must retain it.
GLProgramState* GLProgramState::create(GLProgram* glprogram) {
    auto* state = new GLProgramState();
    if (state && state->init(glprogram)) {
        state->autorelease();
        return state;
    }
    delete state;
    return nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* glprogram) {
    return GLProgramStateCache::getInstance()->getGLProgramState(glprogram);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& glProgramName) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(glProgramName);
    if (!program) {
        log("tern: warning: GLProgram '%s' not found", glProgramName.c_str());
        return nullptr;
    }
    return getOrCreateWithGLProgram(program);
}

// Just the program is looked up in a cache; each call makes a separate state, so values set on one
// result don't show up on another.
GLProgramState* GLProgramState::getOrCreateWithShaders(const std::string& vertexShader, const std::string& fragShader,
                                                       const std::string& compileTimeDefines) {
    GLProgramCache* cache = GLProgramCache::getInstance();
    // Defines are part of the key because the same files built with other defines give another
    // program: "a.vert", "b.frag" and "X" make "a.vert+b.frag+X".
    const std::string key = vertexShader + "+" + fragShader + "+" + compileTimeDefines;
    GLProgram* program = cache->getGLProgram(key);
    if (!program) {
        program = GLProgram::createWithFilenames(vertexShader, fragShader, compileTimeDefines);
        if (!program) {
            log("tern: warning: GLProgram '%s' could not be built", key.c_str());
            return nullptr;
        }
        cache->addGLProgram(program, key);
    }
    return create(program);
}

GLProgramState::GLProgramState() = default;

GLProgramState::~GLProgramState() { TN_SAFE_RELEASE(_glprogram); }

// Copying the maps copies each value, so callbacks are duplicated while pointer-form uniforms go
// on sharing the caller's arrays. The copied record pointers stay valid because the clone retains
// the same program. Auto-bindings come along too, but wait for the clone's own setNodeBinding().
GLProgramState* GLProgramState::clone() const {
    auto* copy = new GLProgramState();
    if (!copy) return nullptr;
    copy->_glprogram = _glprogram;
    TN_SAFE_RETAIN(copy->_glprogram);
    copy->_uniformsByName = _uniformsByName;
    copy->_uniforms = _uniforms;
    copy->_attributes = _attributes;
    copy->_boundTextureUnits = _boundTextureUnits;
    copy->_textureUnitIndex = _textureUnitIndex;
    copy->_vertexAttribsFlags = _vertexAttribsFlags;
    copy->_uniformAttributeValueDirty = _uniformAttributeValueDirty;
    copy->_autoBindings = _autoBindings;
    copy->autorelease();
    return copy;
}

bool GLProgramState::init(GLProgram* glprogram) {
    TN_ASSERT(glprogram, "invalid shader");
    // Retaining before releasing keeps the program alive if it is the one already held and this
    // state has the last reference.
    glprogram->retain();
    TN_SAFE_RELEASE(_glprogram);
    _glprogram = glprogram;

    // The values store the addresses of the program's records, not copies. Assigning a new value
    // also drops whatever was set under that name or location before.
    for (auto& [name, attrib] : glprogram->getVertexAttribs()) _attributes[name] = VertexAttribValue(&attrib);
    for (auto& [name, uniform] : glprogram->getUniforms()) {
        _uniforms[uniform.location] = UniformValue(&uniform, glprogram);
        _uniformsByName[name] = uniform.location;
    }
    return true;
}

void GLProgramState::resetGLProgram() {
    TN_SAFE_RELEASE_NULL(_glprogram);
    _uniforms.clear();
    _attributes.clear();
    // Units 1..3 are free again after a program change.
    _textureUnitIndex = 1;
    // The auto-binding names are kept, so the next setNodeBinding() resolves them against the new
    // program's uniforms.
    _nodeBinding = nullptr;
}

void GLProgramState::setGLProgram(GLProgram* glprogram) {
    TN_ASSERT(glprogram, "invalid GLProgram");
    // Setting the current program again keeps all values. Another program discards the uniform and
    // attribute values, and pointers obtained earlier from getUniformValue() or
    // getVertexAttribValue() become invalid.
    if (_glprogram == glprogram) return;
    resetGLProgram();
    init(glprogram);
}

// Looks the records up again by name and rebuilds the attribute mask, doing the work just while
// the dirty flag is set. Getters and apply steps call it first, so they can rely on both.
void GLProgramState::updateUniformsAndAttributes() {
    TN_ASSERT(_glprogram, "invalid glprogram");
    if (!_uniformAttributeValueDirty) return;

    for (auto& [name, location] : _uniformsByName) {
        auto it = _uniforms.find(location);
        if (it == _uniforms.end()) continue;
        // When the program doesn't know the name, the value keeps the record it had.
        if (Uniform* uniform = _glprogram->getUniform(name)) it->second._uniform = uniform;
    }
    _vertexAttribsFlags = 0;
    for (auto& [name, value] : _attributes) {
        value._vertexAttrib = _glprogram->getVertexAttrib(name);
        // One bit per attribute index: enabled attributes at 0 and 2 give 1 | 4 = 5. The index
        // must be below 32 to fit the mask.
        if (value._enabled && value._vertexAttrib) _vertexAttribsFlags |= 1u << value._vertexAttrib->index;
    }
    _uniformAttributeValueDirty = false;
}

// The program goes first because the uniform uploads need it to be current. Callers that run the
// steps separately must keep applyGLProgram() ahead of applyUniforms().
void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyAttributes();
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    TN_ASSERT(_glprogram, "invalid glprogram");
    updateUniformsAndAttributes();
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes(bool applyAttribFlags) {
    updateUniformsAndAttributes();
    // With no enabled attribute this returns before touching GL, so the arrays enabled earlier
    // stay as they are.
    if (!_vertexAttribsFlags) return;
    // A caller passing false takes over enabling the arrays; the pointers are still set below.
    if (applyAttribFlags) GL::enableVertexAttribs(_vertexAttribsFlags);
    for (auto& [name, value] : _attributes) value.apply();
}

void GLProgramState::applyUniforms() {
    updateUniformsAndAttributes();
    for (auto& [location, value] : _uniforms) value.apply();
}

// The returned pointer refers to the map entry itself, so writing through it changes this state.
// It holds until the program is replaced.
UniformValue* GLProgramState::getUniformValue(GLint uniformLocation) {
    updateUniformsAndAttributes();
    auto it = _uniforms.find(uniformLocation);
    return it == _uniforms.end() ? nullptr : &it->second;
}

// Goes from name to location to value, and gives null if either step finds nothing.
UniformValue* GLProgramState::getUniformValue(const std::string& uniformName) {
    updateUniformsAndAttributes();
    auto name = _uniformsByName.find(uniformName);
    if (name == _uniformsByName.end()) return nullptr;
    auto it = _uniforms.find(name->second);
    return it == _uniforms.end() ? nullptr : &it->second;
}

VertexAttribValue* GLProgramState::getVertexAttribValue(const std::string& attributeName) {
    updateUniformsAndAttributes();
    auto it = _attributes.find(attributeName);
    return it == _attributes.end() ? nullptr : &it->second;
}

UniformValue* GLProgramState::findUniform(const std::string& uniformName) {
    UniformValue* value = getUniformValue(uniformName);
    if (!value) log("tern: warning: Uniform not found: %s", uniformName.c_str());
    return value;
}

UniformValue* GLProgramState::findUniform(GLint uniformLocation) {
    UniformValue* value = getUniformValue(uniformLocation);
    if (!value) log("tern: warning: Uniform at location not found: %i", uniformLocation);
    return value;
}

void GLProgramState::setVertexAttribCallback(const std::string& name, const VertexAttribValue::Callback& callback) {
    VertexAttribValue* value = getVertexAttribValue(name);
    // An entry can exist without a record when the program's lookup by name returned null, so both
    // are checked before the index is read.
    if (!value || !value->_vertexAttrib) {
        log("tern: warning: Attribute not found: %s", name.c_str());
        return;
    }
    value->setCallback(callback);
    // Adds the bit by hand because the lookup above has already cleared the dirty flag, so the
    // mask won't be rebuilt from the enabled values. Index 3 adds 8.
    _vertexAttribsFlags |= 1u << value->_vertexAttrib->index;
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                            GLsizei stride, GLvoid* pointer) {
    VertexAttribValue* value = getVertexAttribValue(name);
    if (!value || !value->_vertexAttrib) {
        log("tern: warning: Attribute not found: %s", name.c_str());
        return;
    }
    value->setPointer(size, type, normalized, stride, pointer);
    // Bits are added here and not taken away, so setting the same attribute again leaves the mask
    // unchanged.
    _vertexAttribsFlags |= 1u << value->_vertexAttrib->index;
}

// The uniform setters by name and by location share their bodies.
#define TN_UNIFORM_SETTER(NAME, SETTER, PARAMS, ARGS)                        \
    void GLProgramState::NAME(const std::string& uniformName, PARAMS) {      \
        if (UniformValue* v = findUniform(uniformName)) v->SETTER(ARGS);     \
    }                                                                        \
    void GLProgramState::NAME(GLint uniformLocation, PARAMS) {               \
        if (UniformValue* v = findUniform(uniformLocation)) v->SETTER(ARGS); \
    }
// A bare comma would split a macro argument in two. This name is replaced after the arguments have
// been separated, so a parameter list such as size and pointer can travel as one argument.
#define TN_COMMA ,

// Each use defines two overloads; this one yields setUniformInt() by name and by location, both
// forwarding to UniformValue::setInt(). The array forms narrow the size from ssize_t to int32_t,
// so it must fit in 32 bits.
TN_UNIFORM_SETTER(setUniformInt, setInt, int value, value)
TN_UNIFORM_SETTER(setUniformFloat, setFloat, float value, value)
TN_UNIFORM_SETTER(setUniformFloatv, setFloatv, ssize_t size TN_COMMA const float* pointer,
                  int32_t(size) TN_COMMA pointer)
TN_UNIFORM_SETTER(setUniformVec2, setVec2, const Vec2& value, value)
TN_UNIFORM_SETTER(setUniformVec2v, setVec2v, ssize_t size TN_COMMA const Vec2* pointer, int32_t(size) TN_COMMA pointer)
TN_UNIFORM_SETTER(setUniformVec3, setVec3, const Vec3& value, value)
TN_UNIFORM_SETTER(setUniformVec3v, setVec3v, ssize_t size TN_COMMA const Vec3* pointer, int32_t(size) TN_COMMA pointer)
TN_UNIFORM_SETTER(setUniformVec4, setVec4, const Vec4& value, value)
TN_UNIFORM_SETTER(setUniformVec4v, setVec4v, ssize_t size TN_COMMA const Vec4* pointer, int32_t(size) TN_COMMA pointer)
TN_UNIFORM_SETTER(setUniformMat4, setMat4, const Mat4& value, value)
TN_UNIFORM_SETTER(setUniformCallback, setCallback, const UniformValue::Callback& callback, callback)

#undef TN_UNIFORM_SETTER
#undef TN_COMMA

void GLProgramState::setUniformTexture(const std::string& uniformName, GLuint textureId) {
    if (UniformValue* value = findUniform(uniformName)) setTextureOn(value, uniformName, textureId);
}

void GLProgramState::setUniformTexture(GLint uniformLocation, GLuint textureId) {
    // Units are filed by uniform name, so the location is turned into the record's name first.
    // Setting a texture by name and later by location therefore reuses the same unit.
    if (UniformValue* value = findUniform(uniformLocation)) setTextureOn(value, value->getUniform()->name, textureId);
}

// Reuses the unit already given to this name, or takes the next one. On a fresh state the first
// texture uniform gets 4 and the second 5; setting the first again replaces its texture and stays
// on 4.
void GLProgramState::setTextureOn(UniformValue* value, const std::string& uniformName, GLuint textureId) {
    auto it = _boundTextureUnits.find(uniformName);
    if (it != _boundTextureUnits.end()) {
        value->setTexture(textureId, GLuint(it->second));
        return;
    }
    value->setTexture(textureId, GLuint(_textureUnitIndex));
    // The post-increment files the unit just used and leaves the counter at the next one.
    _boundTextureUnits[uniformName] = _textureUnitIndex++;
}

int GLProgramState::getTextureUnit(const std::string& uniformName) const {
    auto it = _boundTextureUnits.find(uniformName);
    return it == _boundTextureUnits.end() ? -1 : it->second;
}

// Runs every stored binding again on each call, even for the same node, in no particular order. A
// resolver must not add a new auto-binding to this state meanwhile, since inserting can rehash the
// map being walked.
void GLProgramState::setNodeBinding(Node* node) {
    TN_ASSERT(node, "must be non-null");
    _nodeBinding = node;
    for (const auto& [uniformName, autoBinding] : _autoBindings) applyAutoBinding(uniformName, autoBinding);
}

// A second binding for the same uniform replaces the first. Without a node, nothing is resolved
// until setNodeBinding().
void GLProgramState::setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding) {
    _autoBindings[uniformName] = autoBinding;
    if (_nodeBinding) applyAutoBinding(uniformName, autoBinding);
}

// The first resolver returning true ends the search; if none does, the uniform keeps its value and
// nothing is logged. Resolvers must not be created or destroyed from inside resolveBinding(),
// because that changes the vector being iterated.
void GLProgramState::applyAutoBinding(const std::string& uniformName, const std::string& autoBinding) {
    for (AutoBindingResolver* resolver : _customAutoBindingResolvers) {
        if (resolver->resolveBinding(this, _nodeBinding, uniformName, autoBinding)) return;
    }
}

}  // namespace tern

/*
 * Matches the attributes of a mesh to those of a shader program by name and replays the result for
 * each draw. init collects the program's attributes, gives each one found in the mesh its place in
 * the vertex buffer, and records the whole setup in a vertex array object if the driver can share
 * them. From then on bind only selects that object; without one it sets up buffers and pointers on
 * every call. A file-wide list lets create hand out an existing binding again.
 */
#include "tern/renderer/VertexAttribBinding.h"

#include <algorithm>
#include <vector>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/MeshData.h"
#include "tern/renderer/VertexBuffer.h"

namespace tern {
namespace {

// Every live binding, in creation order; not retained, each removes itself when destroyed.
std::vector<VertexAttribBinding*> s_bindingCache;
// GL's limit, asked for once by the first init; 0 means it is not known yet.
GLuint s_maxVertexAttribs = 0;

// The table is indexed by semantic, so its order has to match the semantic values: 0 is the
// position, 6 the normal. Anything outside 0 to 10 gives null.
const char* attributeName(int semantic) {
    static const char* const names[] = {
        GLProgram::ATTRIBUTE_NAME_POSITION,    GLProgram::ATTRIBUTE_NAME_COLOR,
        GLProgram::ATTRIBUTE_NAME_TEX_COORD,   GLProgram::ATTRIBUTE_NAME_TEX_COORD1,
        GLProgram::ATTRIBUTE_NAME_TEX_COORD2,  GLProgram::ATTRIBUTE_NAME_TEX_COORD3,
        GLProgram::ATTRIBUTE_NAME_NORMAL,      GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT,
        GLProgram::ATTRIBUTE_NAME_BLEND_INDEX, GLProgram::ATTRIBUTE_NAME_TANGENT,
        GLProgram::ATTRIBUTE_NAME_BINORMAL,
    };
    return semantic >= 0 && semantic < int(std::size(names)) ? names[semantic] : nullptr;
}

}  // namespace

VertexAttribBinding* VertexAttribBinding::create(MeshIndexData* meshIndexData, GLProgramState* glProgramState) {
    TN_ASSERT(meshIndexData && glProgramState, "Invalid MeshIndexData and/or GLProgramState");
    // A binding found here is returned without an extra reference. The list does not keep bindings
    // alive either, so a caller that wants to hold on to one must retain it.
    for (VertexAttribBinding* binding : s_bindingCache)
        if (binding->_meshIndexData == meshIndexData && binding->_glProgramState == glProgramState) return binding;
    auto* binding = new VertexAttribBinding();
    if (!binding->init(meshIndexData, glProgramState)) {
        delete binding;
        return nullptr;
    }
    binding->autorelease();
    s_bindingCache.push_back(binding);
    return binding;
}

VertexAttribBinding::~VertexAttribBinding() {
    // Taken off the list first, so that create cannot return a binding that is being destroyed.
    // One whose init failed was never listed, hence the check.
    auto it = std::find(s_bindingCache.begin(), s_bindingCache.end(), this);
    if (it != s_bindingCache.end()) s_bindingCache.erase(it);
    if (_meshIndexData) _meshIndexData->release();
    if (_glProgramState) _glProgramState->release();
    _attributes.clear();
    if (_handle != 0) {
        glDeleteVertexArrays(1, &_handle);
        _handle = 0;
    }
}

bool VertexAttribBinding::init(MeshIndexData* meshIndexData, GLProgramState* glProgramState) {
    TN_ASSERT(meshIndexData && glProgramState, "Invalid arguments");
    if (s_maxVertexAttribs == 0) {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &limit);
        s_maxVertexAttribs = GLuint(std::max(limit, 0));
        if (s_maxVertexAttribs == 0) {
            log("The maximum number of vertex attributes supported by OpenGL on the current device is 0 or less.");
            return false;
        }
    }
    // Past the last point of failure: a binding that fails above holds no references, and its
    // destructor finds both pointers null.
    meshIndexData->retain();
    glProgramState->retain();
    _meshIndexData = meshIndexData;
    _glProgramState = glProgramState;
    // Has to run before the loop below, because setVertexAttribPointer looks names up in the map
    // filled here.
    parseAttributes();

    MeshVertexData* vertexData = meshIndexData->getMeshVertexData();
    VertexBuffer* vertexBuffer = vertexData->getVertexBuffer();
    intptr_t offset = 0;
    for (int i = 0; i < vertexData->getMeshVertexAttribCount(); ++i) {
        const MeshVertexAttrib& attrib = vertexData->getMeshVertexAttrib(i);
        const char* name = attributeName(attrib.vertexAttrib);
        if (name) {
            setVertexAttribPointer(name, attrib.size, attrib.type, GL_FALSE, vertexBuffer->getSizePerVertex(),
                                   reinterpret_cast<GLvoid*>(offset));
        } else {
            log("tern: warning: Attribute not found: semantic %d", attrib.vertexAttrib);
        }
        // Advances for skipped attributes too, since their bytes are still in the vertex. Sizes of
        // 12, 16 and 8 bytes put the attributes at offsets 0, 12 and 28, whether or not the second
        // has a known name.
        offset += attrib.attribSizeBytes;
    }

    if (GLEnvironment::get()->supportsShareableVAO()) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glGenVertexArrays(1, &_handle);
        GL::bindVAO(_handle);
        // An attribute pointer refers to the array buffer bound when it is set, so this must come
        // before the values are applied.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer->getVBO());
        // One pass for each bit of _vertexAttribsFlags.
        for (GLuint i = 0; i < 32; ++i)
            if (_vertexAttribsFlags & (1u << i)) glEnableVertexAttribArray(i);
        // The index buffer binding is part of the vertex array object, so it is made while the
        // object is bound and comes back with it in bind().
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIndexData->getIndexBuffer()->getVBO());
        for (auto& [attributeName, value] : _attributes) value.apply();
        GL::bindVAO(0);
    }
    return true;
}

void VertexAttribBinding::parseAttributes() {
    TN_ASSERT(_glProgramState, "invalid glprogram");
    _attributes.clear();
    _vertexAttribsFlags = 0;
    // Each value is built on the address of the program's own attribute record, not on a copy.
    for (auto& [name, attrib] : _glProgramState->getGLProgram()->getVertexAttribs())
        _attributes.emplace(name, VertexAttribValue(&attrib));
}

VertexAttribValue* VertexAttribBinding::getVertexAttribValue(const std::string& name) {
    auto it = _attributes.find(name);
    return it == _attributes.end() ? nullptr : &it->second;
}

void VertexAttribBinding::setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                                 GLsizei stride, GLvoid* pointer) {
    VertexAttribValue* value = getVertexAttribValue(name);
    if (value == nullptr) {
        log("tern: warning: Attribute not found: %s", name.c_str());
        return;
    }
    value->setPointer(size, type, normalized, stride, pointer);
    // The bit number is the attribute's index in the program: index 3 sets the value 8. init and
    // bind enable the arrays from this mask.
    _vertexAttribsFlags |= 1u << value->getVertexAttrib()->index;
}

void VertexAttribBinding::bind() {
    if (_handle != 0) {
        GL::bindVAO(_handle);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _meshIndexData->getMeshVertexData()->getVertexBuffer()->getVBO());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _meshIndexData->getIndexBuffer()->getVBO());
    GL::enableVertexAttribs(_vertexAttribsFlags);
    for (auto& [name, value] : _attributes) value.apply();
}

void VertexAttribBinding::unbind() {
    if (_handle != 0) {
        GL::bindVAO(0);
        // Letting go of the vertex array object also lets go of its index buffer binding.
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace tern

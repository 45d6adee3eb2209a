/*
 * Creates, fills and rebuilds GL buffers for vertices and indices. Both classes work alike: init
 * checks the size and allocates an empty store, and updates pass through clipRange before they are
 * written to GL. While shadow copies are enabled, each update is also kept in main memory, from
 * which recreateVBO can refill a new buffer. Each operation leaves its buffer target bound to 0,
 * so code that draws has to bind the buffer itself.
 */
#include "tern/renderer/VertexBuffer.h"

#include <cstring>

#include "tern/base/Log.h"

namespace tern {
namespace {

// With null data GL only reserves the bytes and their contents are undefined until an update
// writes them.
GLuint makeBuffer(GLenum target, int bytes, const void* data, GLenum usage) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    glBufferData(target, bytes, data, usage);
    glBindBuffer(target, 0);
    return name;
}

void deleteBuffer(GLuint& name) {
    // The glIsBuffer test skips names the current context does not know, and a buffer whose init
    // failed still has name 0 and makes no GL call.
    if (name != 0 && glIsBuffer(name)) glDeleteBuffers(1, &name);
    name = 0;
}

// The range to write, or false when there is nothing to write or it does not fit in `capacity` units.
// `what` is "vertices" or "indices", `buffer` "vertex" or "index".
bool clipRange(const void* source, int count, int& begin, int capacity, const char* what, const char* buffer) {
    if (count <= 0 || source == nullptr) return false;
    // begin is the caller's variable, so the correction also moves the write. The count is not
    // shortened: begin -2 with count 4 writes units 0 to 3.
    if (begin < 0) {
        log("Update %s with begin = %d, will set begin to 0", what, begin);
        begin = 0;
    }
    // Added in 64 bits, because begin + count could overflow an int and pass the test. With room
    // for 100, 20 units from 90 end at 110 and are refused as a whole, not cut short.
    if (int64_t(begin) + count > capacity) {
        log("updated %s exceed the max size of %s buffer (%d from %d, room for %d); update refused", what, buffer,
            count, begin, capacity);
        return false;
    }
    return true;
}

}  // namespace

bool VertexBuffer::_enableShadowCopy = false;
bool IndexBuffer::_enableShadowCopy = false;

VertexBuffer* VertexBuffer::create(int sizePerVertex, int vertexNumber, GLenum usage) {
    auto* buffer = new VertexBuffer();
    if (buffer->init(sizePerVertex, vertexNumber, usage)) {
        buffer->autorelease();
        return buffer;
    }
    delete buffer;
    return nullptr;
}

bool VertexBuffer::init(int sizePerVertex, int vertexNumber, GLenum usage) {
    // The product is checked in 64 bits so that getSize() fits in an int from here on. 100,000,000
    // vertices of 24 bytes would need 2,400,000,000 bytes, more than INT32_MAX, and are refused.
    if (sizePerVertex <= 0 || vertexNumber <= 0 || int64_t(sizePerVertex) * vertexNumber > INT32_MAX) return false;
    _sizePerVertex = sizePerVertex;
    _vertexNumber = vertexNumber;
    _usage = usage;
    if (isShadowCopyEnabled()) _shadowCopy.assign(size_t(getSize()), 0);
    _vbo = makeBuffer(GL_ARRAY_BUFFER, getSize(), nullptr, usage);
    return true;
}

VertexBuffer::~VertexBuffer() { deleteBuffer(_vbo); }

bool VertexBuffer::updateVertices(const void* verts, int count, int begin) {
    if (!clipRange(verts, count, begin, _vertexNumber, "vertices", "vertex")) return false;
    // GL counts in bytes: with 24-byte vertices, 4 of them from vertex 10 go to offset 240 and
    // take 96 bytes.
    const size_t offset = size_t(begin) * size_t(_sizePerVertex);
    const size_t bytes = size_t(count) * size_t(_sizePerVertex);
    // The size test covers a buffer made while shadow copies were off: its copy is empty and is
    // left alone.
    if (isShadowCopyEnabled() && _shadowCopy.size() >= offset + bytes)
        std::memcpy(_shadowCopy.data() + offset, verts, bytes);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), verts);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void VertexBuffer::recreateVBO() {
    log("come to foreground of VertexBuffer");
    const void* data = isShadowCopyEnabled() && !_shadowCopy.empty() ? _shadowCopy.data() : nullptr;
    // The old name is overwritten, not deleted, as it belonged to the lost context. Without a
    // shadow copy the new store has undefined contents and the vertices must be written again.
    _vbo = makeBuffer(GL_ARRAY_BUFFER, getSize(), data, _usage);
    if (!glIsBuffer(_vbo)) log("recreate VertexBuffer Error");
}

IndexBuffer* IndexBuffer::create(IndexType type, int number, GLenum usage) {
    auto* buffer = new IndexBuffer();
    if (buffer->init(type, number, usage)) {
        buffer->autorelease();
        return buffer;
    }
    delete buffer;
    return nullptr;
}

bool IndexBuffer::init(IndexType type, int number, GLenum usage) {
    // Dividing by 4, the larger index size, keeps getSize() within an int for both index types.
    if (number < 1 || number > INT32_MAX / 4) return false;
    // Must be set before getSize() is used below, which takes the bytes per index from it.
    _type = type;
    _indexNumber = number;
    _usage = usage;
    _vbo = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, getSize(), nullptr, usage);
    if (isShadowCopyEnabled()) _shadowCopy.assign(size_t(getSize()), 0);
    return true;
}

IndexBuffer::~IndexBuffer() { deleteBuffer(_vbo); }

bool IndexBuffer::updateIndices(const void* indices, int count, int begin) {
    if (!clipRange(indices, count, begin, _indexNumber, "indices", "index")) return false;
    const size_t offset = size_t(begin) * size_t(getSizePerIndex());
    const size_t bytes = size_t(count) * size_t(getSizePerIndex());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _vbo);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (isShadowCopyEnabled() && _shadowCopy.size() >= offset + bytes)
        std::memcpy(_shadowCopy.data() + offset, indices, bytes);
    return true;
}

void IndexBuffer::recreateVBO() {
    log("come to foreground of IndexBuffer");
    const void* data = isShadowCopyEnabled() && !_shadowCopy.empty() ? _shadowCopy.data() : nullptr;
    _vbo = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, getSize(), data, _usage);
    log("recreate IndexBuffer with size %d %d ", getSizePerIndex(), _indexNumber);
    if (!glIsBuffer(_vbo)) log("recreate IndexBuffer Error");
}

}  // namespace tern

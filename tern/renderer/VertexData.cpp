/*
 * Describes where each vertex attribute comes from and draws with it. VertexData maps an
 * attribute's semantic to a buffer and a layout, and use() turns that map into GL attribute
 * pointers; Primitive adds an optional index buffer and issues the draw call. Both hold references
 * on the buffers they store and release them when these are replaced or the owner is destroyed.
 */
#include "tern/renderer/VertexData.h"

#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/VertexBuffer.h"

namespace tern {

VertexData* VertexData::create() {
    auto* data = new VertexData();
    data->autorelease();
    return data;
}

VertexData::~VertexData() {
    // No null test is needed: setStream refuses null buffers, so each stored entry has one.
    for (auto& [semantic, element] : _vertexStreams) element._buffer->release();
}

bool VertexData::setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream) {
    if (buffer == nullptr) return false;
    // Retained before the old buffer is released, so setting the same buffer again cannot destroy
    // it in between.
    buffer->retain();
    BufferAttribute& element = _vertexStreams[stream._semantic];
    if (element._buffer) element._buffer->release();
    element._buffer = buffer;
    element._stream = stream;
    return true;
}

void VertexData::removeStream(int semantic) {
    auto it = _vertexStreams.find(semantic);
    if (it == _vertexStreams.end()) return;
    it->second._buffer->release();
    _vertexStreams.erase(it);
}

const VertexStreamAttribute* VertexData::getStreamAttribute(int semantic) const {
    auto it = _vertexStreams.find(semantic);
    return it == _vertexStreams.end() ? nullptr : &it->second._stream;
}

// Changes made through this pointer take effect at the next use(), which reads the layout afresh.
// The stream stays under its map key even if _semantic is changed.
VertexStreamAttribute* VertexData::getStreamAttribute(int semantic) {
    auto it = _vertexStreams.find(semantic);
    return it == _vertexStreams.end() ? nullptr : &it->second._stream;
}

VertexBuffer* VertexData::getStreamBuffer(int semantic) const {
    auto it = _vertexStreams.find(semantic);
    return it == _vertexStreams.end() ? nullptr : it->second._buffer;
}

void VertexData::use() {
    uint32_t flags = 0;
    // The semantic serves as GL attribute index and as bit number, so it must lie in 0 to 31.
    // Semantics 0 and 2 give flags 5.
    for (const auto& [semantic, element] : _vertexStreams) flags |= 1u << uint32_t(semantic);
    // The pointers below must not land in a vertex array object someone else left bound.
    GL::bindVAO(0);
    GL::enableVertexAttribs(flags);
    // Interleaved streams share one buffer: bind only when it changes.
    GLuint lastVBO = 0;
    for (const auto& [semantic, element] : _vertexStreams) {
        const GLuint vbo = element._buffer->getVBO();
        if (vbo != lastVBO) {
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            lastVBO = vbo;
        }
        const VertexStreamAttribute& stream = element._stream;
        // The stride is the buffer's whole vertex size, and the offset is the attribute's place in
        // bytes inside one vertex.
        glVertexAttribPointer(GLuint(semantic), stream._size, stream._type, stream._normalize ? GL_TRUE : GL_FALSE,
                              element._buffer->getSizePerVertex(),
                              reinterpret_cast<const void*>(intptr_t(stream._offset)));
    }
}

Primitive* Primitive::create(VertexData* verts, IndexBuffer* indices, int type) {
    auto* primitive = new Primitive();
    if (primitive->init(verts, indices, type)) {
        primitive->autorelease();
        return primitive;
    }
    delete primitive;
    return nullptr;
}

bool Primitive::init(VertexData* verts, IndexBuffer* indices, int type) {
    if (verts == nullptr) return false;
    // May run again on a primitive in use: an unchanged object keeps its reference, and a new one
    // is retained before the old is released. Null indices are allowed and make draw() take
    // vertices in order.
    if (verts != _verts) {
        verts->retain();
        if (_verts) _verts->release();
        _verts = verts;
    }
    if (indices != _indices) {
        if (indices) indices->retain();
        if (_indices) _indices->release();
        _indices = indices;
    }
    _type = type;
    return true;
}

Primitive::~Primitive() {
    if (_verts) _verts->release();
    if (_indices) _indices->release();
}

void Primitive::draw() {
    if (_verts == nullptr) return;
    // Comes before the index buffer is bound, because it unbinds any vertex array object, which
    // would otherwise take over that binding.
    _verts->use();
    if (_indices) {
        const bool shortIndices = _indices->getType() == IndexBuffer::IndexType::INDEX_TYPE_SHORT_16;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices->getVBO());
        // _start counts indices, but GL wants a byte offset: a start of 6 is byte 12 with 16-bit
        // indices and byte 24 with 32-bit ones.
        glDrawElements(GLenum(_type), _count, shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(intptr_t(_start) * _indices->getSizePerIndex()));
    } else {
        glDrawArrays(GLenum(_type), _start, _count);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace tern

/*
 * Creates autoreleased holders for mesh buffers that keep what they point to alive by reference
 * counting: an index holder retains its vertex holder, which in turn retains the vertex buffer.
 */
#include "tern/renderer/MeshData.h"

#include "tern/base/Macros.h"
#include "tern/renderer/VertexBuffer.h"

namespace tern {

MeshVertexData* MeshVertexData::create(VertexBuffer* buffer, const std::vector<MeshVertexAttrib>& attribs) {
    TN_ASSERT(buffer != nullptr, "Invalid vertex buffer");
    auto* data = new MeshVertexData();
    buffer->retain();
    data->_vertexBuffer = buffer;
    data->_attribs = attribs;
    data->autorelease();
    return data;
}

MeshVertexData::~MeshVertexData() {
    if (_vertexBuffer) _vertexBuffer->release();
}

MeshIndexData* MeshIndexData::create(IndexBuffer* buffer, MeshVertexData* vertexData) {
    TN_ASSERT(buffer != nullptr && vertexData != nullptr, "Invalid index buffer and/or vertex data");
    auto* data = new MeshIndexData();
    buffer->retain();
    vertexData->retain();
    data->_indexBuffer = buffer;
    data->_vertexData = vertexData;
    data->autorelease();
    return data;
}

MeshIndexData::~MeshIndexData() {
    if (_indexBuffer) _indexBuffer->release();
    // If this was the last reference, the vertex data is destroyed here and gives up its own hold
    // on the vertex buffer.
    if (_vertexData) _vertexData->release();
}

}  // namespace tern

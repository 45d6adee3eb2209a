#pragma once
// GL buffer objects of a fixed size for mesh data: VertexBuffer holds a number of vertices of one byte
// size, IndexBuffer a number of 16- or 32-bit indices. The store is allocated once at init and never
// resized; updates outside it are refused. Main thread only (the thread that owns the GL context).
#include <cstdint>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/renderer/TNGL.h"

namespace tern {

class VertexBuffer : public Ref {
public:
    // Autoreleased; null when either size is 0 or less.
    static VertexBuffer* create(int sizePerVertex, int vertexNumber, GLenum usage = GL_STATIC_DRAW);
    [[nodiscard]] bool init(int sizePerVertex, int vertexNumber, GLenum usage = GL_STATIC_DRAW);

    int getSize() const { return _sizePerVertex * _vertexNumber; }
    int getSizePerVertex() const { return _sizePerVertex; }
    int getVertexNumber() const { return _vertexNumber; }
    GLuint getVBO() const { return _vbo; }

    // Writes count vertices from verts at vertex `begin` (a negative begin counts as 0). False, with a
    // log line for a range past the end, when there is nothing to write or the range does not fit.
    bool updateVertices(const void* verts, int count, int begin);

    static bool isShadowCopyEnabled() { return _enableShadowCopy; }
    // For a GL context that lost its objects: a new buffer, refilled from the shadow copy when on.
    void recreateVBO();

    static bool _enableShadowCopy;

protected:
    VertexBuffer() = default;
    ~VertexBuffer() override;

    GLuint _vbo = 0;
    int _sizePerVertex = 0;
    int _vertexNumber = 0;
    std::vector<unsigned char> _shadowCopy;
    GLenum _usage = GL_STATIC_DRAW;
};

class IndexBuffer : public Ref {
public:
    enum class IndexType : int { INDEX_TYPE_SHORT_16 = 0, INDEX_TYPE_UINT_32 = 1 };

    // Autoreleased; null when the count is less than 1.
    static IndexBuffer* create(IndexType type, int number, GLenum usage = GL_STATIC_DRAW);
    [[nodiscard]] bool init(IndexType type, int number, GLenum usage = GL_STATIC_DRAW);

    IndexType getType() const { return _type; }
    int getSizePerIndex() const { return _type == IndexType::INDEX_TYPE_SHORT_16 ? 2 : 4; }
    int getIndexNumber() const { return _indexNumber; }
    int getSize() const { return getSizePerIndex() * _indexNumber; }
    GLuint getVBO() const { return _vbo; }

    // As VertexBuffer::updateVertices, in indices.
    bool updateIndices(const void* indices, int count, int begin);

    static bool isShadowCopyEnabled() { return _enableShadowCopy; }
    void recreateVBO();

    static bool _enableShadowCopy;

protected:
    IndexBuffer() = default;
    ~IndexBuffer() override;

    GLuint _vbo = 0;
    IndexType _type = IndexType::INDEX_TYPE_SHORT_16;
    int _indexNumber = 0;
    std::vector<unsigned char> _shadowCopy;
    GLenum _usage = GL_STATIC_DRAW;
};

}  // namespace tern

#pragma once
// Mesh data in GL buffers: MeshVertexData is one interleaved vertex buffer with the descriptions of the
// attributes inside one vertex, in order; MeshIndexData is an index buffer into it. Main thread only.
#include <cstdint>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/renderer/TNGL.h"

namespace tern {

class IndexBuffer;
class VertexBuffer;

// One attribute inside a vertex.
struct MeshVertexAttrib {
    GLint size = 0;           // components
    GLenum type = 0;          // GL component type
    int vertexAttrib = 0;     // semantic: the attribute location (GLProgram::VERTEX_ATTRIB_*)
    int attribSizeBytes = 0;  // bytes it takes in the vertex
};

class MeshVertexData : public Ref {
public:
    // Retains the buffer (not null); the attributes in the order they lie in a vertex.
    static MeshVertexData* create(VertexBuffer* buffer, const std::vector<MeshVertexAttrib>& attribs);

    VertexBuffer* getVertexBuffer() const { return _vertexBuffer; }
    int getMeshVertexAttribCount() const { return int(_attribs.size()); }
    const MeshVertexAttrib& getMeshVertexAttrib(int index) const { return _attribs.at(size_t(index)); }

protected:
    MeshVertexData() = default;
    ~MeshVertexData() override;

    VertexBuffer* _vertexBuffer = nullptr;  // retained
    std::vector<MeshVertexAttrib> _attribs;
};

class MeshIndexData : public Ref {
public:
    // Retains both (not null).
    static MeshIndexData* create(IndexBuffer* buffer, MeshVertexData* vertexData);

    IndexBuffer* getIndexBuffer() const { return _indexBuffer; }
    MeshVertexData* getMeshVertexData() const { return _vertexData; }

protected:
    MeshIndexData() = default;
    ~MeshIndexData() override;

    IndexBuffer* _indexBuffer = nullptr;    // retained
    MeshVertexData* _vertexData = nullptr;  // retained
};

}  // namespace tern

#pragma once
// Vertex streams for drawing from buffer objects: VertexData keys each stream (a vertex buffer and
// where one attribute lies in it) by the attribute's location; Primitive adds an optional index buffer,
// a GL primitive type and a range, and draws them. Main thread only.
#include <cstdint>
#include <map>

#include "tern/base/Ref.h"
#include "tern/renderer/TNGL.h"

namespace tern {

class IndexBuffer;
class VertexBuffer;

struct VertexStreamAttribute {
    bool _normalize = false;
    int _offset = 0;    // bytes into one vertex
    int _semantic = 0;  // the attribute location
    GLenum _type = 0;
    int _size = 0;  // components
};

class VertexData : public Ref {
public:
    static VertexData* create();

    int getVertexStreamCount() const { return int(_vertexStreams.size()); }
    // Adds or replaces the stream of the attribute's semantic; retains the buffer. False for null.
    bool setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream);
    void removeStream(int semantic);
    const VertexStreamAttribute* getStreamAttribute(int semantic) const;
    VertexStreamAttribute* getStreamAttribute(int semantic);
    VertexBuffer* getStreamBuffer(int semantic) const;

    // Enables exactly the streams' attribute arrays and points each at its buffer; the last buffer
    // stays bound.
    void use();

protected:
    VertexData() = default;
    ~VertexData() override;

    struct BufferAttribute {
        VertexBuffer* _buffer = nullptr;  // retained
        VertexStreamAttribute _stream;
    };
    std::map<int, BufferAttribute> _vertexStreams;
};

class Primitive : public Ref {
public:
    // Autoreleased; null for null vertex data.
    static Primitive* create(VertexData* verts, IndexBuffer* indices, int type);
    [[nodiscard]] bool init(VertexData* verts, IndexBuffer* indices, int type);

    VertexData* getVertexData() const { return _verts; }
    IndexBuffer* getIndexData() const { return _indices; }
    int getType() const { return _type; }
    // First index (indexed) or vertex; number of indices or vertices.
    void setStart(int start) { _start = start; }
    void setCount(int count) { _count = count; }
    int getStart() const { return _start; }
    int getCount() const { return _count; }

    // One indexed or non-indexed draw; leaves no array or element array buffer bound.
    void draw();

protected:
    Primitive() = default;
    ~Primitive() override;

    VertexData* _verts = nullptr;     // retained
    IndexBuffer* _indices = nullptr;  // retained, or null
    int _start = 0;
    int _count = 0;
    int _type = GL_TRIANGLES;
};

}  // namespace tern

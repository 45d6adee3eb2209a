#pragma once
// VertexAttribBinding ties one mesh (index data and the vertex data it belongs to) to one program
// state: it knows where each of the program's attributes lies in the mesh's interleaved vertex buffer
// and sets the arrays and buffers up for a draw, recorded once in a vertex array object where the
// driver supports them. Bindings are shared per (mesh, program state) pair. Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "tern/base/Ref.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/TNGL.h"

namespace tern {

class MeshIndexData;

class VertexAttribBinding : public Ref {
public:
    // The live binding of the pair, or a new autoreleased one; null when GL reports no vertex
    // attributes. Both arguments are required.
    static VertexAttribBinding* create(MeshIndexData* meshIndexData, GLProgramState* glProgramState);

    void bind();
    void unbind();
    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }
    // Null when the program has no such attribute.
    VertexAttribValue* getVertexAttribValue(const std::string& name);
    // Logs a warning when the program has no such attribute.
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                GLvoid* pointer);
    // The vertex array object, or 0.
    GLuint getVAO() const { return _handle; }

protected:
    VertexAttribBinding() = default;
    ~VertexAttribBinding() override;

    [[nodiscard]] bool init(MeshIndexData* meshIndexData, GLProgramState* glProgramState);
    void parseAttributes();

    GLuint _handle = 0;
    MeshIndexData* _meshIndexData = nullptr;    // retained
    GLProgramState* _glProgramState = nullptr;  // retained
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    uint32_t _vertexAttribsFlags = 0;
};

}  // namespace tern

#pragma once
// The batchable command: a block of vertices and 16-bit indices drawn with one texture, program state
// and blend function. The renderer merges consecutive commands of equal material id into one draw call;
// the id is a hash of the GL program, texture and blend factors, recomputed only when one of them changes.
// Main thread only.
#include <cstdint>

#include "tern/math/Mat4.h"
#include "tern/math/ternTypes.h"
#include "tern/renderer/RenderCommand.h"

namespace tern {

class GLProgram;
class GLProgramState;

class TrianglesCommand : public RenderCommand {
public:
    // Points to data the node owns; it must stay valid until the renderer has drawn the command.
    struct Triangles {
        V3F_C4B_T2F* verts = nullptr;
        unsigned short* indices = nullptr;
        int vertCount = 0;
        int indexCount = 0;
    };

    TrianglesCommand();
    ~TrianglesCommand() override = default;

    // The program state must be given and carry no custom vertex attributes. An index count that is not
    // a multiple of 3 is lowered to one (and logged); negative counts are a programming error.
    void init(float globalOrder, uint32_t textureID, GLProgramState* glProgramState, BlendFunc blendType,
              const Triangles& triangles, const Mat4& mv, uint32_t flags);
    void init(float globalOrder, uint32_t textureID, GLProgramState* glProgramState, BlendFunc blendType,
              const Triangles& triangles, const Mat4& mv);

    // A state with custom uniforms gets id 0 and skips batching from then on.
    void generateMaterialID();
    // Binds the texture to unit 0, sets the blend function and applies the program state.
    void useMaterial() const;

    uint32_t getMaterialID() const { return _materialID; }
    uint32_t getTextureID() const { return _textureID; }
    const V3F_C4B_T2F* getVertices() const { return _triangles.verts; }
    const unsigned short* getIndices() const { return _triangles.indices; }
    int getVertexCount() const { return _triangles.vertCount; }
    int getIndexCount() const { return _triangles.indexCount; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _mv; }

protected:
    uint32_t _materialID = 0;
    uint32_t _textureID = 0;                    // GL texture name
    GLProgramState* _glProgramState = nullptr;  // not owned
    GLProgram* _glProgram = nullptr;            // the state's program when the id was made; not owned
    BlendFunc _blendType = BlendFunc::DISABLE;
    Triangles _triangles;
    Mat4 _mv;
};

}  // namespace tern

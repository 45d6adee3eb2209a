#pragma once
// MeshCommand draws an indexed mesh from a vertex buffer and an index buffer, either once per pass of
// a material's current technique or with a program state and a state block. The renderer batches
// consecutive mesh commands of equal material id: preBatchDraw once, batchDraw for each, postBatchDraw
// at the end. The command owns none of the objects it points to. Main thread only.
#include <cstdint>

#include "tern/math/Mat4.h"
#include "tern/math/Vec4.h"
#include "tern/math/ternTypes.h"
#include "tern/renderer/RenderCommand.h"
#include "tern/renderer/RenderState.h"
#include "tern/renderer/TNGL.h"

namespace tern {

class GLProgramState;
class Material;

class MeshCommand : public RenderCommand {
public:
    MeshCommand();
    ~MeshCommand() override;

    // With a material (not null): every pass of its current technique draws.
    void init(float globalZOrder, Material* material, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive,
              GLenum indexFormat, ssize_t indexCount, const Mat4& mv, uint32_t flags);
    // With a program state and a state block (neither null); not after a material.
    void init(float globalZOrder, GLuint textureID, GLProgramState* glProgramState, RenderState::StateBlock* stateBlock,
              GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive, GLenum indexFormat, ssize_t indexCount,
              const Mat4& mv, uint32_t flags);

    // Stored for the owner only; not with a material.
    void setDisplayColor(const Vec4& color);
    void setMatrixPalette(const Vec4* matrixPalette);
    void setMatrixPaletteSize(int size);

    // The id from a 28-byte record of the arguments, packed without gaps.
    void genMaterialID(GLuint texId, void* glProgramState, GLuint vertexBuffer, GLuint indexBuffer, BlendFunc blend);
    uint32_t getMaterialID() const { return _materialID; }

    void preBatchDraw();
    void batchDraw();
    void postBatchDraw();
    // Draws without batching.
    void execute();

protected:
    void applyRenderState();
    void buildVAO();
    void releaseVAO();
    void draw();
    GLProgramState* programState() const;

    Vec4 _displayColor = Vec4(1, 1, 1, 1);
    const Vec4* _matrixPalette = nullptr;
    int _matrixPaletteSize = 0;
    uint32_t _materialID = 0;
    GLuint _vao = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLenum _primitive = GL_TRIANGLES;
    GLenum _indexFormat = GL_UNSIGNED_SHORT;
    ssize_t _indexCount = 0;
    Mat4 _mv;
    Material* _material = nullptr;                   // not owned
    GLProgramState* _glProgramState = nullptr;       // not owned
    RenderState::StateBlock* _stateBlock = nullptr;  // not owned
    GLuint _textureID = 0;
};

}  // namespace tern

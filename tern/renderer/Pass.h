#pragma once
// Pass: one pass of a material's technique. A render state that adds the program state to draw with
// and the vertex attribute binding that lays the mesh out for that program. bind sets the vertex
// layout, the program with the draw's model-view, its uniforms and the render-state chain (material,
// technique, pass); unbind puts the fixed-function state back to its defaults. Main thread only.
#include <cstdint>

#include "tern/renderer/RenderState.h"

namespace tern {

class GLProgramState;
class Material;
class Mat4;
class Node;
class Technique;
class VertexAttribBinding;

class Pass : public RenderState {
public:
    // Autoreleased pass of the technique (its parent).
    static Pass* create(Technique* parent);
    static Pass* createWithGLProgramState(Technique* parent, GLProgramState* programState);

    [[nodiscard]] bool init(Technique* parent);
    [[nodiscard]] bool initWithGLProgramState(Technique* parent, GLProgramState* programState);

    // A new autoreleased pass: the same parent and block values, its own copy of the program state,
    // the same (shared) binding.
    Pass* clone() const;

    // Null means the target node's program state is used.
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    void setGLProgramState(GLProgramState* programState);
    VertexAttribBinding* getVertexAttributeBinding() const { return _vertexAttribBinding; }
    void setVertexAttribBinding(VertexAttribBinding* binding);

    // Program XOR texture name (0xFFFFFFFF without one) XOR the block's hash. Needs a program state.
    uint32_t getHash() const;

    void bind(const Mat4& modelView, bool bindAttributes = true);
    void unbind();

    // The material's target node; the pass must belong to a technique of a material.
    Node* getTarget() const;

protected:
    Pass() = default;
    ~Pass() override;
    Material* material() const;

    GLProgramState* _glProgramState = nullptr;            // retained
    VertexAttribBinding* _vertexAttribBinding = nullptr;  // retained
};

}  // namespace tern

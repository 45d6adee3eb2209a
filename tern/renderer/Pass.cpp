/*
 * Ties a program state and a vertex layout to a technique and applies them around a draw. bind
 * sets up GL state before the draw and unbind resets the block state and the layout after it. A
 * pass without a program state borrows the one of the material's target node, found through the
 * parent technique. The parent is stored without being retained, while the program state and the
 * binding are reference counted.
 */
#include "tern/renderer/Pass.h"

#include "tern/base/Macros.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/Material.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/VertexAttribBinding.h"

namespace tern {

Pass* Pass::create(Technique* parent) {
    auto* pass = new Pass();
    (void)pass->init(parent);
    pass->autorelease();
    return pass;
}

Pass* Pass::createWithGLProgramState(Technique* parent, GLProgramState* programState) {
    auto* pass = new Pass();
    (void)pass->initWithGLProgramState(parent, programState);
    pass->autorelease();
    return pass;
}

bool Pass::init(Technique* parent) {
    _parent = parent;
    return true;
}

bool Pass::initWithGLProgramState(Technique* parent, GLProgramState* programState) {
    _parent = parent;
    // Retaining before releasing keeps the object alive when the state passed in is the one
    // already held.
    TN_SAFE_RETAIN(programState);
    TN_SAFE_RELEASE(_glProgramState);
    _glProgramState = programState;
    return true;
}

Pass::~Pass() {
    TN_SAFE_RELEASE(_glProgramState);
    TN_SAFE_RELEASE(_vertexAttribBinding);
}

Pass* Pass::clone() const {
    auto* pass = new Pass();
    cloneInto(pass);
    if (_glProgramState) pass->_glProgramState = _glProgramState->clone();
    // Gives the new pass the reference that its destructor releases.
    TN_SAFE_RETAIN(pass->_glProgramState);
    pass->_vertexAttribBinding = _vertexAttribBinding;
    TN_SAFE_RETAIN(pass->_vertexAttribBinding);
    pass->autorelease();
    return pass;
}

void Pass::setGLProgramState(GLProgramState* programState) {
    // The early return is required, not just a shortcut: the release comes before the retain, so
    // the same state could be destroyed just before it is stored again.
    if (programState == _glProgramState) return;
    TN_SAFE_RELEASE(_glProgramState);
    _glProgramState = programState;
    TN_SAFE_RETAIN(_glProgramState);
    _hashDirty = true;
}

void Pass::setVertexAttribBinding(VertexAttribBinding* binding) {
    if (binding == _vertexAttribBinding) return;
    TN_SAFE_RELEASE(_vertexAttribBinding);
    _vertexAttribBinding = binding;
    TN_SAFE_RETAIN(_vertexAttribBinding);
}

uint32_t Pass::getHash() const {
    TN_ASSERT(_glProgramState, "Pass without a program state has no hash");
    if (_hashDirty || (_state && _state->isDirty())) {
        const uint32_t program = _glProgramState->getGLProgram()->getProgram();
        const uint32_t texture = _texture ? _texture->getName() : 0xFFFFFFFFu;
        // Program 3 with texture 5 and no block gives 3 ^ 5 ^ 0 = 6. Different combinations can
        // yield the same value, so equal hashes do not prove equal state.
        _hash = program ^ texture ^ (_state ? _state->getHash() : 0u);
        _hashDirty = false;
    }
    return _hash;
}

void Pass::bind(const Mat4& modelView, bool bindAttributes) {
    if (bindAttributes && _vertexAttribBinding) _vertexAttribBinding->bind();
    GLProgramState* state = _glProgramState;
    if (state == nullptr) state = material()->getTargetProgramState();
    TN_ASSERT(state, "Pass has no program state and its target none either");
    // The program has to be in use before the uniforms are applied, because GL uniform calls act
    // on the current program.
    state->applyGLProgram(modelView);
    state->applyUniforms();
    RenderState::bind(this);
}

void Pass::unbind() {
    RenderState::StateBlock::restore(0);
    if (_vertexAttribBinding) _vertexAttribBinding->unbind();
}

Material* Pass::material() const {
    auto* material = _parent ? dynamic_cast<Material*>(_parent->getParent()) : nullptr;
    TN_ASSERT(material, "Pass must have a Technique and Material");
    return material;
}

Node* Pass::getTarget() const { return material()->getTarget(); }

}  // namespace tern

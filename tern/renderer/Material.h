#pragma once
// A material and its techniques as render states: a Material (root of the chain) names the node it
// draws and holds techniques; a Technique (child of its material) holds the passes that draw, in
// order. Loading materials from files is not part of the engine. Main thread only.
#include <functional>
#include <string>

#include "tern/base/Vector.h"
#include "tern/renderer/Pass.h"
#include "tern/renderer/RenderState.h"

namespace tern {

class GLProgramState;
class Material;
class Node;

class Technique : public RenderState {
public:
    // Autoreleased technique of the material (its parent).
    static Technique* create(Material* parent);

    // Appends the pass (retained).
    void addPass(Pass* pass);
    const Vector<Pass*>& getPasses() const { return _passes; }
    int64_t getPassCount() const { return _passes.size(); }
    Pass* getPassByIndex(int64_t index) const { return _passes.at(index); }

protected:
    Technique() = default;
    ~Technique() override = default;

    Vector<Pass*> _passes;
};

class Material : public RenderState {
public:
    static Material* create();

    // Appends the technique (retained); the first one added becomes the current one.
    void addTechnique(Technique* technique);
    Technique* getTechnique() const { return _currentTechnique; }
    const Vector<Technique*>& getTechniques() const { return _techniques; }

    // The node drawn with this material (not retained) and how to reach its program state: the
    // renderer does not know nodes, so the owner hands both in.
    void setTarget(Node* target, std::function<GLProgramState*()> targetProgramState);
    Node* getTarget() const { return _target; }
    GLProgramState* getTargetProgramState() const;

protected:
    Material() = default;
    ~Material() override = default;

    Vector<Technique*> _techniques;
    Technique* _currentTechnique = nullptr;  // one of _techniques
    Node* _target = nullptr;                 // not owned
    std::function<GLProgramState*()> _targetProgramState;
};

}  // namespace tern

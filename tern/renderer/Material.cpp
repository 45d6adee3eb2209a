/*
 * Creates autoreleased materials and techniques and links them into a chain, in which a
 * technique's parent is its material. The current technique is set by the first addTechnique and
 * is null until then.
 */
#include "tern/renderer/Material.h"

namespace tern {

Technique* Technique::create(Material* parent) {
    auto* technique = new Technique();
    (void)technique->RenderState::init(parent);
    technique->autorelease();
    return technique;
}

void Technique::addPass(Pass* pass) { _passes.pushBack(pass); }

Material* Material::create() {
    auto* material = new Material();
    material->autorelease();
    return material;
}

void Material::addTechnique(Technique* technique) {
    _techniques.pushBack(technique);
    if (_currentTechnique == nullptr) _currentTechnique = technique;
}

void Material::setTarget(Node* target, std::function<GLProgramState*()> targetProgramState) {
    _target = target;
    _targetProgramState = std::move(targetProgramState);
}

GLProgramState* Material::getTargetProgramState() const {
    // Asks the function on each call, so a changed program state is picked up; without a function
    // the result is null.
    return _targetProgramState ? _targetProgramState() : nullptr;
}

}  // namespace tern

#include "tern/particle/ParticleBatchNode.h"

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/particle/ParticleSystem.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Director.h"

namespace tern {

namespace {

uint32_t textureName(const Texture2D* texture) { return texture ? texture->getName() : 0; }

ParticleSystem* asParticleSystem(Node* child) {
    auto* system = dynamic_cast<ParticleSystem*>(child);
    TN_ASSERT(system != nullptr, "TNParticleBatchNode only supports QuadParticleSystems as children");
    return system;
}

}  // namespace

// Creation

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* batch = new ParticleBatchNode();
    return autoreleasedOrNull(batch, batch->initWithTexture(texture, capacity));
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, int capacity) {
    auto* batch = new ParticleBatchNode();
    return autoreleasedOrNull(batch, batch->initWithFile(imageFile, capacity));
}

ParticleBatchNode::~ParticleBatchNode() {
    // Children that outlive the batch must not keep writing into its atlas.
    for (Node* child : _children) {
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    }
    TN_SAFE_RELEASE(_textureAtlas);
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    // Every child is compared with the atlas's texture and every operation needs the atlas.
    if (!texture) {
        log("tern: ParticleBatchNode: no texture; batch node not made");
        return false;
    }
    if (capacity < 0) capacity = 0;
    _textureAtlas = new TextureAtlas();
    if (!_textureAtlas->initWithTexture(texture, capacity)) {
        log("tern: ParticleBatchNode: no atlas of %d quads; batch node not made", capacity);
        TN_SAFE_RELEASE_NULL(_textureAtlas);
        return false;
    }
    _children.reserve(capacity);
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    // The program state is taken at the first draw: a batch can be built without a GL context.
    return true;
}

bool ParticleBatchNode::initWithFile(const std::string& imageFile, int capacity) {
    TextureCache* cache = GLEnvironment::get()->getTextureCache();
    return initWithTexture(cache ? cache->addImage(imageFile) : nullptr, capacity);
}

// Children

void ParticleBatchNode::addChild(Node* child, int zOrder, int tag) {
    TN_ASSERT(child != nullptr, "Argument must be non-nullptr");
    ParticleSystem* system = asParticleSystem(child);
    TN_ASSERT(textureName(system->getTexture()) == textureName(getTexture()),
              "TNParticleSystem is not using the same texture id");
    addChildByTagOrName(system, zOrder, tag, "", true);
}

void ParticleBatchNode::addChild(Node* child, int zOrder, const std::string& name) {
    TN_ASSERT(child != nullptr, "Argument must be non-nullptr");
    ParticleSystem* system = asParticleSystem(child);
    TN_ASSERT(textureName(system->getTexture()) == textureName(getTexture()),
              "TNParticleSystem is not using the same texture id");
    addChildByTagOrName(system, zOrder, 0, name, false);
}

void ParticleBatchNode::addChildByTagOrName(ParticleSystem* child, int z, int tag, const std::string& name,
                                            bool setTag) {
    // A system whose run does not fit the atlas is refused before anything changes.
    const int64_t needed = _textureAtlas->getTotalQuads() + child->getTotalParticles();
    if (needed > _textureAtlas->getCapacity() && !increaseAtlasCapacityTo(needed)) {
        log("tern: ParticleBatchNode: a system of %d particles does not fit; not added", child->getTotalParticles());
        return;
    }
    if (_children.empty()) setBlendFunc(child->getBlendFunc());
    TN_ASSERT(_blendFunc.src == child->getBlendFunc().src && _blendFunc.dst == child->getBlendFunc().dst,
              "Can't add a ParticleSystem that uses a different blending function");
    const int pos = addChildHelper(child, z, tag, name, setTag);
    int atlasIndex = 0;
    if (pos != 0) {
        auto* previous = static_cast<ParticleSystem*>(_children.at(pos - 1));
        atlasIndex = previous->getAtlasIndex() + previous->getTotalParticles();
    }
    insertChild(child, atlasIndex);
    child->setBatchNode(this);
}

int ParticleBatchNode::addChildHelper(ParticleSystem* child, int z, int tag, const std::string& name, bool setTag) {
    TN_ASSERT(child != nullptr, "Argument must be non-nil");
    TN_ASSERT(child->getParent() == nullptr, "child already added. It can't be added again");
    if (_children.empty()) _children.reserve(4);
    // The list is kept in order at every insertion: there is no lazy sort.
    const int pos = searchNewPositionInChildrenForZ(z);
    _children.insert(pos, child);
    if (setTag) {
        child->setTag(tag);
    } else {
        child->setName(name);
    }
    child->_setLocalZOrder(z);
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->setParent(this);
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    return pos;
}

int ParticleBatchNode::searchNewPositionInChildrenForZ(int z) const {
    const int count = int(_children.size());
    for (int i = 0; i < count; ++i) {
        if (_children.at(i)->getLocalZOrder() > z) return i;
    }
    return count;
}

void ParticleBatchNode::insertChild(ParticleSystem* system, int index) {
    const int64_t used = _textureAtlas->getTotalQuads();
    TN_ASSERT(index >= 0 && index <= used, "Invalid index");
    system->setAtlasIndex(index);
    const int64_t total = system->getTotalParticles();
    if (used + total > _textureAtlas->getCapacity()) {
        if (!increaseAtlasCapacityTo(used + total)) return;
        _textureAtlas->fillWithEmptyQuadsFromIndex(_textureAtlas->getCapacity() - total, total);
    }
    // A run inserted before others pushes them up; one appended at the end needs no move.
    if (index < used) _textureAtlas->moveQuadsFromIndex(index, index + total);
    _textureAtlas->increaseTotalQuadsWith(total);
    updateAllAtlasIndexes();
}

void ParticleBatchNode::updateAllAtlasIndexes() {
    int index = 0;
    for (Node* child : _children) {
        auto* system = static_cast<ParticleSystem*>(child);
        system->setAtlasIndex(index);
        index += system->getTotalParticles();
    }
}

bool ParticleBatchNode::increaseAtlasCapacityTo(int64_t quantity) {
    log("tern: ParticleBatchNode: resizing TextureAtlas capacity from [%lu] to [%lu].",
        static_cast<unsigned long>(_textureAtlas->getCapacity()), static_cast<unsigned long>(quantity));
    if (quantity > TextureAtlas::MAX_CAPACITY || !_textureAtlas->resizeCapacity(quantity)) {
        log("%s : %s", "increaseAtlasCapacityTo", "tern: WARNING: Not enough memory to resize the atlas");
        return false;
    }
    return true;
}

void ParticleBatchNode::getCurrentIndex(int* oldIndex, int* newIndex, Node* child, int z) const {
    bool foundCurrent = false;
    bool foundNew = false;
    int minusOne = 0;
    const int count = int(_children.size());
    for (int i = 0; i < count; ++i) {
        Node* node = _children.at(i);
        if (!foundNew && node->getLocalZOrder() > z) {
            *newIndex = i;
            foundNew = true;
            if (foundCurrent) break;
        }
        if (node == child) {
            *oldIndex = i;
            foundCurrent = true;
            // The child leaves its place before it is inserted again.
            if (!foundNew) minusOne = -1;
            if (foundNew) break;
        }
    }
    if (!foundNew) *newIndex = count;
    *newIndex += minusOne;
}

void ParticleBatchNode::reorderChild(Node* child, int zOrder) {
    TN_ASSERT(child != nullptr, "Child must be non-nullptr");
    ParticleSystem* system = asParticleSystem(child);
    TN_ASSERT(_children.contains(child), "Child doesn't belong to batch");
    if (zOrder == child->getLocalZOrder()) return;
    if (!_children.empty()) {
        int oldIndex = 0;
        int newIndex = 0;
        getCurrentIndex(&oldIndex, &newIndex, child, zOrder);
        if (oldIndex != newIndex) {
            child->retain();
            _children.erase(oldIndex);
            _children.insert(newIndex, child);
            child->release();
            const int oldAtlasIndex = system->getAtlasIndex();
            updateAllAtlasIndexes();
            _textureAtlas->moveQuadsFromIndex(oldAtlasIndex, system->getTotalParticles(), system->getAtlasIndex());
            system->updateWithNoTime();
        }
    }
    child->_setLocalZOrder(zOrder);
    child->setOrderOfArrival(s_globalOrderOfArrival++);
}

void ParticleBatchNode::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    ParticleSystem* system = asParticleSystem(child);
    TN_ASSERT(_children.contains(child), "TNParticleBatchNode doesn't contain the sprite. Can't remove it");
    const int64_t index = system->getAtlasIndex();
    const int64_t total = system->getTotalParticles();
    if (index >= 0 && index + total <= _textureAtlas->getTotalQuads()) {
        _textureAtlas->removeQuadsAtIndex(index, total);
        _textureAtlas->fillWithEmptyQuadsFromIndex(_textureAtlas->getTotalQuads(), total);
    }
    system->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
    updateAllAtlasIndexes();
}

void ParticleBatchNode::removeChildAtIndex(int index, bool doCleanup) { removeChild(_children.at(index), doCleanup); }

void ParticleBatchNode::removeAllChildrenWithCleanup(bool doCleanup) {
    for (Node* child : _children) {
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    }
    Node::removeAllChildrenWithCleanup(doCleanup);
    _textureAtlas->removeAllQuads();
}

void ParticleBatchNode::disableParticle(int particleIndex) {
    if (particleIndex < 0 || particleIndex >= _textureAtlas->getCapacity()) return;
    V3F_C4B_T2F_Quad& quad = _textureAtlas->getQuads()[particleIndex];
    quad.bottomLeft.position.x = quad.bottomLeft.position.y = 0.0f;
    quad.bottomRight.position.x = quad.bottomRight.position.y = 0.0f;
    quad.topLeft.position.x = quad.topLeft.position.y = 0.0f;
    quad.topRight.position.x = quad.topRight.position.y = 0.0f;
}

// Texture and drawing

Texture2D* ParticleBatchNode::getTexture() const { return _textureAtlas ? _textureAtlas->getTexture() : nullptr; }

void ParticleBatchNode::setTexture(Texture2D* texture) {
    _textureAtlas->setTexture(texture);
    if (texture && !texture->hasPremultipliedAlpha() && _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED)
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void ParticleBatchNode::updateBlendFunc() {
    Texture2D* texture = getTexture();
    if (texture && !texture->hasPremultipliedAlpha()) _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void ParticleBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!isVisitableByVisitingCamera()) return;
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    draw(renderer, _modelViewTransform, flags);
    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ParticleBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_textureAtlas || _textureAtlas->getTotalQuads() == 0 || !renderer) return;
    if (!_glProgramState) {
        GLProgramState* state =
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        if (!state) return;
        setGLProgramState(state);
    }
    GLProgram* program = getGLProgram();
    if (!program) return;
    _batchCommand.init(_globalZOrder, program, _blendFunc, _textureAtlas, transform, flags);
    renderer->addCommand(&_batchCommand);
}

}  // namespace tern

#pragma once
// Draws several particle systems that share one texture and one blend function with one texture atlas
// and one command. Each child (a particle system) owns a run of quads in the atlas, one per particle of
// its capacity, the runs lying back to back in child order from quad 0; the children keep simulating
// on their own and write into their runs. The children list is always ordered by local Z (equal
// orders in order of arrival). An atlas holds at most TextureAtlas::MAX_CAPACITY quads: a child that
// would not fit is not added (logged). Main thread only.
#include <cstdint>
#include <string>

#include "tern/math/ternTypes.h"
#include "tern/renderer/BatchCommand.h"
#include "tern/scene/Node.h"
#include "tern/scene/Protocols.h"

namespace tern {

class ParticleSystem;
class TextureAtlas;

class ParticleBatchNode : public Node, public TextureProtocol {
public:
    static constexpr int DEFAULT_CAPACITY = 500;

    // Autoreleased batch node, or null for a null texture, an image that cannot be loaded or an atlas
    // that cannot be made (logged).
    static ParticleBatchNode* createWithTexture(Texture2D* texture, int capacity = DEFAULT_CAPACITY);
    static ParticleBatchNode* create(const std::string& imageFile, int capacity = DEFAULT_CAPACITY);

    ~ParticleBatchNode() override;

    [[nodiscard]] bool initWithTexture(Texture2D* texture, int capacity);
    [[nodiscard]] bool initWithFile(const std::string& imageFile, int capacity);

    // Children must be particle systems on the atlas's texture with the batch's blend function.
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    // Makes room for the system's run at the atlas index and renumbers the runs.
    void insertChild(ParticleSystem* system, int index);
    void removeChild(Node* child, bool cleanup) override;
    void removeChildAtIndex(int index, bool doCleanup);
    void removeAllChildrenWithCleanup(bool doCleanup) override;
    void reorderChild(Node* child, int zOrder) override;
    // Collapses the quad so that it draws nothing (a dead particle's).
    void disableParticle(int particleIndex);

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Draws the atlas; the children are not visited (their quads are already in it).
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

protected:
    ParticleBatchNode() = default;

    void addChildByTagOrName(ParticleSystem* child, int z, int tag, const std::string& name, bool setTag);
    int addChildHelper(ParticleSystem* child, int z, int tag, const std::string& name, bool setTag);
    int searchNewPositionInChildrenForZ(int z) const;
    void getCurrentIndex(int* oldIndex, int* newIndex, Node* child, int z) const;
    void updateAllAtlasIndexes();
    // False (logged) when the atlas cannot hold that many quads.
    bool increaseAtlasCapacityTo(int64_t quantity);
    void updateBlendFunc();

    TextureAtlas* _textureAtlas = nullptr;  // owned
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;
};

}  // namespace tern

#pragma once
// The particle system that draws: each live particle is one textured, coloured, rotated square, all
// quads of a system lie in one array, and one quad command per frame hands them to the renderer,
// which batches it with other commands of the same texture, program and blend function. Joined to a
// ParticleBatchNode, the system writes its quads into the batch's atlas instead.
//
// The quads and their indices are plain memory, so a system can be made, simulated and inspected
// without a GL context; the GPU copy of the quads (a vertex and an index buffer, and a vertex array
// object where the context has them) is made at the first draw under a view with a GL context, and
// refreshed after each step from then on. The shader program is also taken at the first draw. A system without a
// texture, or one whose growth failed, draws nothing. Main thread only.
#include <cstdint>
#include <string>

#include "tern/math/ternTypes.h"
#include "tern/particle/ParticleSystem.h"
#include "tern/renderer/QuadCommand.h"

namespace tern {

class EventCustom;
class SpriteFrame;

class ParticleSystemQuad : public ParticleSystem {
public:
    // Capacity 150.
    static ParticleSystemQuad* create();
    // From a particle list file, or null.
    static ParticleSystemQuad* create(const std::string& filename);
    // From a particle list dictionary (texture file names as written), or null.
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    ~ParticleSystemQuad() override;

    // "<ParticleSystemQuad | Tag = %d, Total Particles = %d>".
    std::string getDescription() const override;

    [[nodiscard]] bool initWithTotalParticles(int numberOfParticles) override;

    // Maps the whole texture onto every quad.
    void setTexture(Texture2D* texture) override;
    // Maps the rectangle (in points) of the texture onto every quad.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    // The frame's texture, mapped whole; a frame with an offset is a programming error.
    void setDisplayFrame(SpriteFrame* spriteFrame);

    void updateParticleQuads() override;
    // Writes the corners of a square of side size centred on position, turned clockwise by rotation
    // degrees; only x and y of the vertices change.
    void updatePosWithParticle(V3F_C4B_T2F_Quad* quad, const Vec2& position, float size, float rotation);
    void postStep() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

    // Grows the storage when needed, then restarts the system. A failed growth leaves a system of no
    // particles (logged). A batched system keeps its count (logged).
    void setTotalParticles(int totalParticles) override;
    void setBatchNode(ParticleBatchNode* batchNode) override;

    // Drops the GL names (they died with the old context); the next draw makes new ones.
    void listenRendererRecreated(EventCustom* event);

    // The system's own quads (null while batched) and their indices, for inspection.
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    const unsigned short* getIndices() const { return _indices; }

protected:
    ParticleSystemQuad() = default;

    [[nodiscard]] bool allocMemory();
    void initIndices();
    void initTexCoordsWithRect(const Rect& rect);
    void updateTexCoords();
    void setupVBOandVAO();
    void setupVBO();
    // Makes the GPU copy when the system draws by itself and has none yet.
    void setupGL();
    void deleteGL();
    // The state after a failed growth: no particles, no storage, nothing to draw.
    void dropStorage();
    // The quads the system writes: its own, or its run of the batch atlas; null when there are none.
    V3F_C4B_T2F_Quad* firstQuad() const;
    // Grows a block of quads or indices (std::realloc): a seam for tests of a failed growth.
    virtual void* resizeBlock(void* block, size_t bytes);

    V3F_C4B_T2F_Quad* _quads = nullptr;  // _totalParticles quads, owned; null while batched
    unsigned short* _indices = nullptr;  // 6 per quad, owned
    uint32_t _vaoName = 0;
    uint32_t _bufferNames[2] = {0, 0};  // [0] quads, [1] indices
    bool _glReady = false;
    bool _usesVAO = false;
    QuadCommand _quadCommand;
};

}  // namespace tern

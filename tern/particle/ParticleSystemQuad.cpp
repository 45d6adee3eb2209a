/*
 * Turns the live particles of a simulated system into textured quads and hands them to the
 * renderer. Each update rewrites corner positions and colours for the live particles, while
 * texture coordinates are written for the whole capacity whenever the texture, the rectangle or
 * the storage changes. Quads go either to an array the system owns or to its run of a batch node's
 * atlas, and firstQuad picks between the two. An unbatched system also gets GL buffers at its
 * first draw, and _glReady tells the later steps whether those exist. Capacity changes and moves
 * in or out of a batch replace or free the arrays, so indices, texture coordinates and buffers
 * have to be brought back in line afterwards.
 */
#include "tern/particle/ParticleSystemQuad.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/Mat4.h"
#include "tern/particle/ParticleBatchNode.h"
#include "tern/platform/GLView.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/Director.h"
#include "tern/scene/SpriteFrame.h"

namespace tern {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr size_t kQuadBytes = sizeof(V3F_C4B_T2F_Quad);
constexpr size_t kQuadIndexBytes = 6 * sizeof(unsigned short);

// The GPU copy is made only where a view has a context: a system drawn into a recording renderer
// (tests, tools) keeps to memory.
bool glContextReady() {
    Director* director = Director::getInstanceIfCreated();
    GLView* view = director ? director->getOpenGLView() : nullptr;
    return view && view->isOpenGLReady();
}

// A colour channel as a byte: truncated toward zero, low 8 bits kept; NaN and huge values give 0.
uint8_t channelByte(float value) {
    // The test is written as a negation because every comparison with NaN is false, which sends
    // NaN to the return. The bounds keep the float-to-int cast defined. Channels above 1 wrap
    // instead of saturating: 1.5 * 255 = 382.5 becomes 382, whose low byte is 126.
    if (!(value > float(INT32_MIN) && value < float(INT32_MAX))) return 0;
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFF);
}

}  // namespace

// Creation

ParticleSystemQuad* ParticleSystemQuad::create() {
    auto* system = new ParticleSystemQuad();
    return autoreleasedOrNull(system, system->init());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& filename) {
    auto* system = new ParticleSystemQuad();
    return autoreleasedOrNull(system, system->initWithFile(filename));
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    auto* system = new ParticleSystemQuad();
    return autoreleasedOrNull(system, system->initWithDictionary(dictionary, ""));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    auto* system = new ParticleSystemQuad();
    return autoreleasedOrNull(system, system->initWithTotalParticles(numberOfParticles));
}

ParticleSystemQuad::~ParticleSystemQuad() {
    // A batched system owns nothing here: joining a batch frees both arrays and deletes the GL
    // names, and setupGL refuses to make new ones while batched.
    if (!_batchNode) {
        std::free(_quads);
        std::free(_indices);
        deleteGL();
    }
}

std::string ParticleSystemQuad::getDescription() const {
    return StringUtils::format("<ParticleSystemQuad | Tag = %d, Total Particles = %d>", _tag, _totalParticles);
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles) {
    // The count reaches this class only through the base call, so it must come before allocMemory
    // and initIndices, which both read _totalParticles.
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    if (_batchNode) return true;  // the quads live in the batch's atlas
    if (!allocMemory()) return false;
    initIndices();
    // Matters when a system that has already drawn is initialised again: its buffers still have
    // the old size and contents. On a first init _glReady is false and the buffers wait for draw.
    if (_glReady) _usesVAO ? setupVBOandVAO() : setupVBO();
    return true;
}

bool ParticleSystemQuad::allocMemory() {
    TN_ASSERT(!_batchNode, "Memory should not be alloced when not using batchNode");
    // Freeing first lets a repeated init replace the arrays; their contents are lost, so callers
    // must rebuild indices and texture coordinates.
    std::free(_quads);
    std::free(_indices);
    // One quad at least, so that an empty system still has storage to point at.
    const size_t slots = size_t(std::max(_totalParticles, 1));
    _quads = static_cast<V3F_C4B_T2F_Quad*>(std::malloc(kQuadBytes * slots));
    _indices = static_cast<unsigned short*>(std::malloc(kQuadIndexBytes * slots));
    if (!_quads || !_indices) {
        log("tern: Particle system: not enough memory");
        TN_SAFE_FREE(_quads);
        TN_SAFE_FREE(_indices);
        return false;
    }
    // Zeroed quads collapse to a point at the origin with no colour, so slots that no particle has
    // filled hold defined values.
    std::memset(static_cast<void*>(_quads), 0, kQuadBytes * slots);
    std::memset(_indices, 0, kQuadIndexBytes * slots);
    return true;
}

// Makes two triangles per quad that share the edge between its second and third vertices. Quad 2
// has base 8 and gets 8, 9, 10 and 11, 10, 9. Indices are 16 bits wide, so they can tell 16384
// quads apart, the last vertex being 65535.
void ParticleSystemQuad::initIndices() {
    if (!_indices) return;
    for (int i = 0; i < _totalParticles; ++i) {
        const auto base = static_cast<unsigned short>(i * 4);
        unsigned short* index = _indices + size_t(i) * 6;
        index[0] = base;
        index[1] = static_cast<unsigned short>(base + 1);
        index[2] = static_cast<unsigned short>(base + 2);
        index[3] = static_cast<unsigned short>(base + 3);
        index[4] = static_cast<unsigned short>(base + 2);
        index[5] = static_cast<unsigned short>(base + 1);
    }
}

// Zeroing _allocatedParticles makes the next positive setTotalParticles take the growth branch,
// where reallocating the null pointers acts as a fresh allocation. Quads in a batch atlas are left
// alone because they belong to the atlas.
void ParticleSystemQuad::dropStorage() {
    _particleData.release();
    if (!_batchNode) {
        TN_SAFE_FREE(_quads);
        TN_SAFE_FREE(_indices);
    }
    _allocatedParticles = _totalParticles = _particleCount = 0;
}

V3F_C4B_T2F_Quad* ParticleSystemQuad::firstQuad() const {
    if (!_batchNode) return _quads;
    TextureAtlas* atlas = _batchNode->getTextureAtlas();
    // The whole run must fit, not just the live part, because initTexCoordsWithRect writes
    // _totalParticles quads. With index 90, 20 particles and a capacity of 100, the sum 110 gives
    // null. Widening to 64 bits keeps the sum from overflowing.
    if (!atlas || _atlasIndex < 0 || int64_t(_atlasIndex) + _totalParticles > atlas->getCapacity()) return nullptr;
    return atlas->getQuads() + _atlasIndex;
}

// Texture

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& rect) {
    const float scale = GLEnvironment::get()->getContentScaleFactor();
    // The rectangle comes in points while the texture is measured in pixels, so it is scaled
    // before the two are divided.
    const Rect pixels(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale, rect.size.height * scale);
    float wide = rect.size.width;
    float high = rect.size.height;
    // Without a texture the rectangle's own size is the divisor, which keeps the arithmetic going
    // until a real texture remaps the quads.
    if (_texture) {
        wide = float(_texture->getPixelsWide());
        high = float(_texture->getPixelsHigh());
    }
    // Half a texel inside the rectangle on every side, so neighbours in the image never bleed in.
    const float left = (pixels.origin.x * 2 + 1) / (wide * 2);
    const float vTop = (pixels.origin.y * 2 + 1) / (high * 2);
    // The width shrinks by one whole texel, half for each side. A full 64-pixel texture gives left
    // = 1/128 and right = 1/128 + 126/128 = 127/128.
    const float right = left + (pixels.size.width * 2 - 2) / (wide * 2);
    const float vBottom = vTop + (pixels.size.height * 2 - 2) / (high * 2);

    V3F_C4B_T2F_Quad* quads = firstQuad();
    if (!quads) return;
    // Covers the full capacity and not just the live particles, since updateParticleQuads never
    // writes texture coordinates and a particle born later must find its slot already mapped.
    for (int i = 0; i < _totalParticles; ++i) {
        quads[i].topLeft.texCoord = Tex2F(left, vTop);
        quads[i].topRight.texCoord = Tex2F(right, vTop);
        quads[i].bottomLeft.texCoord = Tex2F(left, vBottom);
        quads[i].bottomRight.texCoord = Tex2F(right, vBottom);
    }
}

// Restores the mapping after setTotalParticles has cleared the quads. The size is taken in points
// because initTexCoordsWithRect applies the content scale itself.
void ParticleSystemQuad::updateTexCoords() {
    if (!_texture) return;
    const Size size = _texture->getContentSize();
    initTexCoordsWithRect(Rect(0, 0, size.width, size.height));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    // Textures are compared by GL name, so another object with the same name does not replace the
    // held one. The base setter is called explicitly because this class's setTexture comes back
    // here and would recurse. The rectangle is mapped even if the texture stays.
    if (!_texture || (texture && texture->getName() != _texture->getName())) ParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    // Clearing the texture leaves the old coordinates in the quads; draw submits nothing until a
    // texture is set again, and that remaps them.
    if (!texture) {
        ParticleSystem::setTexture(nullptr);
        return;
    }
    const Size size = texture->getContentSize();
    setTextureWithRect(texture, Rect(0, 0, size.width, size.height));
}

void ParticleSystemQuad::setDisplayFrame(SpriteFrame* spriteFrame) {
    // Quads are centred on the particle position with no term for a frame offset. The frame is
    // dereferenced at once, so it must not be null.
    TN_ASSERT(spriteFrame->getOffsetInPixels().isZero(), "QuadParticle only supports SpriteFrames with no offsets");
    Texture2D* texture = spriteFrame->getTexture();
    // If the texture already has the same GL name nothing is touched, so a rectangle mapped
    // earlier by setTextureWithRect stays in force.
    if (!_texture || (texture && texture->getName() != _texture->getName())) setTexture(texture);
}

// Quads from particles

void ParticleSystemQuad::updatePosWithParticle(V3F_C4B_T2F_Quad* quad, const Vec2& position, float size,
                                               float rotation) {
    const float half = size / 2;
    const float x1 = -half;
    const float y1 = -half;
    const float x2 = half;
    const float y2 = half;
    const float x = position.x;
    const float y = position.y;
    // The usual rotation formula turns counter-clockwise with y up, so the negated angle turns
    // clockwise. For size 10 at (100, 50) and 90 degrees, cr is 0 and sr is -1, which moves the
    // top right corner from (105, 55) to (105, 45).
    const float r = -rotation * kDegreesToRadians;
    const float cr = std::cos(r);
    const float sr = std::sin(r);
    quad->bottomLeft.position.x = x1 * cr - y1 * sr + x;
    quad->bottomLeft.position.y = x1 * sr + y1 * cr + y;
    quad->bottomRight.position.x = x2 * cr - y1 * sr + x;
    quad->bottomRight.position.y = x2 * sr + y1 * cr + y;
    quad->topRight.position.x = x2 * cr - y2 * sr + x;
    quad->topRight.position.y = x2 * sr + y2 * cr + y;
    quad->topLeft.position.x = x1 * cr - y2 * sr + x;
    quad->topLeft.position.y = x1 * sr + y2 * cr + y;
}

// Writes positions first and colours second, for the first _particleCount quads only. Later slots
// keep their old contents, which an unbatched draw leaves out by submitting just the live count.
void ParticleSystemQuad::updateParticleQuads() {
    if (_particleCount <= 0) return;
    V3F_C4B_T2F_Quad* quads = firstQuad();
    if (!quads) return;
    const ParticleData& p = _particleData;
    // The batch node draws with its own transform, so batched quads carry the system's position.
    const Vec2 offset = _batchNode ? _position : Vec2::ZERO;

    if (_positionType == PositionType::WORLD) {
        // Each particle's birthplace stays fixed in the world while the node moves.
        const Mat4 worldToNode = getWorldToNodeTransform();
        // p1 is the node's present origin and p2 the birthplace, both in node space; their
        // difference undoes the node's movement since birth. With a node moved to x = 100, a
        // birthplace of 80 and a travel of 5, the centre is 5 - (0 + 20) = -15, which lands at
        // world x = 85.
        const Vec2 current = convertToWorldSpace(Vec2::ZERO);
        Vec3 p1(current.x, current.y, 0);
        worldToNode.transformPoint(&p1);
        for (int i = 0; i < _particleCount; ++i) {
            Vec3 p2(p.startPosX[i], p.startPosY[i], 0);
            worldToNode.transformPoint(&p2);
            const Vec2 centre(p.posx[i] - (p1.x - p2.x) + offset.x, p.posy[i] - (p1.y - p2.y) + offset.y);
            updatePosWithParticle(&quads[i], centre, p.size[i], p.rotation[i]);
        }
    } else if (_positionType == PositionType::PARENT) {
        // Birthplaces are in the parent's space here, so subtracting positions is enough. A node
        // at x = 30 with a particle born at 10 that travelled 5 gives 5 - 20 = -15, drawn at 15 in
        // the parent. When batched, the offset of 30 is added and gives the same 15 directly.
        const Vec2 current = _position;
        for (int i = 0; i < _particleCount; ++i) {
            const Vec2 centre(p.posx[i] - (current.x - p.startPosX[i]) + offset.x,
                              p.posy[i] - (current.y - p.startPosY[i]) + offset.y);
            updatePosWithParticle(&quads[i], centre, p.size[i], p.rotation[i]);
        }
    } else {
        // Birthplaces are ignored in this mode, so particles already emitted move along with the
        // node.
        for (int i = 0; i < _particleCount; ++i) {
            updatePosWithParticle(&quads[i], Vec2(p.posx[i] + offset.x, p.posy[i] + offset.y), p.size[i],
                                  p.rotation[i]);
        }
    }

    for (int i = 0; i < _particleCount; ++i) {
        Color4B color;
        // Colours are multiplied by alpha when opacity is to modify RGB. Red 0.5 with alpha 0.5
        // gives 0.25 * 255 = 63.75, stored as 63, against 127 in the other branch; alpha is 127 in
        // both.
        if (_opacityModifyRGB) {
            color = Color4B(channelByte(p.colorR[i] * p.colorA[i] * 255), channelByte(p.colorG[i] * p.colorA[i] * 255),
                            channelByte(p.colorB[i] * p.colorA[i] * 255), channelByte(p.colorA[i] * 255));
        } else {
            color = Color4B(channelByte(p.colorR[i] * 255), channelByte(p.colorG[i] * 255),
                            channelByte(p.colorB[i] * 255), channelByte(p.colorA[i] * 255));
        }
        quads[i].bottomLeft.color = color;
        quads[i].bottomRight.color = color;
        quads[i].topLeft.color = color;
        quads[i].topRight.color = color;
    }
}

// Drawing and the GPU copy

void ParticleSystemQuad::setupGL() {
    // Runs on every draw, so the cheap flag is tested first. Batched systems and those without
    // storage or a ready context leave with the state unchanged, and the next draw tries again.
    if (_glReady || _batchNode || !_quads || !glContextReady()) return;
    // The answer is stored because later rebuilds and deleteGL must follow the same path that made
    // the objects.
    _usesVAO = GLEnvironment::get()->supportsShareableVAO();
    if (_usesVAO) {
        setupVBOandVAO();
    } else {
        setupVBO();
    }
    _glReady = true;
}

void ParticleSystemQuad::deleteGL() {
    // With no GPU copy no GL function is called, so a system that never met a context can be
    // destroyed without one.
    if (!_glReady) return;
    glDeleteBuffers(2, _bufferNames);
    _bufferNames[0] = _bufferNames[1] = 0;
    if (_usesVAO) {
        glDeleteVertexArrays(1, &_vaoName);
        GL::bindVAO(0);
        _vaoName = 0;
    }
    _glReady = false;
}

void ParticleSystemQuad::setupVBOandVAO() {
    // A rebuild replaces existing objects, so the old ones are deleted first to avoid a leak. On a
    // first call the names are 0, which GL ignores.
    glDeleteBuffers(2, _bufferNames);
    glDeleteVertexArrays(1, &_vaoName);
    GL::bindVAO(0);

    glGenVertexArrays(1, &_vaoName);
    // While bound, the vertex array object records the attribute layout and the element buffer set
    // below.
    GL::bindVAO(_vaoName);
    glGenBuffers(2, _bufferNames);

    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    glBindBuffer(GL_ARRAY_BUFFER, _bufferNames[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadBytes * size_t(_totalParticles)), _quads, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    // Only x and y are read from the three-float position; the stride steps over z.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, position)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, color)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, texCoord)));

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _bufferNames[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kQuadIndexBytes * size_t(_totalParticles)), _indices,
                 GL_STATIC_DRAW);

    // The vertex array must be unbound before the element buffer. That binding is part of the
    // vertex array's state, and clearing it first would detach the indices from it.
    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    TN_CHECK_GL_ERROR();
}

// Uploads the same data as the vertex array path but records no attribute layout. The quads are
// marked dynamic because postStep rewrites them, the indices static because they do not depend on
// the particles.
void ParticleSystemQuad::setupVBO() {
    glDeleteBuffers(2, _bufferNames);
    glGenBuffers(2, _bufferNames);
    glBindBuffer(GL_ARRAY_BUFFER, _bufferNames[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadBytes * size_t(_totalParticles)), _quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _bufferNames[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kQuadIndexBytes * size_t(_totalParticles)), _indices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    TN_CHECK_GL_ERROR();
}

void ParticleSystemQuad::postStep() {
    // Before the first draw, and while batched, _glReady is false and the step stays in memory
    // only. The first draw then uploads the current quads when it creates the buffers.
    if (!_glReady || !_quads) return;
    glBindBuffer(GL_ARRAY_BUFFER, _bufferNames[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(kQuadBytes * size_t(_totalParticles)), _quads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    TN_CHECK_GL_ERROR();
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Without a texture there is nothing to draw with.
    if (_particleCount <= 0 || !_texture || !_quads || !renderer) return;
    setupGL();
    if (!_glProgramState) {
        GLProgramState* state =
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        if (!state) return;
        setGLProgramState(state);
    }
    // Only live quads are submitted, straight from the system's own array. The command is a member
    // because the renderer is given its address, which has to outlast this call.
    _quadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, _quads, _particleCount,
                      transform, flags);
    renderer->addCommand(&_quadCommand);
}

void ParticleSystemQuad::listenRendererRecreated(EventCustom*) {
    // The old names died with the old context.
    _bufferNames[0] = _bufferNames[1] = 0;
    // Names are forgotten, not deleted: in the new context the same numbers may belong to other
    // objects, and the delete calls at the start of the setup functions would destroy those.
    _vaoName = 0;
    _glReady = false;
}

// Capacity and batching

void ParticleSystemQuad::setTotalParticles(int totalParticles) {
    totalParticles = saneParticleCount(totalParticles);
    if (_batchNode) {
        // The batch node sized this system's run of its atlas; it cannot change underneath it.
        if (totalParticles != _totalParticles)
            log("tern: Particle system: a batched system keeps its %d particles", _totalParticles);
        return;
    }
    if (totalParticles > _allocatedParticles) {
        // The particles do not survive the new arrays.
        _particleCount = 0;
        _particleData.release();
        if (!_particleData.init(totalParticles)) {
            log("Particle system: not enough memory");
            dropStorage();
            return;
        }
        // Each successful result is stored at once because the old pointer is dead by then, while
        // a failed realloc leaves the old block valid. If the quads grow and the indices fail, the
        // members hold one new and one old block, and dropStorage frees both.
        auto* quads = static_cast<V3F_C4B_T2F_Quad*>(resizeBlock(_quads, kQuadBytes * size_t(totalParticles)));
        if (quads) _quads = quads;
        auto* indices = static_cast<unsigned short*>(resizeBlock(_indices, kQuadIndexBytes * size_t(totalParticles)));
        if (indices) _indices = indices;
        if (!quads || !indices) {
            log("Particle system: out of memory");
            dropStorage();
            return;
        }
        // Grown memory has undefined contents in its new part. Clearing everything also wipes the
        // texture coordinates, hence updateTexCoords below.
        std::memset(static_cast<void*>(_quads), 0, kQuadBytes * size_t(totalParticles));
        std::memset(_indices, 0, kQuadIndexBytes * size_t(totalParticles));
        _allocatedParticles = totalParticles;
        // Has to be set before the next calls, since index building, buffer sizes and texture
        // mapping all read _totalParticles.
        _totalParticles = totalParticles;
        initIndices();
        if (_glReady) _usesVAO ? setupVBOandVAO() : setupVBO();
        updateTexCoords();
    } else {
        _totalParticles = totalParticles;
    }
    // Ties the rate to the capacity so that one lifespan of emission fills it: 100 particles
    // living 4 seconds give 25 per second.
    setEmissionRate(float(_totalParticles) / _lifespan);
    resetSystem();
}

void* ParticleSystemQuad::resizeBlock(void* block, size_t bytes) { return std::realloc(block, bytes); }

void ParticleSystemQuad::setBatchNode(ParticleBatchNode* batchNode) {
    if (_batchNode == batchNode) return;
    // Kept because the base call replaces _batchNode, and the texture is still needed from the old
    // batch. That call must come before allocMemory, which asserts that there is no batch.
    ParticleBatchNode* oldBatch = _batchNode;
    ParticleSystem::setBatchNode(batchNode);
    if (!batchNode) {
        // Drawing by itself again: own quads, mapped to the batch's texture.
        if (!allocMemory()) {
            dropStorage();
            return;
        }
        initIndices();
        // The new quads are zeroed, so this call is needed for the mapping even when the texture
        // is unchanged. No buffers are made here; the next draw does that.
        setTexture(oldBatch->getTexture());
    } else if (!oldBatch) {
        // The atlas run takes over the present quads, including texture coordinates that later
        // updates would not rewrite. The copy must precede the frees below and is skipped if the
        // run does not fit. Moving straight from one batch to another reaches neither branch, as
        // there are no own quads to copy or free.
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        if (_quads && atlas && _atlasIndex >= 0 && int64_t(_atlasIndex) + _totalParticles <= atlas->getCapacity()) {
            std::memcpy(atlas->getQuads() + _atlasIndex, _quads, kQuadBytes * size_t(_totalParticles));
        }
        TN_SAFE_FREE(_quads);
        TN_SAFE_FREE(_indices);
        deleteGL();
    }
}

}  // namespace tern

/*
 * Keeps an array of textured quads in CPU memory, with a matching index array, and draws ranges of
 * it from GL buffers. Quad edits change only the CPU copy; _dirty records that the vertex buffer
 * is behind, and the next non-empty draw uploads the quads in use. setupGL makes the GL objects,
 * normally at the first draw, with a vertex array object where supported and plain buffers
 * otherwise. _capacity sizes both arrays and both buffers, and _totalQuads must stay within it. An
 * init method has to succeed before quads are stored.
 */
#include "tern/renderer/TextureAtlas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/TNGL.h"
#include "tern/renderer/Texture2D.h"

namespace tern {

namespace {
constexpr size_t kQuadBytes = sizeof(V3F_C4B_T2F_Quad);

// The two triangles of every quad: (top-left, bottom-left, top-right), (bottom-right, top-right, bottom-left).
template <class Index>
void writeIndexPattern(Index* indices, ssize_t capacity) {
    // Quad i owns vertices 4i to 4i + 3, so i = 2 gives the indices 8, 9, 10, 11, 10, 9. The last
    // vertex number must fit Index: in 16 bits quad 16383 ends at vertex 65535, and one more would
    // wrap to 0.
    for (ssize_t i = 0; i < capacity; ++i) {
        const auto base = static_cast<Index>(i * 4);
        Index* quad = indices + i * 6;
        quad[0] = base;
        quad[1] = static_cast<Index>(base + 1);
        quad[2] = static_cast<Index>(base + 2);
        quad[3] = static_cast<Index>(base + 3);
        quad[4] = static_cast<Index>(base + 2);
        quad[5] = static_cast<Index>(base + 1);
    }
}

// Position, colour and texture coordinates of the bound array buffer, at their fixed locations.
void pointVertexAttributes() {
    // The offsets refer to the buffer bound to GL_ARRAY_BUFFER at each call, so it must be bound
    // first. The stride is one vertex, not one quad. Colour bytes are normalised: 255 reaches the
    // shader as 1.0.
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, position)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, color)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<GLvoid*>(offsetof(V3F_C4B_T2F, texCoord)));
}
}  // namespace

// A failed load or allocation deletes the half-made atlas and gives nullptr. A successful one is
// autoreleased, so a caller that keeps it must retain it.
TextureAtlas* TextureAtlas::create(const std::string& file, ssize_t capacity) {
    auto* atlas = new TextureAtlas();
    if (atlas && atlas->initWithFile(file, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, ssize_t capacity) {
    auto* atlas = new TextureAtlas();
    if (atlas && atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

// Both arrays are returned with free, so they must come from the malloc family. GL names are
// deleted only once setupGL has run, and the GL context must then be current.
TextureAtlas::~TextureAtlas() {
    std::free(_quads);
    std::free(_indices);
    if (_glReady) {
        glDeleteBuffers(2, _buffersVBO);
        if (_usesVAO) {
            glDeleteVertexArrays(1, &_VAOname);
            GL::bindVAO(0);
        }
    }
    TN_SAFE_RELEASE(_texture);
}

bool TextureAtlas::initWithFile(const std::string& file, ssize_t capacity) {
    Texture2D* texture = RendererEnvironment::get()->addImage(file);
    if (!texture) {
        log("tern: Could not open file: %s", file.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

// Retains the texture and allocates zeroed arrays; the GL buffers wait for setupGL. It is meant
// for an atlas that holds no arrays yet.
bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity) {
    TN_ASSERT(capacity >= 0, "Capacity must be >= 0");
    TN_ASSERT(_quads == nullptr && _indices == nullptr, "_quads and _indices should be nullptr.");
    if (capacity > getMaxCapacity()) {
        log("tern: TextureAtlas: capacity %zd is above %zd quads (%d-bit indices); atlas not made", capacity,
            getMaxCapacity(), _wideIndices ? 32 : 16);
        return false;
    }
    _capacity = capacity;
    _totalQuads = 0;
    setTexture(texture);

    _quads = static_cast<V3F_C4B_T2F_Quad*>(std::calloc(size_t(_capacity), kQuadBytes));
    _indices = std::calloc(size_t(_capacity), quadIndexBytes());
    // calloc may return null for a capacity of 0, which is a valid empty atlas, so null is a
    // failure only above 0. Clearing _texture keeps the destructor from releasing it again.
    if ((!_quads || !_indices) && _capacity > 0) {
        TN_SAFE_FREE(_quads);
        TN_SAFE_FREE(_indices);
        TN_SAFE_RELEASE_NULL(_texture);
        _capacity = 0;
        return false;
    }
    setupIndices();
    _dirty = true;
    return true;
}

std::string TextureAtlas::getDescription() const {
    return StringUtils::format("<TextureAtlas | totalQuads = %d>", int(_totalQuads));
}

uint32_t TextureAtlas::getTextureName() const { return RendererEnvironment::get()->getTextureName(_texture); }

void TextureAtlas::setTexture(Texture2D* texture) {
    // Retaining first matters when the same texture is set again: releasing first could destroy
    // it.
    TN_SAFE_RETAIN(texture);
    TN_SAFE_RELEASE(_texture);
    _texture = texture;
}

// The caller may write through the pointer, so the quads count as changed at once. The pointer
// goes stale when resizeCapacity or setQuads replaces the array.
V3F_C4B_T2F_Quad* TextureAtlas::getQuads() {
    _dirty = true;
    return _quads;
}

// Six indices per quad: 12 bytes with 16-bit indices, 24 with 32-bit ones.
size_t TextureAtlas::quadIndexBytes() const { return 6 * (_wideIndices ? sizeof(uint32_t) : sizeof(uint16_t)); }

void TextureAtlas::setupIndices() {
    if (_wideIndices) {
        writeIndexPattern(static_cast<uint32_t*>(_indices), _capacity);
    } else {
        writeIndexPattern(static_cast<uint16_t*>(_indices), _capacity);
    }
}

bool TextureAtlas::useWideIndices() {
    if (_wideIndices) return true;
    // The new array is allocated before the old one is freed, so a failure leaves the atlas usable
    // with 16-bit indices. Nothing is copied, since the pattern follows from the capacity alone.
    void* indices = _capacity > 0 ? std::calloc(size_t(_capacity), 6 * sizeof(uint32_t)) : nullptr;
    if (!indices && _capacity > 0) {
        log("tern: TextureAtlas: not enough memory for 32-bit indices");
        return false;
    }
    std::free(_indices);
    _indices = indices;
    // This flag picks the element type in setupIndices and the byte size in mapBuffers, so it is
    // set before both.
    _wideIndices = true;
    setupIndices();
    mapBuffers();
    return true;
}

// Takes ownership of the array, which is later passed to free or realloc. Capacity and total stay
// as they are, so it must have room for _capacity quads.
void TextureAtlas::setQuads(V3F_C4B_T2F_Quad* quads) {
    if (quads == _quads) return;  // the array held already stays
    std::free(_quads);
    _quads = quads;
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index) {
    TN_ASSERT(index >= 0 && index < _capacity, "updateQuadWithTexture: Invalid index");
    // Writing past the end extends the total: with 3 quads in use, index 5 makes it 6, and slots 3
    // and 4 are drawn with what they hold.
    if (index + 1 > _totalQuads) _totalQuads = index + 1;
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index) {
    TN_ASSERT(index >= 0 && index < _capacity, "insertQuadWithTexture: Invalid index");
    ++_totalQuads;
    TN_ASSERT(_totalQuads <= _capacity, "invalid totalQuads");
    // The index may lie beyond the old total; then nothing moves.
    const ssize_t remaining = (_totalQuads - 1) - index;
    // With 5 quads and index 2, quads 2 to 4 move to 3 to 5. The ranges overlap, hence memmove.
    if (remaining > 0) std::memmove(&_quads[index + 1], &_quads[index], kQuadBytes * size_t(remaining));
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::insertQuads(const V3F_C4B_T2F_Quad* quads, ssize_t index, ssize_t amount) {
    TN_ASSERT(index >= 0 && amount >= 0 && index + amount <= _capacity,
              "insertQuadWithTexture: Invalid index + amount");
    const ssize_t oldTotal = _totalQuads;
    _totalQuads += amount;
    TN_ASSERT(_totalQuads <= _capacity, "invalid totalQuads");
    // Every quad from index to the old end moves, the last one included.
    const ssize_t remaining = oldTotal - index;
    // With 5 quads, index 1 and amount 2, quads 1 to 4 move to 3 to 6, which frees slots 1 and 2.
    if (remaining > 0) std::memmove(&_quads[index + amount], &_quads[index], kQuadBytes * size_t(remaining));
    if (amount > 0) std::memmove(&_quads[index], quads, kQuadBytes * size_t(amount));
    _dirty = true;
}

void TextureAtlas::insertQuadFromIndex(ssize_t oldIndex, ssize_t newIndex) {
    TN_ASSERT(newIndex >= 0 && newIndex < _totalQuads, "insertQuadFromIndex:atIndex: Invalid index");
    TN_ASSERT(oldIndex >= 0 && oldIndex < _totalQuads, "insertQuadFromIndex:atIndex: Invalid index");
    if (oldIndex == newIndex) return;
    // The shift below overwrites the old slot, so the quad is saved first. Moving 4 to 1 shifts
    // quads 1 to 3 up by one; moving 1 to 4 shifts quads 2 to 4 down.
    const V3F_C4B_T2F_Quad moved = _quads[oldIndex];
    if (newIndex < oldIndex)
        std::memmove(&_quads[newIndex + 1], &_quads[newIndex], kQuadBytes * size_t(oldIndex - newIndex));
    else
        std::memmove(&_quads[oldIndex], &_quads[oldIndex + 1], kQuadBytes * size_t(newIndex - oldIndex));
    _quads[newIndex] = moved;
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(ssize_t index) {
    TN_ASSERT(index >= 0 && index < _totalQuads, "removeQuadAtIndex: Invalid index");
    // Order is kept by closing the gap: with 5 quads and index 1, the 3 quads after it move down.
    // Removing the last quad moves nothing.
    const ssize_t remaining = (_totalQuads - 1) - index;
    if (remaining > 0) std::memmove(&_quads[index], &_quads[index + 1], kQuadBytes * size_t(remaining));
    --_totalQuads;
    _dirty = true;
}

void TextureAtlas::removeQuadsAtIndex(ssize_t index, ssize_t amount) {
    TN_ASSERT(index >= 0 && amount >= 0 && index + amount <= _totalQuads,
              "removeQuadAtIndex: index + amount out of bounds");
    // With 10 quads, index 2 and amount 3, the 5 quads from slot 5 move to slot 2.
    const ssize_t remaining = _totalQuads - (index + amount);
    _totalQuads -= amount;
    if (remaining > 0) std::memmove(&_quads[index], &_quads[index + amount], kQuadBytes * size_t(remaining));
    _dirty = true;
}

// Changes only the count; the slots it takes in keep their present contents.
void TextureAtlas::increaseTotalQuadsWith(ssize_t amount) {
    TN_ASSERT(amount >= 0, "amount >= 0");
    TN_ASSERT(_totalQuads + amount <= _capacity, "invalid totalQuads");
    _totalQuads += amount;
}

// newIndex is where the block starts after the move. With 6 quads, moving 2 from index 1 to 4
// shifts quads 3 to 5 down to 1 to 3 and puts the block in 4 and 5.
void TextureAtlas::moveQuadsFromIndex(ssize_t oldIndex, ssize_t amount, ssize_t newIndex) {
    TN_ASSERT(oldIndex >= 0 && amount >= 0 && newIndex >= 0, "values must be >= 0");
    // Both the block and its destination lie within the quads in use.
    TN_ASSERT(newIndex + amount <= _totalQuads && oldIndex + amount <= _totalQuads && oldIndex < _totalQuads,
              "insertQuadFromIndex:atIndex: Invalid index");
    if (oldIndex == newIndex || amount == 0) return;

    std::vector<V3F_C4B_T2F_Quad> block(_quads + oldIndex, _quads + oldIndex + amount);
    if (newIndex < oldIndex)
        std::memmove(&_quads[newIndex + amount], &_quads[newIndex], kQuadBytes * size_t(oldIndex - newIndex));
    else
        std::memmove(&_quads[oldIndex], &_quads[oldIndex + amount], kQuadBytes * size_t(newIndex - oldIndex));
    std::memcpy(&_quads[newIndex], block.data(), kQuadBytes * size_t(amount));
    _dirty = true;
}

// Shifts the whole tail and leaves the total alone. With 5 quads, moving from 2 to 4 puts the tail
// in slots 4 to 6, so the capacity must be at least 7.
void TextureAtlas::moveQuadsFromIndex(ssize_t index, ssize_t newIndex) {
    TN_ASSERT(index >= 0 && newIndex >= 0, "values must be >= 0");
    TN_ASSERT(index <= _totalQuads && newIndex + (_totalQuads - index) <= _capacity,
              "moveQuadsFromIndex move is out of bounds");
    const ssize_t count = _totalQuads - index;
    if (count > 0 && index != newIndex) std::memmove(&_quads[newIndex], &_quads[index], kQuadBytes * size_t(count));
}

void TextureAtlas::fillWithEmptyQuadsFromIndex(ssize_t index, ssize_t amount) {
    TN_ASSERT(index >= 0 && amount >= 0, "values must be >= 0");
    TN_ASSERT(index + amount <= _capacity, "fillWithEmptyQuadsFromIndex: index + amount out of bounds");
    // In a zeroed quad all four corners coincide, so its triangles have no area and cover no
    // pixels.
    if (amount > 0) std::memset(static_cast<void*>(&_quads[index]), 0, kQuadBytes * size_t(amount));
}

// Quads that still fit are kept and new slots are zeroed. A capacity above the limit changes
// nothing, but running out of memory empties the atlas.
bool TextureAtlas::resizeCapacity(ssize_t newCapacity) {
    TN_ASSERT(newCapacity >= 0, "capacity >= 0");
    if (newCapacity == _capacity) return true;
    if (newCapacity > getMaxCapacity()) {
        log("tern: TextureAtlas: capacity %zd is above %zd quads (%d-bit indices); atlas not resized", newCapacity,
            getMaxCapacity(), _wideIndices ? 32 : 16);
        return false;
    }
    const ssize_t oldCapacity = _capacity;
    _totalQuads = std::min(_totalQuads, newCapacity);
    _capacity = newCapacity;

    V3F_C4B_T2F_Quad* quads = nullptr;
    void* indices = nullptr;
    bool failed = false;
    // Zero is handled apart because realloc with size 0 may return null, which would look like a
    // failure.
    if (newCapacity == 0) {
        TN_SAFE_FREE(_quads);
        TN_SAFE_FREE(_indices);
    } else {
        // On failure realloc leaves the old block allocated, so _quads is replaced only on success
        // and the failure branch can free whichever block is held.
        quads = static_cast<V3F_C4B_T2F_Quad*>(std::realloc(_quads, kQuadBytes * size_t(newCapacity)));
        if (quads) {
            _quads = quads;
            if (newCapacity > oldCapacity)
                std::memset(static_cast<void*>(&quads[oldCapacity]), 0, kQuadBytes * size_t(newCapacity - oldCapacity));
        }
        indices = std::realloc(_indices, quadIndexBytes() * size_t(newCapacity));
        if (indices) {
            _indices = indices;
            if (newCapacity > oldCapacity)
                std::memset(static_cast<char*>(indices) + quadIndexBytes() * size_t(oldCapacity), 0,
                            quadIndexBytes() * size_t(newCapacity - oldCapacity));
        }
        failed = !quads || !indices;
    }
    if (failed) {
        log("tern: TextureAtlas: not enough memory");
        TN_SAFE_FREE(_quads);
        TN_SAFE_FREE(_indices);
        _capacity = _totalQuads = 0;
        return false;
    }
    // The index pattern must cover the new slots before mapBuffers uploads it at the new capacity.
    setupIndices();
    mapBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::setupGL() {
    if (_glReady) return;
    // The choice is stored because drawing and the destructor must follow the same path as the
    // setup.
    _usesVAO = GLEnvironment::get()->supportsShareableVAO();
    if (_usesVAO)
        setupVBOandVAO();
    else
        setupVBO();
    _glReady = true;
}

void TextureAtlas::setupVBOandVAO() {
    glGenVertexArrays(1, &_VAOname);
    GL::bindVAO(_VAOname);
    glGenBuffers(2, _buffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadBytes * size_t(_capacity)), _quads, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    pointVertexAttributes();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndexBytes() * size_t(_capacity)), _indices, GL_STATIC_DRAW);

    // A vertex array object records its element buffer binding, so it is unbound first; clearing
    // that binding earlier would leave it without indices.
    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    TN_CHECK_GL_ERROR();
}

void TextureAtlas::setupVBO() {
    glGenBuffers(2, _buffersVBO);
    mapBuffers();
}

void TextureAtlas::mapBuffers() {
    if (!_buffersVBO[0]) return;  // not made yet: the first draw makes them at the current capacity
    // With no vertex array object bound, the element buffer bindings below cannot alter one.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadBytes * size_t(_capacity)), _quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndexBytes() * size_t(_capacity)), _indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    TN_CHECK_GL_ERROR();
}

void TextureAtlas::listenRendererRecreated(EventCustom*) {
    // The old names died with the old context: make new ones.
    _glReady = false;
    _VAOname = 0;
    _buffersVBO[0] = _buffersVBO[1] = 0;
    // Clearing _glReady above is what lets setupGL run again; the CPU arrays survived and refill
    // the new buffers.
    setupGL();
    _dirty = true;
}

void TextureAtlas::drawQuads() { drawNumberOfQuads(_totalQuads, 0); }

void TextureAtlas::drawNumberOfQuads(ssize_t numberOfQuads) {
    TN_ASSERT(numberOfQuads >= 0, "numberOfQuads must be >= 0");
    drawNumberOfQuads(numberOfQuads, 0);
}

void TextureAtlas::drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start) {
    TN_ASSERT(numberOfQuads >= 0 && start >= 0, "numberOfQuads and start must be >= 0");
    if (numberOfQuads == 0) return;
    // The index buffer holds capacity quads: a range beyond it would read past its end.
    TN_ASSERT(start + numberOfQuads <= _capacity, "drawNumberOfQuads: start + numberOfQuads out of bounds");
    setupGL();

    GL::bindTexture2D(getTextureName());
    const auto indexCount = GLsizei(numberOfQuads * 6);
    // With an element buffer bound, this is a byte offset, not an address: start 3 with 16-bit
    // indices gives 36.
    auto* firstIndex = reinterpret_cast<GLvoid*>(size_t(start) * quadIndexBytes());
    const GLenum indexType = _wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    if (_usesVAO) {
        if (_dirty) {
            glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
            // Orphaning the old storage lets GL keep drawing from it while we write the new one.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadBytes * size_t(_capacity)), nullptr, GL_DYNAMIC_DRAW);
            // Storage is made for the full capacity, but only the quads in use are copied. With
            // none, mapping is skipped, as GL cannot map an empty buffer.
            const size_t bytes = kQuadBytes * size_t(_totalQuads);
            void* mapped = bytes ? glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY) : nullptr;
            if (mapped) {
                std::memcpy(mapped, _quads, bytes);
                glUnmapBuffer(GL_ARRAY_BUFFER);
            } else if (bytes) {
                // Mapping can fail; the same bytes are then copied by GL itself.
                glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), _quads);
            }
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            _dirty = false;
        }
        // The vertex array object brings the attribute layout and the index buffer with it.
        GL::bindVAO(_VAOname);
        glDrawElements(GL_TRIANGLES, indexCount, indexType, firstIndex);
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        if (_dirty) {
            // This writes into existing storage, which setupVBO or mapBuffers made for _capacity
            // quads.
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(kQuadBytes * size_t(_totalQuads)), _quads);
            _dirty = false;
        }
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        pointVertexAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        glDrawElements(GL_TRIANGLES, indexCount, indexType, firstIndex);
        // Unbinding lets later code pass client memory pointers, which GL would otherwise read as
        // buffer offsets.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    if (Renderer* renderer = RendererEnvironment::get()->getRenderer()) {
        renderer->addDrawnBatches(1);
        // Vertices are counted by index, so each quad adds 6, not 4.
        renderer->addDrawnVertices(indexCount);
    }
    TN_CHECK_GL_ERROR();
}

}  // namespace tern

#pragma once
// An array of quads that all use one texture, with the index array of two triangles per quad and GL
// buffers holding copies of both, so that the whole array or a range of it draws with one call. Quads
// are uploaded at draw time and only when they changed (the dirty flag).
//
// Capacity is limited to MAX_CAPACITY quads: the indices are 16-bit. An owner that may need more (a
// tile layer) switches the atlas to 32-bit indices, which desktop GL always draws. The GL objects are
// made at the first draw, so an atlas can be built and edited before a context exists. Main thread only.
#include <sys/types.h>

#include <cstdint>

#include <string>

#include "tern/base/Ref.h"
#include "tern/math/ternTypes.h"

namespace tern {

class EventCustom;
class Texture2D;

class TextureAtlas : public Ref {
public:
    // Four vertices per quad, indexed by 16-bit indices.
    static constexpr ssize_t MAX_CAPACITY = 65536 / 4;
    // With 32-bit indices: as many quads as one draw call can count (six indices each).
    static constexpr ssize_t MAX_WIDE_CAPACITY = INT32_MAX / 6;

    // Autoreleased atlas for the file's texture (through the texture cache), or null.
    static TextureAtlas* create(const std::string& file, ssize_t capacity);
    // Autoreleased atlas for the texture, or null.
    static TextureAtlas* createWithTexture(Texture2D* texture, ssize_t capacity);

    TextureAtlas() = default;
    ~TextureAtlas() override;

    // Loads the texture through the texture cache; false (logged) when it cannot be loaded.
    [[nodiscard]] bool initWithFile(const std::string& file, ssize_t capacity);
    // Retains the texture; an atlas is initialised once. False when memory runs out or the capacity is
    // above MAX_CAPACITY (logged).
    [[nodiscard]] bool initWithTexture(Texture2D* texture, ssize_t capacity);

    virtual std::string getDescription() const;

    // Switches to 32-bit indices, so that the capacity may grow to MAX_WIDE_CAPACITY; there is no way
    // back. False (the atlas unchanged) when memory runs out.
    [[nodiscard]] bool useWideIndices();
    bool hasWideIndices() const { return _wideIndices; }
    ssize_t getMaxCapacity() const { return _wideIndices ? MAX_WIDE_CAPACITY : MAX_CAPACITY; }

    // Copies the quad to index (0 <= index < capacity); the total grows to index + 1 when it is smaller.
    void updateQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    // Moves the quads from index on up by one and puts the quad at index.
    void insertQuad(const V3F_C4B_T2F_Quad* quad, ssize_t index);
    // Moves the quads from index on up by amount and copies the amount quads to index.
    void insertQuads(const V3F_C4B_T2F_Quad* quads, ssize_t index, ssize_t amount);
    // Takes the quad out of oldIndex and puts it at newIndex; both below the total.
    void insertQuadFromIndex(ssize_t oldIndex, ssize_t newIndex);
    void removeQuadAtIndex(ssize_t index);
    void removeQuadsAtIndex(ssize_t index, ssize_t amount);
    void removeAllQuads() { _totalQuads = 0; }
    // Grows the capacity (the new quads are zero) or shrinks it (the total is cut). False when memory
    // runs out (the atlas is then empty, capacity 0) or the capacity is above getMaxCapacity() (unchanged).
    [[nodiscard]] bool resizeCapacity(ssize_t capacity);
    // Adds to the total; the total stays within the capacity.
    void increaseTotalQuadsWith(ssize_t amount);
    // Moves the block of amount quads at oldIndex so that it starts at newIndex; both blocks lie within
    // the total.
    void moveQuadsFromIndex(ssize_t oldIndex, ssize_t amount, ssize_t newIndex);
    // Moves the quads from index to the end so that they start at newIndex (overlap allowed); the total
    // does not change and the quads are not marked dirty.
    void moveQuadsFromIndex(ssize_t index, ssize_t newIndex);
    // Zeroes amount quads from index; the range stays within the capacity.
    void fillWithEmptyQuadsFromIndex(ssize_t index, ssize_t amount);

    // Draws the quads in use. The caller has set the program and the blend function.
    void drawQuads();
    void drawNumberOfQuads(ssize_t numberOfQuads);
    // Draws numberOfQuads quads from start, which lie within the capacity; one draw call.
    void drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start);

    // Rebuilds the GL objects and marks the quads dirty (after a context loss; nothing registers it).
    void listenRendererRecreated(EventCustom* event);

    ssize_t getTotalQuads() const { return _totalQuads; }
    ssize_t getCapacity() const { return _capacity; }
    Texture2D* getTexture() const { return _texture; }
    // The GL name of the texture (0 without one).
    uint32_t getTextureName() const;
    // Retains the new texture, releases the old one.
    void setTexture(Texture2D* texture);
    // Marks the quads dirty, since the caller may write through the pointer.
    V3F_C4B_T2F_Quad* getQuads();
    // Takes the array over: it must hold capacity quads and come from malloc or calloc (the atlas frees
    // it with std::free). The array it replaces is freed; the dirty flag stays as it is.
    void setQuads(V3F_C4B_T2F_Quad* quads);
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }

protected:
    void setupIndices();
    // Re-specifies both buffers at the current capacity.
    void mapBuffers();
    void setupVBOandVAO();
    void setupVBO();
    // Makes the GL objects on first use.
    void setupGL();

    // Bytes of the six indices of one quad.
    size_t quadIndexBytes() const;

    void* _indices = nullptr;  // 6 per quad of capacity, 16- or 32-bit, owned
    uint32_t _VAOname = 0;
    uint32_t _buffersVBO[2] = {0, 0};  // [0] quads, [1] indices
    bool _glReady = false;
    bool _usesVAO = false;
    bool _dirty = false;
    bool _wideIndices = false;
    ssize_t _totalQuads = 0;
    ssize_t _capacity = 0;
    Texture2D* _texture = nullptr;       // retained
    V3F_C4B_T2F_Quad* _quads = nullptr;  // capacity quads, owned
};

}  // namespace tern

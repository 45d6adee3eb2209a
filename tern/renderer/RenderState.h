#pragma once
// Render state: the fixed-function GL state a draw depends on besides its program (blending and its
// factors, culling and the culled side, front face, depth test, depth write, depth function).
//
// A StateBlock holds values for these states and a bit per state that differs from the default. The
// shared block StateBlock::_defaultState is the record of what the GL context has now: whatever changes
// one of these states directly in GL also calls the matching setter on it, so binding a block can skip
// every state that already holds its value without asking GL. A RenderState chains blocks from a root
// down to itself; binding it applies the chain root first, so a child's settings win.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tern/base/Ref.h"
#include "tern/renderer/TNGL.h"

namespace tern {

class Texture2D;
struct BlendFunc;

class RenderState : public Ref {
public:
    enum Blend : GLenum {
        BLEND_ZERO = GL_ZERO,
        BLEND_ONE = GL_ONE,
        BLEND_SRC_COLOR = GL_SRC_COLOR,
        BLEND_ONE_MINUS_SRC_COLOR = GL_ONE_MINUS_SRC_COLOR,
        BLEND_DST_COLOR = GL_DST_COLOR,
        BLEND_ONE_MINUS_DST_COLOR = GL_ONE_MINUS_DST_COLOR,
        BLEND_SRC_ALPHA = GL_SRC_ALPHA,
        BLEND_ONE_MINUS_SRC_ALPHA = GL_ONE_MINUS_SRC_ALPHA,
        BLEND_DST_ALPHA = GL_DST_ALPHA,
        BLEND_ONE_MINUS_DST_ALPHA = GL_ONE_MINUS_DST_ALPHA,
        BLEND_CONSTANT_ALPHA = GL_CONSTANT_ALPHA,
        BLEND_ONE_MINUS_CONSTANT_ALPHA = GL_ONE_MINUS_CONSTANT_ALPHA,
        BLEND_SRC_ALPHA_SATURATE = GL_SRC_ALPHA_SATURATE,
    };
    enum DepthFunction : GLenum {
        DEPTH_NEVER = GL_NEVER,
        DEPTH_LESS = GL_LESS,
        DEPTH_EQUAL = GL_EQUAL,
        DEPTH_LEQUAL = GL_LEQUAL,
        DEPTH_GREATER = GL_GREATER,
        DEPTH_NOTEQUAL = GL_NOTEQUAL,
        DEPTH_GEQUAL = GL_GEQUAL,
        DEPTH_ALWAYS = GL_ALWAYS,
    };
    enum CullFaceSide : GLenum {
        CULL_FACE_SIDE_BACK = GL_BACK,
        CULL_FACE_SIDE_FRONT = GL_FRONT,
        CULL_FACE_SIDE_FRONT_AND_BACK = GL_FRONT_AND_BACK,
    };
    enum FrontFace : GLenum {
        FRONT_FACE_CW = GL_CW,
        FRONT_FACE_CCW = GL_CCW,
    };

    class StateBlock : public Ref {
    public:
        // Bits marking states that differ from their defaults; callers pass them to invalidate and restore.
        enum : int64_t {
            RS_BLEND = 1 << 0,
            RS_BLEND_FUNC = 1 << 1,
            RS_CULL_FACE = 1 << 2,
            RS_DEPTH_TEST = 1 << 3,
            RS_DEPTH_WRITE = 1 << 4,
            RS_DEPTH_FUNC = 1 << 5,
            RS_CULL_FACE_SIDE = 1 << 6,
            RS_FRONT_FACE = 1 << 11,
            RS_ALL_ONES = 0x7FFFFFFF,
        };

        // The record of the context's current state; null outside RenderState::initialize/finalize.
        static StateBlock* _defaultState;

        // Autoreleased block with the default values; null only when memory runs out.
        static StateBlock* create();

        // Restores every recorded non-default state this block does not set, then applies this block.
        void bind();
        // Applies this block's non-default states where they differ from the record; no restore.
        void bindNoRestore();
        // Returns to their defaults the recorded non-default states not among overrideBits.
        static void restore(int64_t overrideBits);
        // Forces the states named by stateBits to their defaults in GL, whatever the record says.
        static void invalidate(int64_t stateBits);
        // Turns depth writing on in GL when the record says off, and records it on.
        static void enableDepthWrite();

        // The setters only store; none touches GL.
        void setBlend(bool enabled);
        void setBlendFunc(const BlendFunc& blendFunc);
        void setBlendSrc(Blend blend);
        void setBlendDst(Blend blend);
        void setCullFace(bool enabled);
        void setCullFaceSide(CullFaceSide side);
        void setFrontFace(FrontFace winding);
        void setDepthTest(bool enabled);
        void setDepthWrite(bool enabled);
        void setDepthFunction(DepthFunction func);
        // Sets one state from text ("blend" "true", "depthFunc" "lequal", ...); an unknown key is logged.
        void setState(const std::string& key, const std::string& value);

        void cloneInto(StateBlock* renderState) const;
        // Always true: blocks carry no change tracking of their own.
        bool isDirty() const { return true; }
        // The same constant for every block: a block adds none of its states to a material hash.
        uint32_t getHash() const { return 0x12345678; }

        bool isBlendEnabled() const { return _blendEnabled; }
        Blend getBlendSrc() const { return _blendSrc; }
        Blend getBlendDst() const { return _blendDst; }
        bool isCullFaceEnabled() const { return _cullFaceEnabled; }
        CullFaceSide getCullFaceSide() const { return _cullFaceSide; }
        FrontFace getFrontFace() const { return _frontFace; }
        bool isDepthTestEnabled() const { return _depthTestEnabled; }
        bool isDepthWriteEnabled() const { return _depthWriteEnabled; }
        DepthFunction getDepthFunction() const { return _depthFunction; }
        int64_t getBits() const { return _bits; }

    protected:
        StateBlock() = default;
        ~StateBlock() override = default;

    private:
        friend class RenderState;
        void setBit(int64_t bit, bool on) { _bits = on ? (_bits | bit) : (_bits & ~bit); }

        bool _cullFaceEnabled = false;
        bool _depthTestEnabled = true;
        bool _depthWriteEnabled = false;
        DepthFunction _depthFunction = DEPTH_LESS;
        bool _blendEnabled = true;
        Blend _blendSrc = BLEND_ONE;
        Blend _blendDst = BLEND_ZERO;
        CullFaceSide _cullFaceSide = CULL_FACE_SIDE_BACK;
        FrontFace _frontFace = FRONT_FACE_CCW;
        int64_t _bits = 0;
    };

    // Creates the shared record block, unless it exists. The director calls it at the end of its init.
    static void initialize();
    // Releases the shared record block. The director calls it right after invalidating the state cache.
    static void finalize();

    std::string getName() const { return _name; }

    // Retains the texture; null clears it. Texture2D is defined by the texture code: these templates
    // are instantiated where it is complete.
    template <class T>
    void setTexture(T* texture);
    void setTexture(std::nullptr_t) { setTextureRef(nullptr, nullptr, nullptr); }
    Texture2D* getTexture() const { return _texture; }

    // The block is never null unless setStateBlock(nullptr) was called.
    StateBlock* getStateBlock() const { return _state; }
    // Retains the new block before releasing the old one.
    void setStateBlock(StateBlock* state);

    // Binds this state's texture, restores what the chain does not set, then binds the chain's blocks
    // from the root down. pass is the state being bound (not null).
    void bind(RenderState* pass);
    // The next state down the parent chain below `below` (the root first when below is null).
    RenderState* getTopmost(RenderState* below);

    // The next state up the chain, or null; not owned.
    RenderState* getParent() const { return _parent; }
    // Sets the parent (not null); a state can be given a parent once. Always true.
    bool init(RenderState* parent);
    // Copies the block's values, the name, the texture (retained) and the parent into a fresh state.
    void cloneInto(RenderState* state) const;

protected:
    RenderState();
    ~RenderState() override;

    mutable uint32_t _hash = 0;  // the material pass computes and uses these
    mutable bool _hashDirty = true;
    StateBlock* _state = nullptr;    // retained
    RenderState* _parent = nullptr;  // not owned
    std::string _name;
    Texture2D* _texture = nullptr;  // retained through _textureRef

private:
    using TextureNameGetter = GLuint (*)(const Texture2D*);
    void setTextureRef(Texture2D* texture, Ref* ref, TextureNameGetter nameOf);

    Ref* _textureRef = nullptr;  // the same object as _texture, seen as a Ref
    TextureNameGetter _textureName = nullptr;
};

template <class T>
void RenderState::setTexture(T* texture) {
    setTextureRef(texture, texture, [](const Texture2D* t) -> GLuint { return static_cast<const T*>(t)->getName(); });
}

}  // namespace tern

/*
 * Keeps GL's blending, culling and depth state in step with what a draw asks for, with as few GL
 * calls as it can. The setters store a value in a block and mark its bit when it differs from the
 * default. Binding compares marked values with the shared record _defaultState, calls GL only on a
 * difference and updates the record. restore works the other way, returning marked states of the
 * record to their defaults. A RenderState first restores what its parent chain leaves unset, then
 * applies the chain's blocks root first. initialize must have run before anything is bound,
 * restored or invalidated.
 */
#include "tern/renderer/RenderState.h"

#include <new>
#include <utility>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/ternTypes.h"
#include "tern/renderer/GLStateCache.h"

namespace tern {

RenderState::StateBlock* RenderState::StateBlock::_defaultState = nullptr;

// Makes no GL call: the new record merely holds the default values with no bit set. It is
// invalidate that forces GL itself to those values.
void RenderState::initialize() {
    if (StateBlock::_defaultState) return;
    StateBlock::_defaultState = StateBlock::create();
    // create hands back an autoreleased block, so without this retain the record would die when
    // the pool drains.
    TN_SAFE_RETAIN(StateBlock::_defaultState);
}

// Also nulls the pointer, so a later bind meets the assert instead of a dead block, and initialize
// can make a new record.
void RenderState::finalize() { TN_SAFE_RELEASE_NULL(StateBlock::_defaultState); }

RenderState::RenderState() {
    _state = StateBlock::create();
    TN_SAFE_RETAIN(_state);
}

// The parent is not released because it was never retained; it has to outlive this state.
RenderState::~RenderState() {
    TN_SAFE_RELEASE(_state);
    TN_SAFE_RELEASE(_textureRef);
}

bool RenderState::init(RenderState* parent) {
    TN_ASSERT(!_parent, "Cannot reinitialize Render State");
    TN_ASSERT(parent, "parent must be non-null");
    _parent = parent;
    return true;
}

// ref is the same object as texture, passed separately because Texture2D is incomplete here and
// could not be retained through its own pointer. nameOf reads the GL name for the same reason.
// Setting the current texture again returns early, so the release below never drops the texture
// being set.
void RenderState::setTextureRef(Texture2D* texture, Ref* ref, TextureNameGetter nameOf) {
    if (texture == _texture) return;
    TN_SAFE_RELEASE(_textureRef);
    _texture = texture;
    _textureRef = ref;
    _textureName = nameOf;
    TN_SAFE_RETAIN(_textureRef);
}

// Retaining first matters when the same block is set again: releasing it first could destroy it
// before it is stored.
void RenderState::setStateBlock(StateBlock* state) {
    TN_SAFE_RETAIN(state);
    TN_SAFE_RELEASE(_state);
    _state = state;
}

// Only this state's own texture is bound, not those of its ancestors, and without one the current
// binding stays. States in the chain whose block is null are passed over.
void RenderState::bind(RenderState* pass) {
    TN_ASSERT(pass, "pass must be non-null");
    if (_texture) GL::bindTexture2D(_textureName(_texture));

    // Whatever some state of the chain sets is left to the bind below, so no state is switched twice.
    int64_t overrideBits = _state ? _state->_bits : 0;
    for (RenderState* ancestor = _parent; ancestor; ancestor = ancestor->_parent) {
        if (ancestor->_state) overrideBits |= ancestor->_state->_bits;
    }
    StateBlock::restore(overrideBits);

    // Root first, so that where two blocks mark the same state, the one nearer to this state is
    // written last and stays.
    for (RenderState* rs = getTopmost(nullptr); rs; rs = getTopmost(rs)) {
        if (rs->_state) rs->_state->bindNoRestore();
    }
}

// Steps down a chain that has links only upwards, by climbing from this state each time until it
// meets the one whose parent is below. For a chain root, mid, leaf, calls on leaf give root for
// null, mid for root, leaf for mid and null for leaf, which ends the loop in bind. If below is not
// in the chain, the climb ends at the root and returns it.
RenderState* RenderState::getTopmost(RenderState* below) {
    if (this == below) return nullptr;
    for (RenderState* rs = this; rs; rs = rs->_parent) {
        if (rs->_parent == below || rs->_parent == nullptr) return rs;
    }
    return nullptr;
}

void RenderState::cloneInto(RenderState* renderState) const {
    TN_ASSERT(renderState, "must be non null");
    // Values are copied into the block the target already has, so the two states do not share a
    // block and later changes to one leave the other alone. The target must have a block, unless
    // this state has none.
    if (_state) _state->cloneInto(renderState->getStateBlock());
    renderState->_name = _name;
    renderState->setTextureRef(_texture, _textureRef, _textureName);
    // Set directly rather than through init, whose assert rejects a state that already has a
    // parent.
    renderState->_parent = _parent;
}

// StateBlock

RenderState::StateBlock* RenderState::StateBlock::create() {
    // Autoreleased, so a caller that keeps the block has to retain it, as the constructor and
    // initialize do.
    auto* block = new StateBlock();
    if (block) block->autorelease();
    return block;
}

void RenderState::StateBlock::bind() {
    restore(_bits);
    bindNoRestore();
}

// Only states whose bit is set are looked at; one left at its default is skipped even if the
// record holds another value, since returning to defaults is the work of restore. Each GL call is
// paired with an update of the record, because a record that lags behind GL would make later binds
// skip calls they need.
void RenderState::StateBlock::bindNoRestore() {
    StateBlock* record = _defaultState;
    TN_ASSERT(record, "_default state not created yet.");

    if ((_bits & RS_BLEND) && _blendEnabled != record->_blendEnabled) {
        if (_blendEnabled)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        record->_blendEnabled = _blendEnabled;
    }
    // Both factors share one bit and one GL call, so a change in either sends the pair.
    if ((_bits & RS_BLEND_FUNC) && (_blendSrc != record->_blendSrc || _blendDst != record->_blendDst)) {
        GL::blendFunc(_blendSrc, _blendDst);
        record->_blendSrc = _blendSrc;
        record->_blendDst = _blendDst;
    }
    if ((_bits & RS_CULL_FACE) && _cullFaceEnabled != record->_cullFaceEnabled) {
        if (_cullFaceEnabled)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        record->_cullFaceEnabled = _cullFaceEnabled;
    }
    if ((_bits & RS_CULL_FACE_SIDE) && _cullFaceSide != record->_cullFaceSide) {
        glCullFace(_cullFaceSide);
        record->_cullFaceSide = _cullFaceSide;
    }
    if ((_bits & RS_FRONT_FACE) && _frontFace != record->_frontFace) {
        glFrontFace(_frontFace);
        record->_frontFace = _frontFace;
    }
    if ((_bits & RS_DEPTH_TEST) && _depthTestEnabled != record->_depthTestEnabled) {
        if (_depthTestEnabled)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        record->_depthTestEnabled = _depthTestEnabled;
    }
    if ((_bits & RS_DEPTH_WRITE) && _depthWriteEnabled != record->_depthWriteEnabled) {
        glDepthMask(_depthWriteEnabled ? GL_TRUE : GL_FALSE);
        record->_depthWriteEnabled = _depthWriteEnabled;
    }
    if ((_bits & RS_DEPTH_FUNC) && _depthFunction != record->_depthFunction) {
        glDepthFunc(_depthFunction);
        record->_depthFunction = _depthFunction;
    }
    // Added rather than assigned: blocks bound earlier in the chain have left their bits here, and
    // a later restore must still find them.
    record->_bits |= _bits;
}

// Suppose the record has RS_BLEND and RS_DEPTH_WRITE set, 1 + 16 = 17. With overrideBits 16, 17 |
// 16 is not 16, so the work goes on: blending is turned back on and its bit cleared, while depth
// writing stays for the caller to set. With overrideBits 17 nothing is due and it returns at once.
void RenderState::StateBlock::restore(int64_t overrideBits) {
    StateBlock* record = _defaultState;
    TN_ASSERT(record, "_default state not created yet.");
    // Nothing recorded as changed lies outside what the caller is about to set.
    if ((record->_bits | overrideBits) == overrideBits) return;

    // True for a state recorded as non-default that the caller will not set itself. Each branch
    // below clears its bit, so the next restore does not repeat the GL call.
    auto due = [&](int64_t bit) { return (record->_bits & bit) && !(overrideBits & bit); };
    if (due(RS_BLEND)) {
        glEnable(GL_BLEND);
        record->_blendEnabled = true;
        record->_bits &= ~RS_BLEND;
    }
    if (due(RS_BLEND_FUNC)) {
        GL::blendFunc(GL_ONE, GL_ZERO);
        record->_blendSrc = BLEND_ONE;
        record->_blendDst = BLEND_ZERO;
        record->_bits &= ~RS_BLEND_FUNC;
    }
    if (due(RS_CULL_FACE)) {
        glDisable(GL_CULL_FACE);
        record->_cullFaceEnabled = false;
        record->_bits &= ~RS_CULL_FACE;
    }
    if (due(RS_CULL_FACE_SIDE)) {
        glCullFace(GL_BACK);
        record->_cullFaceSide = CULL_FACE_SIDE_BACK;
        record->_bits &= ~RS_CULL_FACE_SIDE;
    }
    if (due(RS_FRONT_FACE)) {
        glFrontFace(GL_CCW);
        record->_frontFace = FRONT_FACE_CCW;
        record->_bits &= ~RS_FRONT_FACE;
    }
    if (due(RS_DEPTH_TEST)) {
        glEnable(GL_DEPTH_TEST);
        record->_depthTestEnabled = true;
        record->_bits &= ~RS_DEPTH_TEST;
    }
    if (due(RS_DEPTH_WRITE)) {
        glDepthMask(GL_FALSE);
        record->_depthWriteEnabled = false;
        record->_bits &= ~RS_DEPTH_WRITE;
    }
    if (due(RS_DEPTH_FUNC)) {
        glDepthFunc(GL_LESS);
        record->_depthFunction = DEPTH_LESS;
        record->_bits &= ~RS_DEPTH_FUNC;
    }
}

void RenderState::StateBlock::invalidate(int64_t stateBits) {
    TN_ASSERT(_defaultState, "_default state not created yet. Cannot be invalidated");
    // Marking the named states as changed makes restore(0) find each of them due, so the GL call
    // is made even where the record already shows the default.
    _defaultState->_bits = stateBits;
    restore(0);
}

void RenderState::StateBlock::enableDepthWrite() {
    StateBlock* record = _defaultState;
    TN_ASSERT(record, "_default state not created yet.");
    if (record->_depthWriteEnabled) return;
    glDepthMask(GL_TRUE);
    // Marked like any other non-default state, so a later restore turns depth writing off again.
    record->_depthWriteEnabled = true;
    // The bit is set by hand here since the value is written directly, not through setDepthWrite.
    record->_bits |= RS_DEPTH_WRITE;
}

void RenderState::StateBlock::cloneInto(StateBlock* state) const {
    TN_ASSERT(state, "state must be non-null");
    state->_cullFaceEnabled = _cullFaceEnabled;
    state->_depthTestEnabled = _depthTestEnabled;
    state->_depthWriteEnabled = _depthWriteEnabled;
    state->_depthFunction = _depthFunction;
    state->_blendEnabled = _blendEnabled;
    state->_blendSrc = _blendSrc;
    state->_blendDst = _blendDst;
    state->_cullFaceSide = _cullFaceSide;
    state->_frontFace = _frontFace;
    // The bits must travel with the values: a copied value without its bit would never be applied
    // by bindNoRestore.
    state->_bits = _bits;
}

namespace {

// Only the exact lower-case "true" counts; "TRUE", "1" and an empty string all give false, without
// a log line.
bool parseBoolean(const std::string& value) { return value == "true"; }

// Converts ASCII letters only and ignores the locale, so names match the same way on every device.
std::string toUpper(const std::string& value) {
    std::string upper = value;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return upper;
}

// Matches regardless of case: "lequal" becomes "LEQUAL" and finds its entry. Names carry no
// prefix, so "GL_LEQUAL" does not match. message must contain exactly one %s, which receives the
// text as it was given.
template <class Enum, size_t N>
Enum parseName(const std::string& value, const std::pair<const char*, Enum> (&names)[N], Enum fallback,
               const char* message) {
    std::string upper = toUpper(value);
    for (const auto& [name, result] : names) {
        if (upper == name) return result;
    }
    log(message, value.c_str());
    return fallback;
}

RenderState::Blend parseBlend(const std::string& value) {
    using RS = RenderState;
    static const std::pair<const char*, RS::Blend> names[] = {
        {"ZERO", RS::BLEND_ZERO},
        {"ONE", RS::BLEND_ONE},
        {"SRC_COLOR", RS::BLEND_SRC_COLOR},
        {"ONE_MINUS_SRC_COLOR", RS::BLEND_ONE_MINUS_SRC_COLOR},
        {"DST_COLOR", RS::BLEND_DST_COLOR},
        {"ONE_MINUS_DST_COLOR", RS::BLEND_ONE_MINUS_DST_COLOR},
        {"SRC_ALPHA", RS::BLEND_SRC_ALPHA},
        {"ONE_MINUS_SRC_ALPHA", RS::BLEND_ONE_MINUS_SRC_ALPHA},
        {"DST_ALPHA", RS::BLEND_DST_ALPHA},
        {"ONE_MINUS_DST_ALPHA", RS::BLEND_ONE_MINUS_DST_ALPHA},
        {"CONSTANT_ALPHA", RS::BLEND_CONSTANT_ALPHA},
        {"ONE_MINUS_CONSTANT_ALPHA", RS::BLEND_ONE_MINUS_CONSTANT_ALPHA},
        {"SRC_ALPHA_SATURATE", RS::BLEND_SRC_ALPHA_SATURATE},
    };
    // For the destination factor this fallback is not the default: an unknown "blendDst" gives ONE
    // where the default is ZERO, so RS_BLEND_FUNC ends up set.
    return parseName(value, names, RS::BLEND_ONE,
                     "Unsupported blend value (%s). (Will default to BLEND_ONE if errors are treated as warnings)");
}

RenderState::CullFaceSide parseCullFaceSide(const std::string& value) {
    using RS = RenderState;
    static const std::pair<const char*, RS::CullFaceSide> names[] = {
        {"BACK", RS::CULL_FACE_SIDE_BACK},
        {"FRONT", RS::CULL_FACE_SIDE_FRONT},
        {"FRONT_AND_BACK", RS::CULL_FACE_SIDE_FRONT_AND_BACK},
    };
    return parseName(value, names, RS::CULL_FACE_SIDE_BACK,
                     "Unsupported cull face side value (%s). Will default to BACK if errors are treated as warnings.");
}

RenderState::FrontFace parseFrontFace(const std::string& value) {
    using RS = RenderState;
    static const std::pair<const char*, RS::FrontFace> names[] = {
        {"CCW", RS::FRONT_FACE_CCW},
        {"CW", RS::FRONT_FACE_CW},
    };
    return parseName(value, names, RS::FRONT_FACE_CCW,
                     "Unsupported front face side value (%s). Will default to CCW if errors are treated as warnings.");
}

RenderState::DepthFunction parseDepthFunc(const std::string& value) {
    using RS = RenderState;
    static const std::pair<const char*, RS::DepthFunction> names[] = {
        {"NEVER", RS::DEPTH_NEVER},   {"LESS", RS::DEPTH_LESS},       {"EQUAL", RS::DEPTH_EQUAL},
        {"LEQUAL", RS::DEPTH_LEQUAL}, {"GREATER", RS::DEPTH_GREATER}, {"NOTEQUAL", RS::DEPTH_NOTEQUAL},
        {"GEQUAL", RS::DEPTH_GEQUAL}, {"ALWAYS", RS::DEPTH_ALWAYS},
    };
    // The fallback is the default function, so an unknown name resets the state and clears its bit
    // instead of keeping the earlier value.
    return parseName(value, names, RS::DEPTH_LESS,
                     "Unsupported depth function value (%s). Will default to DEPTH_LESS if errors are treated as "
                     "warnings)");
}

}  // namespace

// Keys are matched with their exact case, unlike the enum values. An unknown key changes nothing
// in the block.
void RenderState::StateBlock::setState(const std::string& key, const std::string& value) {
    if (key == "blend")
        setBlend(parseBoolean(value));
    else if (key == "blendSrc")
        setBlendSrc(parseBlend(value));
    else if (key == "blendDst")
        setBlendDst(parseBlend(value));
    else if (key == "cullFace")
        setCullFace(parseBoolean(value));
    else if (key == "cullFaceSide")
        setCullFaceSide(parseCullFaceSide(value));
    else if (key == "frontFace")
        setFrontFace(parseFrontFace(value));
    else if (key == "depthTest")
        setDepthTest(parseBoolean(value));
    else if (key == "depthWrite")
        setDepthWrite(parseBoolean(value));
    else if (key == "depthFunc")
        setDepthFunction(parseDepthFunc(value));
    else
        log("Unsupported render state string '%s'.", key.c_str());
}

// Blending is on by default, so it is turning it off that sets the bit.
void RenderState::StateBlock::setBlend(bool enabled) {
    _blendEnabled = enabled;
    setBit(RS_BLEND, !enabled);
}

// The bit is worked out after each factor from the pair as it then stands, so it is right once
// both are stored. Going from SRC_ALPHA, ONE_MINUS_SRC_ALPHA to ONE, ZERO, it is still set after
// the source and cleared after the destination. The casts do not check the values.
void RenderState::StateBlock::setBlendFunc(const BlendFunc& blendFunc) {
    setBlendSrc(static_cast<Blend>(blendFunc.src));
    setBlendDst(static_cast<Blend>(blendFunc.dst));
}

void RenderState::StateBlock::setBlendSrc(Blend blend) {
    _blendSrc = blend;
    // The bit covers the pair, so it can be cleared only when both factors are back at ONE and
    // ZERO.
    setBit(RS_BLEND_FUNC, _blendSrc != BLEND_ONE || _blendDst != BLEND_ZERO);
}

void RenderState::StateBlock::setBlendDst(Blend blend) {
    _blendDst = blend;
    setBit(RS_BLEND_FUNC, _blendSrc != BLEND_ONE || _blendDst != BLEND_ZERO);
}

void RenderState::StateBlock::setCullFace(bool enabled) {
    _cullFaceEnabled = enabled;
    setBit(RS_CULL_FACE, enabled);
}

// Independent of setCullFace: choosing a side does not turn culling on.
void RenderState::StateBlock::setCullFaceSide(CullFaceSide side) {
    _cullFaceSide = side;
    setBit(RS_CULL_FACE_SIDE, side != CULL_FACE_SIDE_BACK);
}

void RenderState::StateBlock::setFrontFace(FrontFace winding) {
    _frontFace = winding;
    setBit(RS_FRONT_FACE, winding != FRONT_FACE_CCW);
}

// The default is on, so the bit marks a disabled test, the reverse of setDepthWrite, whose default
// is off.
void RenderState::StateBlock::setDepthTest(bool enabled) {
    _depthTestEnabled = enabled;
    setBit(RS_DEPTH_TEST, !enabled);
}

void RenderState::StateBlock::setDepthWrite(bool enabled) {
    _depthWriteEnabled = enabled;
    setBit(RS_DEPTH_WRITE, enabled);
}

void RenderState::StateBlock::setDepthFunction(DepthFunction func) {
    _depthFunction = func;
    setBit(RS_DEPTH_FUNC, func != DEPTH_LESS);
}

}  // namespace tern

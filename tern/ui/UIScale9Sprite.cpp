/*
 * Turns an image and its cap insets into a small vertex grid and queues it as one triangles
 * command. The initialisers with an image end in the longest updateWithSprite, which adopts or
 * re-frames a single inner sprite and stores the geometry in points. Setters mark the grid dirty;
 * visit then runs createSlicedSprites, which works in pixels, gets the grid lines from calculateUV
 * and calculateVertices, and puts the buffers of calculateTriangles into the inner sprite's
 * polygon, where draw finds them. The inner sprite is not in _children, so colour, opacity,
 * program, camera mask and global order are forwarded to it by hand.
 */
#include "tern/ui/UIScale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/Vec4.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"
#include "tern/scene/PolygonInfo.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteBatchNode.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"

namespace tern::ui {

namespace {

// Pixels per point. Stored rectangles and sizes are multiplied by it before the grid is computed,
// and calculateVertices divides by it again, since positions are in points.
float contentScaleFactor() { return Director::getInstance()->getContentScaleFactor(); }

Rect scaled(const Rect& r, float c) {
    return Rect(r.origin.x * c, r.origin.y * c, r.size.width * c, r.size.height * c);
}

// A band of the grid that came out negative is folded into the centre band.
void foldIntoCentre(float& band, float& centre) {
    // A band is negative when a cap line lies inside the trimmed margin. With a cap of 10 and a
    // margin of 14 the band is -4: a centre of 30 becomes 26 and the band 0. The sum of the two is
    // unchanged, so the grid line beyond them stays put.
    if (band < 0.0f) {
        centre += band;
        band = 0.0f;
    }
}

// Two counter-clockwise triangles for one cell of the 4 x 4 vertex grid, as offsets from the
// cell's bottom-left vertex: 1 is its right neighbour, 4 the vertex above, 5 the one diagonally
// opposite.
constexpr unsigned short kSliceQuadIndices[] = {4, 0, 5, 1, 5, 0};
// The same for a 2 x 2 grid, where a row has two vertices, so the vertex above number 0 is number
// 2 instead of 4.
constexpr unsigned short kSimpleQuadIndices[] = {0, 1, 2, 3, 2, 1};

}  // namespace

// Slicing is on and there is no inner sprite yet, so this call sets the node's own anchor and
// leaves _nonSliceSpriteAnchor at its initial value.
Scale9Sprite::Scale9Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Scale9Sprite::~Scale9Sprite() {
    cleanupSlicedSprites();
    TN_SAFE_RELEASE(_scale9Image);
}

// Creation

Scale9Sprite* Scale9Sprite::create() {
    // The initialiser runs while the arguments are evaluated, and its result decides whether the
    // caller gets the sprite or null. The other factories follow the same pattern.
    auto* s = new Scale9Sprite();
    return autoreleasedOrNull(s, s->init());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    return autoreleasedOrNull(s, s->initWithFile(file, rect, capInsets));
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    auto* s = new Scale9Sprite();
    return autoreleasedOrNull(s, s->initWithFile(capInsets, file));
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Scale9Sprite();
    return autoreleasedOrNull(s, s->initWithFile(file, rect));
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    auto* s = new Scale9Sprite();
    return autoreleasedOrNull(s, s->initWithFile(file));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    auto* s = new Scale9Sprite();
    return autoreleasedOrNull(s, s->initWithSpriteFrame(spriteFrame));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    return autoreleasedOrNull(s, s->initWithSpriteFrame(spriteFrame, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    auto* s = new Scale9Sprite();
    Scale9Sprite* sprite = autoreleasedOrNull(s, s->initWithSpriteFrameName(spriteFrameName));
    if (!sprite) log("Could not allocate Scale9Sprite()");
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    return autoreleasedOrNull(s, s->initWithSpriteFrameName(spriteFrameName, capInsets));
}

// Initialisers: each shorter form forwards to a longer one through the overridable operation.

bool Scale9Sprite::init() { return init(nullptr, Rect::ZERO, Rect::ZERO); }

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    return init(sprite, rect, false, capInsets);
}

// Without trimming data the rect's own size serves as the untrimmed size and the offset is zero,
// so the margins computed in createSlicedSprites come out as zero.
bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                        const Rect& capInsets) {
    // No image is a valid start: the object stays empty, and a later updateWithSprite or
    // setSpriteFrame can supply one.
    if (!sprite) return true;
    Texture2D* texture = sprite->getTexture();
    SpriteFrame* frame = sprite->getSpriteFrame();
    Rect insets = capInsets;
    // A nine-patch texture can carry its own insets for this frame. They are used when the caller
    // gave none; explicit insets win, but the sprite still counts as a nine-patch, which takes its
    // border off the size.
    if (texture && texture->isContain9PatchInfo()) {
        const Rect patchInsets = texture->getSpriteFrameCapInset(frame);
        if (!patchInsets.equals(Rect::ZERO)) {
            _isPatch9 = true;
            if (insets.equals(Rect::ZERO)) insets = patchInsets;
        }
    }
    return updateWithSprite(sprite, rect, rotated, offset, originalSize, insets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    TN_ASSERT(!file.empty(), "file must not be empty string!");
    // A file that cannot be loaded gives a null sprite: an empty nine-slice sprite.
    return init(Sprite::create(file), rect, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect) {
    return initWithFile(file, rect, Rect::ZERO);
}

// An empty rect stands for the whole texture; updateWithSprite replaces it when the texture's size
// can be read.
bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file) { return initWithFile(file, Rect::ZERO); }

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    // The frame and its texture are preconditions, checked by assertion. The name-based form tests
    // for a missing frame before it gets here.
    TN_ASSERT(spriteFrame && spriteFrame->getTexture(), "Texture2D must be not null");
    Sprite* sprite = Sprite::createWithSpriteFrame(spriteFrame);
    TN_ASSERT(sprite, "Sprite must be not null");
    // The frame's rect covers the trimmed image, while offset and original size describe where it
    // sat in the untrimmed one. Cap insets refer to the untrimmed image, so both are needed to
    // place the cap lines.
    return init(sprite, spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOffset(),
                spriteFrame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    TN_ASSERT(spriteFrame, "Invalid spriteFrame for sprite");
    return initWithSpriteFrame(spriteFrame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    // A name the cache does not hold is data, not a caller's error.
    if (!frame) {
        log("Scale9Sprite: no sprite frame named '%s' in the frame cache", spriteFrameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
    return initWithSpriteFrameName(spriteFrameName, Rect::ZERO);
}

// The batch node contributes its texture and nothing else; the sprite made here is not added to
// it.
bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, bool rotated,
                                     const Rect& capInsets) {
    return init(Sprite::createWithTexture(batchnode->getTexture()), rect, rotated, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchnode, const Rect& rect, const Rect& capInsets) {
    return initWithBatchNode(batchnode, rect, false, capInsets);
}

Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) const {
    auto* sprite = new Scale9Sprite();
    // The new object has no inner sprite yet, so updateWithSprite retains this one's instead of
    // copying it. If this sprite is empty, init still succeeds and the result is empty too.
    const bool ok = sprite->init(_scale9Image, _spriteRect, _spriteFrameRotated, Vec2::ZERO, _originalSize, capInsets);
    return autoreleasedOrNull(sprite, ok);
}

// Re-targeting

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

// Takes over an image and resets the geometry, including the preferred and content size, to the
// image's natural size. A caller that wants to keep the current size must save and restore it, as
// setCapInsets does. When it returns false, the stored rect, sizes and insets are those from
// before the call.
bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& textureRect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets) {
    cleanupSlicedSprites();
    // The blend mode follows the new texture, so one chosen earlier with setBlendFunc is replaced
    // here.
    updateBlendFunc(sprite ? sprite->getTexture() : nullptr);

    if (sprite) {
        SpriteFrame* frame = sprite->getSpriteFrame();
        if (!frame) return false;
        // With an inner sprite already in place, the argument only lends its frame and is not
        // retained. The argument may be the inner sprite itself, as when setCapInsets comes
        // through here.
        if (_scale9Image) {
            _scale9Image->setSpriteFrame(frame);
        } else {
            _scale9Image = sprite;
            _scale9Image->retain();
        }
    } else {
        TN_SAFE_RELEASE_NULL(_scale9Image);
    }
    if (!_scale9Image) return false;

    Rect rect = textureRect;
    // An empty rect selects the whole texture. For a 128 x 64 texture it becomes (0, 0, 128, 64),
    // and an empty original size then takes 128 x 64 as well.
    if (rect.equals(Rect::ZERO)) {
        const Size textureSize = _scale9Image->getTexture() ? _scale9Image->getTexture()->getContentSize() : Size::ZERO;
        rect = Rect(0, 0, textureSize.width, textureSize.height);
    }
    Size size = originalSize;
    if (size.equals(Size::ZERO)) size = rect.size;

    _spriteRect = rect;
    _spriteFrameRotated = rotated;
    _originalSize = size;
    _preferredSize = size;
    _offset = offset;
    _capInsetsInternal = capInsets;

    // The grid's vertices start at this node's own origin, so while slicing is on the inner sprite
    // sits there with a zero anchor. The flag is set here because setContentSize below returns
    // early, without setting it, if the size happens to be unchanged.
    if (_scale9Enabled) {
        _scale9Image->setAnchorPoint(Vec2::ZERO);
        _scale9Image->setPosition(Vec2::ZERO);
        _sliceSpriteDirty = true;
    }
    // The mode was chosen at the top, but it can be handed over only now that an inner sprite is
    // sure to exist.
    applyBlendFunc();
    // A program already in use carries over to the inner sprite. Before there is one, setState
    // leaves a request that the next visit fulfils.
    if (getGLProgramState()) {
        _scale9Image->setGLProgramState(getGLProgramState());
    } else {
        setState(_brightState);
    }
    // The marker border takes one unit from each side, so a 50 x 40 image gets a content size of
    // 48 x 38. _originalSize keeps the full 50 x 40.
    if (_isPatch9) size = Size(size.width - 2, size.height - 2);
    setContentSize(size);
    return true;
}

bool Scale9Sprite::updateWithBatchNode(SpriteBatchNode* batchnode, const Rect& originalRect, bool rotated,
                                       const Rect& capInsets) {
    Sprite* sprite = Sprite::createWithTexture(batchnode->getTexture());
    return updateWithSprite(sprite, originalRect, rotated, Vec2::ZERO, originalRect.size, capInsets);
}

// The temporary sprite supplies texture and blend mode; the region to draw comes from the frame's
// own rect, rotation, offset and original size. The frame must not be null, as it is dereferenced
// at once.
void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    Sprite* sprite = Sprite::createWithTexture(spriteFrame->getTexture());
    (void)updateWithSprite(sprite, spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOffset(),
                           spriteFrame->getOriginalSize(), capInsets);
    _insetLeft = capInsets.origin.x;
    _insetTop = capInsets.origin.y;
    // The far insets are what remains of the untrimmed image. For a 100 x 60 image with insets
    // (20, 10, 50, 30), right is 100 - 20 - 50 = 30 and bottom is 60 - 10 - 30 = 20.
    _insetRight = _originalSize.width - _insetLeft - capInsets.size.width;
    _insetBottom = _originalSize.height - _insetTop - capInsets.size.height;
}

// After this visit has no grid to build and draw returns at its first test. The geometry fields
// keep their values.
void Scale9Sprite::resetRender() {
    cleanupSlicedSprites();
    TN_SAFE_RELEASE_NULL(_scale9Image);
}

void Scale9Sprite::cleanupSlicedSprites() {
    TN_SAFE_DELETE_ARRAY(_sliceVertices);
    TN_SAFE_DELETE_ARRAY(_sliceIndices);
}

// Cap insets and sizes

void Scale9Sprite::setCapInsets(const Rect& insets) {
    // Taken by value, because updateWithSprite sets the content size back to the image's natural
    // size. It is restored at the end, so changing the insets does not resize the sprite.
    const Size contentSize = _contentSize;
    (void)updateWithSprite(_scale9Image, _spriteRect, _spriteFrameRotated, _offset, _originalSize, insets);
    _insetLeft = insets.origin.x;
    _insetTop = insets.origin.y;
    _insetRight = _originalSize.width - _insetLeft - insets.size.width;
    _insetBottom = _originalSize.height - _insetTop - insets.size.height;
    setContentSize(contentSize);
}

// The reverse of the derivation in setCapInsets: four edge distances become a centre rectangle.
// With a 100 wide image, left 25 and right 30, the centre is 100 - 25 - 30 = 45 wide. The
// single-edge setters store their value first and then come through here, so each of them
// re-targets the inner sprite.
void Scale9Sprite::updateCapInset() {
    setCapInsets(Rect(_insetLeft, _insetTop, _originalSize.width - _insetLeft - _insetRight,
                      _originalSize.height - _insetTop - _insetBottom));
}

void Scale9Sprite::setInsetLeft(float insetLeft) {
    _insetLeft = insetLeft;
    updateCapInset();
}

void Scale9Sprite::setInsetTop(float insetTop) {
    _insetTop = insetTop;
    updateCapInset();
}

void Scale9Sprite::setInsetRight(float insetRight) {
    _insetRight = insetRight;
    updateCapInset();
}

void Scale9Sprite::setInsetBottom(float insetBottom) {
    _insetBottom = insetBottom;
    updateCapInset();
}

void Scale9Sprite::setContentSize(const Size& size) {
    // An unchanged size keeps the present grid. Otherwise the preferred size follows, since
    // calculateVertices stretches to that, and an unsliced inner sprite is moved to suit the new
    // size.
    if (_contentSize.equals(size)) return;
    Node::setContentSize(size);
    _preferredSize = size;
    _sliceSpriteDirty = true;
    adjustNoneScale9ImagePosition();
}

// Drawing state

void Scale9Sprite::setState(State state) {
    // The state's program is looked up when the sprite is next drawn: programs need the GL context.
    _brightState = state;
    // setGLProgram and setGLProgramState clear this flag, so of a state and an explicit program
    // the one set last wins.
    _stateProgramPending = true;
}

void Scale9Sprite::applyStateProgram() {
    if (!_stateProgramPending) return;
    const char* name = _brightState == State::GRAY ? GLProgram::SHADER_NAME_POSITION_GRAYSCALE
                                                   : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    // This override clears the pending flag and passes the program state to the inner sprite, so
    // one request leads to one lookup.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(name));
}

void Scale9Sprite::setGLProgram(GLProgram* glprogram) {
    _stateProgramPending = false;
    Node::setGLProgram(glprogram);
    // draw reads the program from the inner sprite, not from this node, so setting it on the node
    // alone would not change what a sliced sprite is drawn with.
    if (_scale9Image) _scale9Image->setGLProgram(glprogram);
}

void Scale9Sprite::setGLProgramState(GLProgramState* glProgramState) {
    _stateProgramPending = false;
    Node::setGLProgramState(glProgramState);
    if (_scale9Image) _scale9Image->setGLProgramState(glProgramState);
}

void Scale9Sprite::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    applyBlendFunc();
}

void Scale9Sprite::applyBlendFunc() {
    if (_scale9Image) _scale9Image->setBlendFunc(_blendFunc);
}

// Blend mode and the opacity flag must agree: premultiplied pixels need a colour that is already
// multiplied by opacity, other pixels need it left alone. No texture counts as not premultiplied.
void Scale9Sprite::updateBlendFunc(Texture2D* texture) {
    if (texture && texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void Scale9Sprite::setRenderingType(RenderingType type) {
    if (_renderingType == type) return;
    _renderingType = type;
    _sliceSpriteDirty = true;
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) return;
    _scale9Enabled = enabled;
    cleanupSlicedSprites();
    markTransformChanged();

    if (_scale9Enabled) {
        // Re-targeting to its own inner sprite moves that sprite back to the origin with a zero
        // anchor and marks the grid dirty, undoing what adjustNoneScale9ImagePosition did while
        // slicing was off.
        if (_scale9Image)
            (void)updateWithSprite(_scale9Image, _spriteRect, _spriteFrameRotated, Vec2::ZERO, _originalSize,
                                   _capInsetsInternal);
    } else if (_scale9Image) {
        // The inner sprite draws its own quad again.
        V3F_C4B_T2F_Quad quad = _scale9Image->getQuad();
        PolygonInfo polygon;
        polygon.setQuad(&quad);
        _scale9Image->setPolygonInfo(polygon);
    }
    adjustNoneScale9ImagePosition();
}

// Used while slicing is off, when the inner sprite draws itself. Its anchor goes to the same
// relative point of this node's content box: with content 200 x 100 and anchor (0.5, 0.5) it is
// placed at (100, 50).
void Scale9Sprite::adjustNoneScale9ImagePosition() {
    if (_scale9Enabled || !_scale9Image) return;
    _scale9Image->setAnchorPoint(_nonSliceSpriteAnchor);
    _scale9Image->setPosition(Vec2(_contentSize.width * _scale9Image->getAnchorPoint().x,
                                   _contentSize.height * _scale9Image->getAnchorPoint().y));
}

// With zero distance on all four edges the centre cell is the whole image. The insets held before
// are overwritten, so a return to SLICE needs them set again. The last call leaves the final
// rectangle.
void Scale9Sprite::configureSimpleModeRendering() {
    setInsetTop(0);
    setInsetBottom(0);
    setInsetLeft(0);
    setInsetRight(0);
}

// The grid

void Scale9Sprite::createSlicedSprites() {
    if (!_scale9Enabled || !_scale9Image || !_scale9Image->getTexture()) return;
    Texture2D* texture = _scale9Image->getTexture();
    // This must come before the fields are read below, since it rewrites _capInsetsInternal.
    if (_renderingType == RenderingType::SIMPLE) configureSimpleModeRendering();

    const float c = contentScaleFactor();
    Rect capInsets = scaled(_capInsetsInternal, c);
    const Rect textureRect = scaled(_spriteRect, c);
    Size originalSize(_originalSize.width * c, _originalSize.height * c);
    const Vec2 offset(_offset.x * c, _offset.y * c);

    // Margins of the trimmed image inside the untrimmed one.
    Vec4 offsets;
    // The fields hold left in x, top in y, right in z and bottom in w. The frame's offset is
    // measured between centres, y up, hence the half difference: an untrimmed width of 100, a
    // trimmed width of 80 and an offset of 4 give left 4 + 10 = 14 and right 100 - 80 - 14 = 6.
    offsets.x = offset.x + (originalSize.width - textureRect.size.width) / 2;
    offsets.w = offset.y + (originalSize.height - textureRect.size.height) / 2;
    offsets.z = originalSize.width - textureRect.size.width - offsets.x;
    offsets.y = originalSize.height - textureRect.size.height - offsets.w;

    if (_isPatch9) originalSize = Size(originalSize.width - 2, originalSize.height - 2);
    // Without insets the image is cut into equal thirds: 90 x 60 pixels gives a centre of (30, 20,
    // 30, 20).
    if (capInsets.equals(Rect::ZERO)) {
        capInsets =
            Rect(originalSize.width / 3, originalSize.height / 3, originalSize.width / 3, originalSize.height / 3);
    }

    // Texture lines and position lines are computed from the same insets, size and margins, so
    // entry k of one list belongs to entry k of the other.
    const std::vector<Vec2> uv = calculateUV(texture, capInsets, originalSize, offsets);
    const std::vector<Vec2> vertices = calculateVertices(capInsets, originalSize, offsets);
    const TrianglesCommand::Triangles triangles = calculateTriangles(uv, vertices);

    // Works on a copy of the polygon, so whatever else it holds is kept and only the triangles are
    // replaced.
    PolygonInfo polygon = _scale9Image->getPolygonInfo();
    polygon.setTriangles(triangles);
    _scale9Image->setPolygonInfo(polygon);
}

// Returns one point per grid line, not per vertex: x is the texture coordinate of the k-th
// vertical line and y that of the k-th horizontal line. calculateTriangles combines them into the
// full grid.
std::vector<Vec2> Scale9Sprite::calculateUV(Texture2D* texture, const Rect& capInsets, const Size& originalSize,
                                            const Vec4& offsets) const {
    const float atlasWidth = float(texture->getPixelsWide());
    const float atlasHeight = float(texture->getPixelsHigh());

    float leftWidth, centerWidth, rightWidth, topHeight, centerHeight, bottomHeight;
    // A rotated frame lies on its side in the atlas: the image's bottom edge is at the atlas left
    // and its left edge at the atlas top. The bands along atlas x therefore come from the image's
    // heights, bottom first, and those along atlas y from its widths.
    if (_spriteFrameRotated) {
        leftWidth = originalSize.height - capInsets.size.height - capInsets.origin.y - offsets.w;
        centerWidth = capInsets.size.height;
        rightWidth = capInsets.origin.y - offsets.y;
        topHeight = capInsets.origin.x - offsets.x;
        centerHeight = capInsets.size.width;
        bottomHeight = originalSize.width - (capInsets.origin.x + capInsets.size.width) - offsets.z;
    } else {
        leftWidth = capInsets.origin.x - offsets.x;
        centerWidth = capInsets.size.width;
        rightWidth = originalSize.width - (capInsets.origin.x + capInsets.size.width) - offsets.z;
        topHeight = capInsets.origin.y - offsets.y;
        centerHeight = capInsets.size.height;
        bottomHeight = originalSize.height - (capInsets.origin.y + capInsets.size.height) - offsets.w;
    }
    // The margins were subtracted above because trimmed pixels are not in the atlas. A cap smaller
    // than its margin is now negative and must be folded away before the lines are summed up, or a
    // line would fall outside the frame.
    foldIntoCentre(leftWidth, centerWidth);
    foldIntoCentre(rightWidth, centerWidth);
    foldIntoCentre(topHeight, centerHeight);
    foldIntoCentre(bottomHeight, centerHeight);

    Rect textureRect = scaled(_spriteRect, contentScaleFactor());
    if (_isPatch9) {
        // The one-pixel marker border is never sampled.
        textureRect = Rect(textureRect.origin.x + 1.3f, textureRect.origin.y + 1.3f, textureRect.size.width - 2,
                           textureRect.size.height - 2);
    }

    const float u0 = textureRect.origin.x / atlasWidth;
    const float u1 = (textureRect.origin.x + leftWidth) / atlasWidth;
    const float u2 = (textureRect.origin.x + leftWidth + centerWidth) / atlasWidth;
    // The rect keeps the size of the upright image, so for a rotated frame its extent along atlas
    // x is the height, and along atlas y the width.
    const float u3 =
        (textureRect.origin.x + (_spriteFrameRotated ? textureRect.size.height : textureRect.size.width)) / atlasWidth;
    float v0, v1, v2, v3;
    if (_spriteFrameRotated) {
        v0 = textureRect.origin.y / atlasHeight;
        v1 = (textureRect.origin.y + topHeight) / atlasHeight;
        v2 = (textureRect.origin.y + topHeight + centerHeight) / atlasHeight;
        v3 = (textureRect.origin.y + textureRect.size.width) / atlasHeight;
    } else {
        // Texture rows run downwards while vertex rows run upwards, so the list starts at the
        // image's bottom edge. In the rotated case the order is top to bottom, because there atlas
        // y follows the image's left-to-right direction.
        v0 = (textureRect.origin.y + textureRect.size.height) / atlasHeight;
        v1 = (textureRect.origin.y + topHeight + centerHeight) / atlasHeight;
        v2 = (textureRect.origin.y + topHeight) / atlasHeight;
        v3 = textureRect.origin.y / atlasHeight;
    }

    if (_renderingType == RenderingType::SIMPLE) return {Vec2(u0, v0), Vec2(u3, v3)};
    return {Vec2(u0, v0), Vec2(u1, v1), Vec2(u2, v2), Vec2(u3, v3)};
}

// Returns the grid lines in points, from the bottom-left corner up to the top-right one, in the
// order of calculateUV. Trimmed margins stay empty, so the image keeps its place inside the
// preferred size.
std::vector<Vec2> Scale9Sprite::calculateVertices(const Rect& capInsets, const Size& originalSize,
                                                  const Vec4& offsets) const {
    const float c = contentScaleFactor();
    float offsetLeft = offsets.x / c;
    const float offsetTop = offsets.y / c;
    const float offsetRight = offsets.z / c;
    float offsetBottom = offsets.w / c;

    if (_renderingType == RenderingType::SIMPLE) {
        // The margins stretch with the image. An original width of 100 drawn at 200 gives a factor
        // of 2, so margins of 14 and 6 put the edges at 28 and 200 - 12 = 188.
        const float hScale = _preferredSize.width / (originalSize.width / c);
        const float vScale = _preferredSize.height / (originalSize.height / c);
        return {Vec2(offsetLeft * hScale, offsetBottom * vScale),
                Vec2(_preferredSize.width - offsetRight * hScale, _preferredSize.height - offsetTop * vScale)};
    }

    float leftWidth = capInsets.origin.x / c;
    const float centerWidth = capInsets.size.width / c;
    float rightWidth = (originalSize.width - (capInsets.origin.x + capInsets.size.width)) / c;
    float topHeight = capInsets.origin.y / c;
    const float centerHeight = capInsets.size.height / c;
    float bottomHeight = (originalSize.height - (capInsets.origin.y + capInsets.size.height)) / c;

    // The room left for the centre is measured with the full caps, before the margins come off
    // them, because the caps and their margins keep their natural size.
    float sizableWidth = _preferredSize.width - leftWidth - rightWidth;
    float sizableHeight = _preferredSize.height - topHeight - bottomHeight;

    leftWidth -= offsetLeft;
    rightWidth -= offsetRight;
    topHeight -= offsetTop;
    bottomHeight -= offsetBottom;

    // A zero centre band would scale by infinity; it stretches nothing instead.
    const float xScale = centerWidth != 0.0f ? sizableWidth / centerWidth : 1.0f;
    const float yScale = centerHeight != 0.0f ? sizableHeight / centerHeight : 1.0f;

    // The margin reaches past the cap into the stretched centre. Take caps 10 and 40, centre 50,
    // left margin 14 and width 200: the centre stretches from 50 to 150, a factor of 3. The cap is
    // now -4, so the edge moves to 14 + 4 * 2 = 22, which is 10 + 4 * 3, and the centre shrinks to
    // 150 - 12 = 138.
    if (leftWidth < 0) {
        offsetLeft -= leftWidth * (xScale - 1);
        sizableWidth += leftWidth * xScale;
        leftWidth = 0;
    }
    // No offset changes here: the lines are added up from the left, so a narrower centre alone
    // pulls the right edge in. The top band is handled likewise, as the rows are added up from the
    // bottom.
    if (rightWidth < 0) {
        sizableWidth += rightWidth * xScale;
        rightWidth = 0;
    }
    if (topHeight < 0) {
        sizableHeight += topHeight * yScale;
        topHeight = 0;
    }
    if (bottomHeight < 0) {
        offsetBottom -= bottomHeight * (yScale - 1);
        sizableHeight += bottomHeight * yScale;
        bottomHeight = 0;
    }

    float x0, x1, x2, x3, y0, y1, y2, y3;
    // The test on the caps also keeps the branch below from dividing by zero.
    if (sizableWidth >= 0 || leftWidth + rightWidth <= 0) {
        x0 = offsetLeft;
        x1 = x0 + leftWidth;
        x2 = x1 + std::max(sizableWidth, 0.0f);
        x3 = x2 + rightWidth;
    } else {
        // The caps are squeezed into the preferred width; the centre column has no width.
        const float k = _preferredSize.width / (leftWidth + rightWidth);
        // Caps of 20 and 40 in a width of 30, without margins, give a factor of 0.5: the lines
        // fall at 0, 10, 10 and 30. The centre cells still exist in the index list but cover no
        // area.
        x0 = offsetLeft;
        x1 = x2 = offsetLeft + leftWidth * k;
        x3 = x2 + rightWidth * k;
    }
    if (sizableHeight >= 0 || topHeight + bottomHeight <= 0) {
        y0 = offsetBottom;
        y1 = y0 + bottomHeight;
        y2 = y1 + std::max(sizableHeight, 0.0f);
        y3 = y2 + topHeight;
    } else {
        const float k = _preferredSize.height / (topHeight + bottomHeight);
        y0 = offsetBottom;
        y1 = y2 = offsetBottom + bottomHeight * k;
        y3 = y2 + topHeight * k;
    }
    return {Vec2(x0, y0), Vec2(x1, y1), Vec2(x2, y2), Vec2(x3, y3)};
}

// Expands the grid lines into vertices and indices. The lists must have equal length: four lines
// make 16 vertices and 54 indices, two make 4 and 6. The result points into _sliceVertices and
// _sliceIndices, so it holds until cleanupSlicedSprites next runs.
TrianglesCommand::Triangles Scale9Sprite::calculateTriangles(const std::vector<Vec2>& uv,
                                                             const std::vector<Vec2>& vertices) {
    const size_t n = uv.size();
    const auto vertexCount = static_cast<unsigned short>(n * n);
    const auto indexCount = static_cast<unsigned short>(6 * (n - 1) * (n - 1));

    cleanupSlicedSprites();
    _sliceVertices = new V3F_C4B_T2F[vertexCount];
    _sliceIndices = new unsigned short[indexCount];

    const Color3B& displayed = _scale9Image->getDisplayedColor();
    const uint8_t opacity = _scale9Image->getDisplayedOpacity();
    Color4B color(displayed, opacity);
    // Premultiplies the vertex colour when the inner sprite asks for it: a red of 200 at opacity
    // 128 becomes 200 * 128 / 255, cut down to 100.
    if (_scale9Image->isOpacityModifyRGB()) {
        color.r = static_cast<uint8_t>(color.r * opacity / 255.0f);
        color.g = static_cast<uint8_t>(color.g * opacity / 255.0f);
        color.b = static_cast<uint8_t>(color.b * opacity / 255.0f);
    }

    for (size_t i = 0; i < vertices.size(); ++i) {
        for (size_t j = 0; j < vertices.size(); ++j) {
            // Row by row from the bottom: i picks the horizontal line, j the vertical one.
            V3F_C4B_T2F& vertex = _sliceVertices[j + n * i];
            vertex.position = Vec3(vertices[j].x, vertices[i].y, 0);
            // In a rotated frame going up the image means going right in the atlas, so the row
            // picks the u coordinate and the column picks v.
            if (_spriteFrameRotated) {
                vertex.texCoord = Tex2F(uv[i].x, uv[j].y);
            } else {
                vertex.texCoord = Tex2F(uv[j].x, uv[i].y);
            }
            vertex.color = color;
        }
    }

    size_t index = 0;
    if (n == 4) {
        for (unsigned short i = 0; i < 3; ++i)
            for (unsigned short j = 0; j < 3; ++j)
                for (unsigned short k : kSliceQuadIndices)
                    _sliceIndices[index++] = static_cast<unsigned short>(k + 4 * i + j);
    } else {
        for (unsigned short k : kSimpleQuadIndices) _sliceIndices[index++] = k;
    }

    TrianglesCommand::Triangles triangles;
    triangles.verts = _sliceVertices;
    triangles.indices = _sliceIndices;
    triangles.vertCount = vertexCount;
    triangles.indexCount = indexCount;
    return triangles;
}

// Flipping and scale

void Scale9Sprite::setFlippedX(bool flippedX) {
    // The scale must be read before the flag changes, because the getter removes the sign that the
    // old flag put in. Writing it back applies the new sign: at scale 2, flipping stores -2 in the
    // node while getScaleX still returns 2.
    const float scale = getScaleX();
    _flippedX = flippedX;
    setScaleX(scale);
}

void Scale9Sprite::setFlippedY(bool flippedY) {
    const float scale = getScaleY();
    _flippedY = flippedY;
    setScaleY(scale);
}

void Scale9Sprite::setScaleX(float scaleX) { Node::setScaleX(_flippedX ? -scaleX : scaleX); }

float Scale9Sprite::getScaleX() const {
    const float scale = Node::getScaleX();
    return _flippedX ? -scale : scale;
}

void Scale9Sprite::setScaleY(float scaleY) { Node::setScaleY(_flippedY ? -scaleY : scaleY); }

float Scale9Sprite::getScaleY() const {
    const float scale = Node::getScaleY();
    return _flippedY ? -scale : scale;
}

// The single-value form also scales z; the two-value form leaves z as it is.
void Scale9Sprite::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
    Node::setScaleZ(scale);
}

void Scale9Sprite::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

float Scale9Sprite::getScale() const {
    const float scaleX = getScaleX();
    if (scaleX != getScaleY())
        log("Scale9Sprite#scale. ScaleX != ScaleY. Don't know which one to return; returning ScaleX, %g",
            double(scaleX));
    return scaleX;
}

// Node operations that also reach the inner sprite

void Scale9Sprite::setAnchorPoint(const Vec2& position) {
    Node::setAnchorPoint(position);
    // While slicing is on, the inner sprite has to keep its zero anchor, so only the node's own
    // anchor moves.
    if (!_scale9Enabled && _scale9Image) {
        _nonSliceSpriteAnchor = position;
        _scale9Image->setAnchorPoint(position);
        adjustNoneScale9ImagePosition();
    }
}

void Scale9Sprite::setGlobalZOrder(float globalZOrder) {
    Node::setGlobalZOrder(globalZOrder);
    // draw queues its command with the inner sprite's global order, so the value has to reach it.
    if (_scale9Image) _scale9Image->setGlobalZOrder(globalZOrder);
}

void Scale9Sprite::setCameraMask(unsigned short mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    if (_scale9Image) _scale9Image->setCameraMask(mask, applyChildren);
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255.0);
    updateColor();
    // The inner sprite gets the colour whether or not cascading is on, because it is this node's
    // own picture; the children depend on the flag. The opacity version below works the same way.
    if (_scale9Image) _scale9Image->updateDisplayedColor(_displayedColor);
    if (_cascadeColorEnabled) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255.0);
    updateColor();
    if (_scale9Image) _scale9Image->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Scale9Sprite::disableCascadeColor() {
    // White is the neutral factor in updateDisplayedColor, value * 255 / 255, so it takes this
    // node's tint away again.
    for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
    if (_scale9Image) _scale9Image->updateDisplayedColor(Color3B::WHITE);
}

void Scale9Sprite::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) child->updateDisplayedOpacity(255);
}

// Visit and draw

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    if (_scale9Enabled && _sliceSpriteDirty) {
        createSlicedSprites();
        // Cleared after the rebuild, not before: in SIMPLE mode the rebuild goes through
        // setCapInsets, which sets the flag again, and clearing it first would cause a rebuild at
        // every visit.
        _sliceSpriteDirty = false;
    }

    applyStateProgram();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    TN_ASSERT(director, "Director is null when setting matrix stack");
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // The first loop stops at the first child whose order is not negative, and the last loop goes
    // on from there, so the children must be sorted by now.
    sortAllChildren();
    int64_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (!child || child->getLocalZOrder() >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    // With slicing off the inner sprite is visited like a child, behind or in front according to
    // its own local order. With slicing on it is not visited; draw submits its polygon instead.
    if (!_scale9Enabled && _scale9Image && _scale9Image->getLocalZOrder() < 0)
        _scale9Image->visit(renderer, _modelViewTransform, flags);
    if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);
    if (!_scale9Enabled && _scale9Image && _scale9Image->getLocalZOrder() >= 0)
        _scale9Image->visit(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_scale9Image || !_scale9Enabled || !renderer) return;
    Camera* visiting = Camera::getVisitingCamera();
    // For the default camera the visibility result is kept between frames and renewed when the
    // transform or the camera's projection changes. Another camera sees a different area, so the
    // test is made again at each draw.
    if (visiting == Camera::getDefaultCamera()) {
        if ((flags & FLAGS_TRANSFORM_DIRTY) || (visiting && visiting->isViewProjectionUpdated()))
            _insideBounds = renderer->checkVisibility(transform, _contentSize);
    } else {
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    }
    if (!_insideBounds) return;
    GLProgramState* programState = _scale9Image->getGLProgramState();
    const PolygonInfo& polygon = _scale9Image->getPolygonInfo();
    if (!programState || !polygon.triangles.verts || polygon.triangles.indexCount == 0) return;
    Texture2D* texture = _scale9Image->getTexture();
    // The renderer is handed the address of a member, so the command outlives this call.
    _trianglesCommand.init(_scale9Image->getGlobalZOrder(), texture ? texture->getName() : 0, programState,
                           _scale9Image->getBlendFunc(), polygon.triangles, transform, flags);
    renderer->addCommand(&_trianglesCommand);
}

}  // namespace tern::ui

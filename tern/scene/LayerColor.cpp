/*
 * Draws a plain or four-corner gradient rectangle in two stages. During the visit, draw files a
 * custom command and carries the corners through the transform; when the renderer executes the
 * command, onDraw hands the corner and colour arrays to GL. Sizes reach the corners through
 * setContentSize, and colours through the virtual updateColor, which LayerGradient overrides.
 * Command and arrays are members reused by each draw, so the layer must still exist when the
 * command runs.
 */
#include "tern/scene/LayerColor.h"

#include <cmath>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/Vec4.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/Director.h"

namespace tern {

// onDraw passes stride 0, so GL steps exactly 12 and 16 bytes per corner; padding in either type
// would misplace each corner after the first.
static_assert(sizeof(Vec3) == 12 && sizeof(Color4F) == 16, "the corners go to GL as tightly packed arrays");

// The create pattern: allocate, initialise, autorelease; null (and nothing left over) on failure.
#define TN_LAYER_CREATE(TYPE, INIT_CALL) \
    auto* ret = new TYPE();              \
    if (ret && ret->INIT_CALL) {         \
        ret->autorelease();              \
        return ret;                      \
    }                                    \
    delete ret;                          \
    return nullptr

// LayerColor

LayerColor::LayerColor() {
    // Bound once: each draw only refreshes what the callback reads.
    _customCommand.drawCallback = [this]() { onDraw(_drawTransform, _drawFlags); };
}

LayerColor::~LayerColor() = default;

LayerColor* LayerColor::create() { TN_LAYER_CREATE(LayerColor, init()); }

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    TN_LAYER_CREATE(LayerColor, initWithColor(color, width, height));
}

LayerColor* LayerColor::create(const Color4B& color) { TN_LAYER_CREATE(LayerColor, initWithColor(color)); }

bool LayerColor::init() {
    const Size& winSize = _director->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), winSize.width, winSize.height);
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size& winSize = _director->getWinSize();
    return initWithColor(color, winSize.width, winSize.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // The corner colours are not multiplied by their alpha, so the blending has to apply it; the
    // member's own default is the premultiplied kind.
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    // setContentSize writes only the coordinates that depend on the size and relies on the rest
    // being zero. It must run again below, because this loop also wipes what Layer::init caused to
    // be written.
    for (Vec2& vertex : _squareVertices) vertex = Vec2(0, 0);
    updateColor();
    setContentSize(Size(width, height));
    return true;
}

std::string LayerColor::getDescription() const { return StringUtils::format("<LayerColor | Tag = %d>", _tag); }

void LayerColor::setContentSize(const Size& size) {
    // A size of 200 x 100 gives (0, 0), (200, 0), (0, 100), (200, 100). The size is not compared
    // with the old one, since initWithColor needs the corners rewritten even when the window size
    // is set twice.
    _squareVertices[1].x = size.width;
    _squareVertices[2].y = size.height;
    _squareVertices[3].x = size.width;
    _squareVertices[3].y = size.height;
    Layer::setContentSize(size);
}

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }

void LayerColor::updateColor() {
    const Color4F color(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                        _displayedOpacity / 255.0f);
    for (Color4F& corner : _squareColors) corner = color;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    _customCommand.init(_globalZOrder, transform, flags);
    // The callback reads these members when it executes, so if draw runs again before that, the
    // later transform and corners are used.
    _drawTransform = transform;
    _drawFlags = flags;
    renderer->addCommand(&_customCommand);

    // The command runs after the visit: it draws the corners as they are carried here.
    for (int i = 0; i < 4; ++i) {
        Vec4 position(_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1.0f);
        transform.transformVector(position, &position);
        // Dividing by w gives a plain three-component point; under an affine transform w stays 1
        // and nothing changes.
        _noMVPVertices[i] = Vec3(position.x / position.w, position.y / position.w, position.z / position.w);
    }
}

void LayerColor::onDraw(const Mat4& transform, uint32_t flags) {
    (void)flags;
    // Looked up only when no state is set, so one chosen earlier is kept. If the lookup also
    // yields none, nothing is drawn or counted.
    if (_glProgramState == nullptr) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
        if (_glProgramState == nullptr) return;
    }
    GLProgram* program = _glProgramState->getGLProgram();
    program->use();
    program->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    // Client memory, not a buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _noMVPVertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _squareColors);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // Four strip vertices make two triangles, corners 0-1-2 and 1-2-3, sharing the diagonal from
    // (w, 0) to (0, h).
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    if (Renderer* renderer = _director->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }
    TN_CHECK_GL_ERROR_DEBUG();
}

// LayerGradient

LayerGradient* LayerGradient::create() { TN_LAYER_CREATE(LayerGradient, init()); }

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    TN_LAYER_CREATE(LayerGradient, initWithColor(start, end));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    TN_LAYER_CREATE(LayerGradient, initWithColor(start, end, vector));
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Vec2(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    // These fields must be set before the base initialiser, whose updateColor call reads them. The
    // base gets alpha 255 because start.a already sits in _startOpacity and would otherwise count
    // twice.
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = vector;
    _compressedInterpolation = true;
    // LayerColor's initialiser ends in this class's updateColor.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

std::string LayerGradient::getDescription() const { return StringUtils::format("<LayerGradient | Tag = %d>", _tag); }

void LayerGradient::updateColor() {
    LayerColor::updateColor();

    const float h = _alongVector.getLength();
    // Without a direction the flat colour from the base call stands, and the divisions by h are
    // avoided.
    if (h == 0) return;

    const float c = std::sqrt(2.0f);
    Vec2 u(_alongVector.x / h, _alongVector.y / h);
    if (_compressedInterpolation) {
        // Scales u until |u.x| + |u.y| is the square root of 2, so t spans 0 to 1 over the
        // corners. For (0, -1), u becomes (0, -1.414): t is 1 at the top and 0 at the bottom,
        // against about 0.854 and 0.146 unscaled. For (1, 1) the factor is 1 and nothing changes.
        const float h2 = 1 / (std::fabs(u.x) + std::fabs(u.y));
        u = u * (h2 * c);
    }

    const float opacity = _displayedOpacity / 255.0f;
    // The displayed colour feeds only the start, while the displayed opacity scales both ends:
    // start opacity 128 under displayed opacity 128 gives an alpha of about 0.25.
    const Color4F start(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                        _startOpacity * opacity / 255.0f);
    const Color4F end(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f, _endOpacity * opacity / 255.0f);

    // Corners (0, 0), (w, 0), (0, h), (w, h); t = 1 is the start colour. Not clamped.
    const float t[4] = {(c + u.x + u.y) / (2.0f * c), (c - u.x + u.y) / (2.0f * c), (c + u.x - u.y) / (2.0f * c),
                        (c - u.x - u.y) / (2.0f * c)};
    for (int i = 0; i < 4; ++i) {
        _squareColors[i].r = end.r + (start.r - end.r) * t[i];
        _squareColors[i].g = end.g + (start.g - end.g) * t[i];
        _squareColors[i].b = end.b + (start.b - end.b) * t[i];
        _squareColors[i].a = end.a + (start.a - end.a) * t[i];
    }
}

void LayerGradient::setStartColor(const Color3B& color) { setColor(color); }

void LayerGradient::setEndColor(const Color3B& color) {
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
    _endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& vector) {
    // Kept at its given length for getVector; updateColor normalises it, so (0, -5) draws the same
    // as (0, -1).
    _alongVector = vector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compress) {
    _compressedInterpolation = compress;
    updateColor();
}

// __LayerRGBA

__LayerRGBA::__LayerRGBA() { log("LayerRGBA deprecated."); }

// The constructor logs its deprecation line on each creation, before init runs.
__LayerRGBA* __LayerRGBA::create() { TN_LAYER_CREATE(__LayerRGBA, init()); }

}  // namespace tern

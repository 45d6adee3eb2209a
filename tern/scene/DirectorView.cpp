// The director's view, projection, coordinate conversions and matrix stacks.
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/Vec4.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/GLView.h"
#include "tern/renderer/FrameBuffer.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/ViewCoordinates.h"
#include "tern/scene/Director.h"

namespace tern {
namespace {

// Registered as a plain function, so it holds no director and looks one up at each call. Without a
// director or a view the point comes back unchanged.
Vec2 viewToScene(const Vec2& point) {
    Director* director = Director::getInstanceIfCreated();
    return director && director->getOpenGLView() ? director->convertToGL(point) : point;
}

}  // namespace

// Order matters here. The GPU information is gathered first, then the view and its design size are
// stored, because setGLDefaultValues ends in setProjection, which computes the viewport and
// matrices from that size. Passing the view already in use does nothing, so a changed design size
// has to come through viewDesignResolutionChanged instead.
void Director::setOpenGLView(GLView* openGLView) {
    TN_ASSERT(openGLView, "opengl view should not be null");
    if (_openGLView == openGLView) return;

    Configuration* conf = Configuration::getInstance();
    conf->gatherGPUInfo();
    log("%s\n", conf->getInfo().c_str());

    _openGLView = openGLView;

    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    _isStatusLabelUpdated = true;

    setGLDefaultValues();
    if (_renderer) _renderer->initGLView();
    TN_CHECK_GL_ERROR();

    if (_eventDispatcher) _eventDispatcher->setEnabled(true);
    // Touches and mouse events convert their view points through the projection from now on.
    setViewToSceneConverter(&viewToScene);
    _defaultFBO = experimental::FrameBuffer::getOrCreateDefaultFBO(_openGLView);
}

// Stores the new size before rebuilding the projection from it, and needs a view to be set.
void Director::viewDesignResolutionChanged() {
    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    _isStatusLabelUpdated = true;
    setGLDefaultValues();
}

void Director::setGLDefaultValues() {
    TN_ASSERT(_openGLView, "opengl view should not be null");
    setAlphaBlending(true);
    setDepthTest(false);
    // Applies the current projection kind again, which recomputes its matrices for the present
    // window size.
    setProjection(_projection);
}

void Director::setAlphaBlending(bool on) {
    if (on) {
        GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied alpha
    } else {
        // Blending off is expressed as source times one plus destination times zero: the new
        // colour replaces the old.
        GL::blendFunc(GL_ONE, GL_ZERO);
    }
    TN_CHECK_GL_ERROR();
}

void Director::setDepthTest(bool on) {
    if (_renderer) _renderer->setDepthTest(on);
}

void Director::setClearColor(const Color4F& clearColor) {
    if (_renderer) _renderer->setClearColor(clearColor);
    // The default frame buffer may not have been fetched yet, for it is the last thing
    // setOpenGLView does, so it is obtained here once a view exists.
    if (!_defaultFBO && _openGLView) _defaultFBO = experimental::FrameBuffer::getOrCreateDefaultFBO(_openGLView);
    if (_defaultFBO) _defaultFBO->setClearColor(clearColor);
}

void Director::setViewport() {
    if (_openGLView) _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
}

// The eye distance at which the 60 degree perspective of setProjection shows roughly the whole
// window height on the plane z = 0. For a height of 640 it is about 553, and 2 * 553 * tan(30
// degrees) gives about 639.
float Director::getZEye() const { return _winSizeInPoints.height / 1.1566f; }

// Rebuilds the projection for the current window size, overwriting the top of the projection stack
// and resetting the top of the model-view stack. Matrices pushed below those tops are left alone.
// Whatever the kind, the viewport is set, the kind is recorded, the projection is marked dirty and
// the event is dispatched last, when listeners can already read the new matrices.
void Director::setProjection(Projection projection) {
    Size size = _winSizeInPoints;
    setViewport();

    switch (projection) {
    case Projection::_2D: {
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        Mat4 orthoMatrix;
        // One unit is one point with the origin at the lower left; geometry beyond 1024 units of
        // depth either way is clipped.
        Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &orthoMatrix);
        multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthoMatrix);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::_3D: {
        float zeye = getZEye();
        Mat4 matrixPerspective, matrixLookup;
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        // With a height of 640 the far plane lies at about 553 + 320 = 873, so content may reach
        // some 320 units behind the plane z = 0 before it is clipped.
        Mat4::createPerspective(60, size.width / size.height, 10, zeye + size.height / 2, &matrixPerspective);
        multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, matrixPerspective);
        Vec3 eye(size.width / 2, size.height / 2, zeye), center(size.width / 2, size.height / 2, 0.0f),
            up(0.0f, 1.0f, 0.0f);
        Mat4::createLookAt(eye, center, up, &matrixLookup);
        // The camera transform goes into the projection stack, after the perspective, so the
        // model-view stack can start from identity as it does in 2D.
        multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, matrixLookup);
        loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::CUSTOM:
        // Both stacks keep what was loaded into them before.
        break;
    default:
        log("tern: Director: unrecognized projection");
        break;
    }

    _projection = projection;
    GL::setProjectionMatrixDirty();
    if (_eventDispatcher) _eventDispatcher->dispatchEvent(_eventProjectionChanged);
}

// Points times the scale factor: 480 x 320 at a factor of 2 gives 960 x 640.
Size Director::getWinSizeInPixels() const {
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const { return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const { return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO; }

void Director::setContentScaleFactor(float scaleFactor) {
    if (scaleFactor != _contentScaleFactor) {
        _contentScaleFactor = scaleFactor;
        _isStatusLabelUpdated = true;
    }
}

// Turns a view point, with y growing downwards, into a scene point on the plane z = 0 by undoing
// the current projection and model-view. Under the 2D projection at 960 x 640, the point (480,
// 160) becomes clip (0, 0.5) and then scene (480, 480). It needs a view, as it reads the design
// size.
Vec2 Director::convertToGL(const Vec2& uiPoint) {
    Mat4 transform;
    GLToClipTransform(&transform);
    Mat4 transformInv = transform.getInversed();

    // The clip-space depth of the plane z = 0.
    float zClip = transform.m[14] / transform.m[15];
    Size glSize = _openGLView->getDesignResolutionSize();
    Vec4 clipCoord(2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip, 1);
    Vec4 glCoord;
    transformInv.transformVector(clipCoord, &glCoord);
    // Under a perspective the inverse yields a w other than 1, so x and y must be divided by it.
    float factor = 1.0f / glCoord.w;
    return Vec2(glCoord.x * factor, glCoord.y * factor);
}

Vec2 Director::convertToUI(const Vec2& glPoint) {
    Mat4 transform;
    GLToClipTransform(&transform);
    Vec4 clipCoord;
    Vec4 glCoord(glPoint.x, glPoint.y, 0.0f, 1.0f);
    transform.transformVector(glCoord, &clipCoord);
    clipCoord.x = clipCoord.x / clipCoord.w;
    clipCoord.y = clipCoord.y / clipCoord.w;
    clipCoord.z = clipCoord.z / clipCoord.w;
    Size glSize = _openGLView->getDesignResolutionSize();
    double factor = 1.0 / 2.0;
    return Vec2(float(glSize.width * (clipCoord.x * factor + factor)),
                float(glSize.height * (factor - clipCoord.y * factor)));
}

// Matrix stacks

std::deque<Mat4>& Director::stackOf(MATRIX_STACK_TYPE type) {
    // Delegates to the const overload so that the choice of stack is written once; casting away
    // const is valid because this object is not const here.
    return const_cast<std::deque<Mat4>&>(static_cast<const Director*>(this)->stackOf(type));
}

const std::deque<Mat4>& Director::stackOf(MATRIX_STACK_TYPE type) const {
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW:
        return _modelViewMatrixStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        return _projectionMatrixStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
        return _textureMatrixStack;
    }
    TN_ASSERT(false, "unknow matrix stack type");
    return _modelViewMatrixStack;
}

// Leaves each stack with exactly one identity matrix. The other stack methods call back() without
// a test, so they rely on this having run and on popMatrix keeping the last element.
void Director::initMatrixStack() {
    for (auto* stack : {&_modelViewMatrixStack, &_projectionMatrixStack, &_textureMatrixStack}) {
        stack->clear();
        stack->push_back(Mat4::IDENTITY);
    }
}

void Director::resetMatrixStack() { initMatrixStack(); }

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    auto& stack = stackOf(type);
    // Pushes a copy of the top, so later changes work on the copy and popMatrix brings back the
    // earlier matrix.
    stack.push_back(stack.back());
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    auto& stack = stackOf(type);
    if (stack.size() <= 1) {
        log("tern: Director: popMatrix on the last matrix of stack %d refused", int(type));
        return;
    }
    stack.pop_back();
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) { stackOf(type).back() = Mat4::IDENTITY; }

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) { stackOf(type).back() = mat; }

// Multiplies on the right, so the newest matrix is the first to act on a vertex.
void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) { stackOf(type).back() *= mat; }

// Returns a reference to the live top of the stack: a later load or multiply shows through it, and
// a pop of that element ends its life. Copy the matrix to keep it.
const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    TN_ASSERT(type == MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW || type == MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION ||
                  type == MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE,
              "unknow matrix stack type, will return modelview matrix instead");
    return stackOf(type).back();
}

// The product takes a vertex through the model-view first, then the projection. A null output is
// ignored.
void GLToClipTransform(Mat4* transformOut) {
    if (!transformOut) return;
    Director* director = Director::getInstanceIfCreated();
    TN_ASSERT(director != nullptr, "Director is null when setting matrix stack");
    const Mat4& projection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const Mat4& modelview = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    *transformOut = projection * modelview;
}

}  // namespace tern

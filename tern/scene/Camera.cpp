/*
 * Derives a view matrix from the camera node's world transform, combines it with a stored
 * projection, and uses the product to map points between world and window and to cull boxes.
 * Matrices are computed lazily: changing a projection or moving the node only leaves dirty flags
 * or a stale epoch, and the const getters, which pass through getViewMatrix first, catch up on
 * demand. Entering the stage puts the camera into its scene's list, and leaving takes it out. For
 * a pass, apply binds the target and sets the viewport, and clearBackground then draws on whatever
 * target is bound.
 */
#include "tern/scene/Camera.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/AABB.h"
#include "tern/math/Quaternion.h"
#include "tern/math/Vec4.h"
#include "tern/platform/GLView.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/CameraBackgroundBrush.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

namespace tern {

Camera* Camera::_visitingCamera = nullptr;

const experimental::Viewport& Camera::getDefaultViewport() { return GLView::getDefaultViewport(); }

void Camera::setDefaultViewport(const experimental::Viewport& viewport) { GLView::setDefaultViewport(viewport); }

// Creation

Camera::Camera() {
    _frustum.setClipZ(true);
    // A new camera starts with a depth brush at 1.0, the far end of the normalised depth range, so
    // clearBackground has something to draw before setBackgroundBrush is called.
    _clearBrush = CameraBackgroundBrush::createDepthBrush(1.0f);
}

Camera::~Camera() {
    // The static pointer is not retained, so it would dangle if the camera died during its own
    // pass.
    if (_visitingCamera == this) _visitingCamera = nullptr;
}

Camera* Camera::create() {
    auto* camera = new Camera();
    if (camera == nullptr) return nullptr;
    (void)camera->initDefault();
    camera->autorelease();
    // The field starts at -1; the camera has no scene yet, so this only stores the value and no
    // re-sort is requested.
    camera->setDepth(0);
    return camera;
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    auto* camera = new Camera();
    if (camera == nullptr) return nullptr;
    (void)camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

Camera* Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    auto* camera = new Camera();
    if (camera == nullptr) return nullptr;
    (void)camera->initOrthographic(zoomX, zoomY, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

Camera* Camera::getDefaultCamera() {
    // Asks only for an existing director, so a query made before start-up or after shutdown does
    // not create one.
    Director* director = Director::getInstanceIfCreated();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    return scene ? scene->getDefaultCamera() : nullptr;
}

// Projections

bool Camera::initDefault() {
    Director* director = Director::getInstance();
    return initDefaultFor(int(director->getProjection()), director->getWinSize(), director->getZEye());
}

// Takes the director's values as parameters. An unknown projection kind is logged and leaves
// projection and placement as they were, yet the result is still true.
bool Camera::initDefaultFor(int projectionKind, const Size& winSize, float zEye) {
    // Before the view exists the window has no size and no projection can be built from it.
    if (winSize.width <= 0 || winSize.height <= 0) return true;
    switch (projectionKind) {
    case int(Director::Projection::_2D):
        (void)initOrthographic(winSize.width, winSize.height, -1024, 1024);
        setPosition3D(Vec3(0, 0, 0));
        setRotation3D(Vec3(0, 0, 0));
        break;
    case int(Director::Projection::_3D):
        (void)initPerspective(60, winSize.width / winSize.height, 10, zEye + winSize.height / 2.0f);
        // The position must be set before lookAt, which reads it to find the viewing direction.
        // For a 960 x 640 window and zEye 554, the aspect ratio is 1.5, the far plane lies at 554
        // + 320 = 874, and the camera stands at (480, 320, 554) facing (480, 320, 0).
        setPosition3D(Vec3(winSize.width / 2.0f, winSize.height / 2.0f, zEye));
        lookAt(Vec3(winSize.width / 2.0f, winSize.height / 2.0f, 0), Vec3(0, 1, 0));
        break;
    default:
        log("unrecognized projection");
        break;
    }
    return true;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    _fieldOfView = fieldOfView;
    _aspectRatio = aspectRatio;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createPerspective(_fieldOfView, _aspectRatio, _nearPlane, _farPlane, &_projection);
    _viewProjectionDirty = true;
    _frustumDirty = true;
    return true;
}

// Field of view and aspect ratio are not touched here, so their getters keep what the last
// initPerspective stored, or 0.
bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    _zoom[0] = zoomX;
    _zoom[1] = zoomY;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createOrthographicOffCenter(0, _zoom[0], 0, _zoom[1], _nearPlane, _farPlane, &_projection);
    _viewProjectionDirty = true;
    _frustumDirty = true;
    return true;
}

const Mat4& Camera::getViewMatrix() const {
    // No transform anywhere changed since the last look: nor did this camera's world transform.
    if (_viewEpoch == getTransformEpoch()) return _view;
    _viewEpoch = getTransformEpoch();
    Mat4 world = getNodeToWorldTransform();
    // A byte comparison: the inversion runs only when the transform really changed.
    if (std::memcmp(world.m, _viewInv.m, sizeof(world.m)) != 0) {
        // Two separate flags, because the combined matrix and the frustum are rebuilt by different
        // methods, each at its own next use.
        _viewProjectionDirty = true;
        _frustumDirty = true;
        _viewInv = world;
        _view = world.getInversed();
    }
    return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const {
    (void)getViewMatrix();
    // The flag is tested only after getViewMatrix has run, since that call is what raises it when
    // the camera has moved. Testing it first would return a product with the old view.
    if (_viewProjectionDirty) {
        _viewProjectionDirty = false;
        Mat4::multiply(_projection, _view, &_viewProjection);
    }
    return _viewProjection;
}

void Camera::setAdditionalProjection(const Mat4& matrix) {
    // Multiplying on the left applies the matrix after the existing projection. Repeated calls
    // accumulate until initPerspective or initOrthographic builds the projection afresh.
    _projection = matrix * _projection;
    _viewProjectionDirty = true;
    (void)getViewProjectionMatrix();
}

// Builds an orthonormal basis whose z axis points from the target back to the camera, because the
// view direction is negative z. From (0, 0, 10) to the origin with up (0, 1, 0), z is (0, 0, 1), x
// is (1, 0, 0) and y is (0, 1, 0), so there is no rotation. Up must not be parallel to the line of
// sight, or the cross product for x is zero. Position and rotation are the node's own, so the
// target is in the parent's coordinates.
void Camera::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 upv = up;
    upv.normalize();
    Vec3 zaxis;
    Vec3::subtract(getPosition3D(), target, &zaxis);
    zaxis.normalize();
    Vec3 xaxis;
    Vec3::cross(upv, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    Mat4 rotation;
    rotation.m[0] = xaxis.x;
    rotation.m[1] = xaxis.y;
    rotation.m[2] = xaxis.z;
    rotation.m[3] = 0;
    rotation.m[4] = yaxis.x;
    rotation.m[5] = yaxis.y;
    rotation.m[6] = yaxis.z;
    rotation.m[7] = 0;
    rotation.m[8] = zaxis.x;
    rotation.m[9] = zaxis.y;
    rotation.m[10] = zaxis.z;
    rotation.m[11] = 0;
    Quaternion quaternion;
    Quaternion::createFromRotationMatrix(rotation, &quaternion);
    quaternion.normalize();
    setRotationQuat(quaternion);
}

// Projecting and unprojecting

Vec2 Camera::project(const Vec3& src) const { return projectFor(Director::getInstance()->getWinSize(), src, false); }

Vec2 Camera::projectGL(const Vec3& src) const { return projectFor(Director::getInstance()->getWinSize(), src, true); }

Vec2 Camera::projectFor(const Size& winSize, const Vec3& src, bool originBottomLeft) const {
    Vec4 clipPos;
    getViewProjectionMatrix().transformVector(Vec4(src.x, src.y, src.z, 1.0f), &clipPos);
    TN_ASSERT(clipPos.w != 0.0f, "clipPos.w can't be 0.0f!");
    // Dividing by w gives coordinates from -1 to 1 inside the view. In a 960 x 640 window, (0.5,
    // -0.5) becomes x = 0.75 * 960 = 720, and y = 160 from the bottom or 480 from the top.
    const float ndcX = clipPos.x / clipPos.w;
    const float ndcY = clipPos.y / clipPos.w;
    Vec2 screen;
    screen.x = (ndcX + 1.0f) * 0.5f * winSize.width;
    screen.y =
        originBottomLeft ? (ndcY + 1.0f) * 0.5f * winSize.height : (1.0f - (ndcY + 1.0f) * 0.5f) * winSize.height;
    return screen;
}

Vec3 Camera::unproject(const Vec3& src) const {
    Vec3 dst;
    unproject(Director::getInstance()->getWinSize(), &src, &dst);
    return dst;
}

void Camera::unproject(const Size& size, const Vec3* src, Vec3* dst) const { unprojectFor(size, src, dst, false); }

Vec3 Camera::unprojectGL(const Vec3& src) const {
    Vec3 dst;
    unprojectGL(Director::getInstance()->getWinSize(), &src, &dst);
    return dst;
}

void Camera::unprojectGL(const Size& size, const Vec3* src, Vec3* dst) const { unprojectFor(size, src, dst, true); }

void Camera::unprojectFor(const Size& size, const Vec3* src, Vec3* dst, bool originBottomLeft) const {
    TN_ASSERT(src && dst, "vec3 can not be null");
    // Brings y to a bottom-left origin first, undoing the flip in projectFor: in a 640 high window
    // 480 from the top becomes 160, then 0.25, then -0.5.
    const float y = originBottomLeft ? src->y : size.height - src->y;
    Vec4 screen(src->x / size.width, y / size.height, src->z, 1.0f);
    screen.x = screen.x * 2.0f - 1.0f;
    screen.y = screen.y * 2.0f - 1.0f;
    screen.z = screen.z * 2.0f - 1.0f;

    getViewProjectionMatrix().getInversed().transformVector(screen, &screen);
    // The inverse of a perspective projection leaves w different from 1, and dividing by it
    // recovers the world point. With a w of 0 the undivided values are returned.
    if (screen.w != 0.0f) {
        screen.x /= screen.w;
        screen.y /= screen.w;
        screen.z /= screen.w;
    }
    dst->set(screen.x, screen.y, screen.z);
}

bool Camera::isVisibleInFrustum(const AABB* aabb) const {
    // Picks up a move of the camera since the view was last asked for.
    (void)getViewMatrix();
    if (_frustumDirty) {
        (void)_frustum.initFrustum(getViewProjectionMatrix());
        _frustumDirty = false;
    }
    return !_frustum.isOutOfFrustum(*aabb);
}

float Camera::getDepthInView(const Mat4& transform) const {
    const Mat4 view = getNodeToWorldTransform().getInversed();
    const float* v = view.m;
    const float* t = transform.m;
    // Only the view-space z of the translation is needed, so one row of the column-major view
    // matrix is enough. It is negated because points in front have negative z: an unrotated camera
    // at z = 100 and a node at z = 40 give -(40 - 100) = 60.
    return -(v[2] * t[12] + v[6] * t[13] + v[10] * t[14] + v[14]);
}

// Order among the scene's cameras

void Camera::setDepth(int8_t depth) {
    if (_depth == depth) return;
    _depth = depth;
    if (_scene) _scene->setCameraOrderDirty();
}

int Camera::getRenderOrder() const {
    // A depth spans -128 to 127, so the ranges of neighbouring ids never overlap: id 2 ends at 639
    // and id 3 begins at 640. A screen camera of depth 0 gets 32512.
    if (_fbo) return int(_fbo->getFID()) * 256 + _depth;
    return 127 * 256 + _depth;
}

void Camera::setScene(Scene* scene) {
    if (_scene == scene) return;
    if (_scene) {
        auto& cameras = _scene->_cameras;
        auto it = std::find(cameras.begin(), cameras.end(), this);
        // Erasing keeps the relative order of the remaining cameras, so no re-sort is requested on
        // leaving.
        if (it != cameras.end()) cameras.erase(it);
        _scene = nullptr;
    }
    if (scene) {
        _scene = scene;
        auto& cameras = scene->_cameras;
        if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
            cameras.push_back(this);
            scene->setCameraOrderDirty();
        }
    }
}

void Camera::onEnter() {
    // A scene already assigned through setScene is kept; otherwise the one found from the tree is
    // joined.
    if (_scene == nullptr) {
        if (Scene* scene = getScene()) setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit() {
    setScene(nullptr);
    Node::onExit();
}

void Camera::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Read before Node's visit clears it.
    _viewProjectionUpdated = _transformUpdated;
    Node::visit(renderer, parentTransform, parentFlags);
}

// Target and background

void Camera::setFrameBufferObject(experimental::FrameBuffer* frameBuffer) {
    _fbo = frameBuffer;
    // The render order depends on the frame buffer's id, so changing the target can move the
    // camera in the list.
    if (_scene) _scene->setCameraOrderDirty();
}

void Camera::apply() {
    applyFrameBufferObject();
    applyViewport();
}

void Camera::applyFrameBufferObject() {
    if (_fbo) {
        _fbo->applyFBO();
    } else {
        experimental::FrameBuffer::applyDefaultFBO();
    }
}

void Camera::applyViewport() {
    if (_fbo) {
        const float width = float(_fbo->getWidth());
        const float height = float(_fbo->getHeight());
        // The stored viewport is scaled by the buffer's size: (0.5, 0, 0.5, 1) on a 512 x 256
        // buffer gives left 256, bottom 0, width 256 and height 256. Fractions of a pixel are cut
        // off.
        glViewport(GLint(_viewport._left * width), GLint(_viewport._bottom * height), GLsizei(_viewport._width * width),
                   GLsizei(_viewport._height * height));
    } else {
        const experimental::Viewport& screen = GLView::getDefaultViewport();
        glViewport(GLint(screen._left), GLint(screen._bottom), GLsizei(screen._width), GLsizei(screen._height));
    }
}

void Camera::setBackgroundBrush(CameraBackgroundBrush* brush) { _clearBrush = brush; }

bool Camera::isBrushValid() { return _clearBrush != nullptr && _clearBrush->isValid(); }

void Camera::clearBackground() {
    if (_clearBrush) _clearBrush->drawBackground(this);
}

}  // namespace tern

#pragma once
// tern::Camera, a node that gives the scene it lives in a view onto the tree: a projection, a view
// taken from its own world transform, a target (its own frame buffer or the screen) with a viewport, a
// depth that orders it among the scene's cameras, a flag that node camera masks select, and a
// background brush that clears the target before each pass.
//
// A camera joins the camera list of the scene at the root of its tree while it is on the stage. The
// scene's render runs one pass per visible camera; during a pass that camera is the class-wide visiting
// camera, which nodes, the renderer's culling and the touch delivery read. Main thread only.
#include <cstdint>

#include "tern/base/RefPtr.h"
#include "tern/math/Frustum.h"
#include "tern/renderer/FrameBuffer.h"
#include "tern/scene/Node.h"

namespace tern {

class AABB;
class CameraBackgroundBrush;

class Camera : public Node {
public:
    // Autoreleased camera placed for the director's projection, depth 0, drawing to the screen.
    static Camera* create();
    // Autoreleased cameras of depth -1. Field of view in degrees.
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    // The volume spans 0 to zoomX and 0 to zoomY, origin at the bottom left.
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    // The running scene's default camera; null without a running scene.
    static Camera* getDefaultCamera();
    // The camera whose pass is running (rendering, or per-camera event delivery), null otherwise.
    static Camera* getVisitingCamera() { return _visitingCamera; }
    // The screen viewport in pixels (left, bottom, width, height), kept by the GL view.
    static const experimental::Viewport& getDefaultViewport();
    static void setDefaultViewport(const experimental::Viewport& viewport);

    // Projection and placement from the director's projection (2D or 3D) and window size. While the
    // window has no size yet (no view) the camera is left as it is: the director's change of
    // projection when the view arrives initialises the scene's default camera again. Always true.
    bool initDefault();
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    const Mat4& getProjectionMatrix() const { return _projection; }
    // The inverse of the world transform, recomputed when that transform changed.
    const Mat4& getViewMatrix() const;
    // projection x view.
    const Mat4& getViewProjectionMatrix() const;
    // projection = matrix x projection.
    void setAdditionalProjection(const Mat4& matrix);
    // Turns the camera to look from its position at the target; the position stays.
    virtual void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    // A world point in window coordinates of the director's window size: project has its origin at
    // the top left, projectGL at the bottom left. A point in the plane of a perspective camera's eye
    // (clip w of 0) is a programming error.
    Vec2 project(const Vec3& src) const;
    Vec2 projectGL(const Vec3& src) const;
    // A window point with a normalised depth (0 near, 1 far) back in world coordinates, with the
    // director's window size or the size given; both pointers are required.
    Vec3 unproject(const Vec3& src) const;
    void unproject(const Size& size, const Vec3* src, Vec3* dst) const;
    Vec3 unprojectGL(const Vec3& src) const;
    void unprojectGL(const Size& size, const Vec3* src, Vec3* dst) const;

    // False when the box lies wholly outside the view volume (near and far planes included).
    bool isVisibleInFrustum(const AABB* aabb) const;
    // Distance of the transform's translation in front of the camera (positive in front).
    float getDepthInView(const Mat4& transform) const;

    // Re-sorts the scene's cameras when the depth changes.
    void setDepth(int8_t depth);
    int8_t getDepth() const { return _depth; }
    // 256 x frame buffer id + depth with a frame buffer; 127 x 256 + depth on the screen.
    int getRenderOrder() const;

    uint16_t getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(uint16_t flag) { _cameraFlag = flag; }
    // Whether the camera's transform had changed when it was last visited.
    bool isViewProjectionUpdated() const { return _viewProjectionUpdated; }

    // Leaves the current scene's camera list and joins the new one's (null: none).
    void setScene(Scene* scene);
    Scene* getSceneOfCamera() const { return _scene; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // Retained; null draws to the screen. Re-sorts the scene's cameras.
    void setFrameBufferObject(experimental::FrameBuffer* frameBuffer);
    experimental::FrameBuffer* getFrameBufferObject() const { return _fbo; }
    // Fractions of the camera's own frame buffer; unused for a screen camera.
    void setViewport(const experimental::Viewport& viewport) { _viewport = viewport; }
    const experimental::Viewport& getViewport() const { return _viewport; }
    // Binds the target and sets the GL viewport.
    void apply();
    void applyFrameBufferObject();
    void applyViewport();

    // Retained; null leaves the target uncleared.
    void setBackgroundBrush(CameraBackgroundBrush* brush);
    CameraBackgroundBrush* getBackgroundBrush() const { return _clearBrush; }
    bool isBrushValid();
    // The brush clears the bound target.
    void clearBackground();

    float getFOV() const { return _fieldOfView; }
    float getAspectRatio() const { return _aspectRatio; }
    float getZoomX() const { return _zoom[0]; }
    float getZoomY() const { return _zoom[1]; }
    float getNearPlane() const { return _nearPlane; }
    float getFarPlane() const { return _farPlane; }

    // Written by the scene's render and the event dispatcher's per-camera delivery.
    static Camera* _visitingCamera;

protected:
    friend class Scene;
    Camera();
    ~Camera() override;

    // initDefault for a projection kind (0 2D, 1 3D) and window size; zEye is the 3D eye distance.
    bool initDefaultFor(int projectionKind, const Size& winSize, float zEye);
    // project and projectGL for a window of that size.
    Vec2 projectFor(const Size& winSize, const Vec3& src, bool originBottomLeft) const;
    void unprojectFor(const Size& size, const Vec3* src, Vec3* dst, bool originBottomLeft) const;

    Scene* _scene = nullptr;  // weak: the scene whose camera list holds this camera
    Mat4 _projection;
    mutable Mat4 _view;     // inverse of _viewInv
    mutable Mat4 _viewInv;  // the world transform last seen by getViewMatrix
    mutable Mat4 _viewProjection;
    mutable uint64_t _viewEpoch = 0;  // the node transform epoch at which _viewInv was last compared
    float _fieldOfView = 0.0f;        // degrees
    float _zoom[2] = {0.0f, 0.0f};
    float _aspectRatio = 0.0f;
    float _nearPlane = 0.0f;
    float _farPlane = 0.0f;
    mutable bool _viewProjectionDirty = true;
    bool _viewProjectionUpdated = false;
    uint16_t _cameraFlag = 1;
    mutable Frustum _frustum;
    mutable bool _frustumDirty = true;
    int8_t _depth = -1;
    RefPtr<CameraBackgroundBrush> _clearBrush;
    experimental::Viewport _viewport;
    RefPtr<experimental::FrameBuffer> _fbo;
};

}  // namespace tern

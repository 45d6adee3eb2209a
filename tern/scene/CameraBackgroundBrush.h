#pragma once
// The brushes a camera clears its target with at the start of each pass. They draw with their own GL
// calls when the camera's clearBackground calls them, outside the renderer's queues; main thread only,
// with the view's context current.
#include <string>

#include "tern/base/Ref.h"
#include "tern/math/ternTypes.h"

namespace tern {

class Camera;
class CameraBackgroundColorBrush;
class CameraBackgroundDepthBrush;
class CameraBackgroundSkyBoxBrush;
class GLProgramState;

// The plain brush: draws nothing.
class CameraBackgroundBrush : public Ref {
public:
    enum class BrushType {
        NONE = 0,
        DEPTH = 1,
        COLOR = 2,
        SKYBOX = 3,
    };

    // Autoreleased; null when memory runs out.
    static CameraBackgroundBrush* createNoneBrush();
    static CameraBackgroundColorBrush* createColorBrush(const Color4F& color, float depth);
    static CameraBackgroundDepthBrush* createDepthBrush(float depth = 0.0f);
    // Faces +X, -X, +Y, -Y, +Z, -Z (CameraBackgroundSkyBoxBrush.h).
    static CameraBackgroundSkyBoxBrush* createSkyboxBrush(const std::string& positive_x, const std::string& negative_x,
                                                          const std::string& positive_y, const std::string& negative_y,
                                                          const std::string& positive_z, const std::string& negative_z);

    CameraBackgroundBrush() = default;
    ~CameraBackgroundBrush() override;

    virtual BrushType getBrushType() const { return BrushType::NONE; }
    // Clears the camera's target (bound, with its viewport set, by the camera's apply).
    virtual void drawBackground(Camera* camera) { (void)camera; }
    virtual bool isValid() { return true; }
    virtual bool init() { return true; }

    // Null until the brush first draws.
    GLProgramState* getGLProgramState() const { return _glProgramState; }

protected:
    GLProgramState* _glProgramState = nullptr;  // retained
};

// Resets the depth buffer over the viewport to its depth (1: the far plane), colour untouched.
class CameraBackgroundDepthBrush : public CameraBackgroundBrush {
public:
    static CameraBackgroundDepthBrush* create(float depth);

    CameraBackgroundDepthBrush() = default;
    ~CameraBackgroundDepthBrush() override = default;

    BrushType getBrushType() const override { return BrushType::DEPTH; }
    // Sets the depth buffer over the viewport to the depth, as a quad at that depth drawn with the depth
    // test set to always would (the colour brush draws that quad); restores the depth state afterwards,
    // leaves the stencil mask and colour mask fully open.
    void drawBackground(Camera* camera) override;
    bool init() override;

    // Clip-space z: -1 the near plane, 1 the far plane.
    void setDepth(float depth) { _depth = depth; }
    float getDepth() const { return _depth; }
    bool isClearColor() const { return _clearColor; }
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

protected:
    // The shared state of the camera-clear program, taken at the first draw: a brush (and so a
    // camera, and a scene) can be made before a GL context exists.
    bool ensureProgramState();
    // The depth-only brush's work, done with a clear kept to the viewport.
    void clearDepthOverViewport();
    void clearDepthTo(double windowDepth);

    float _depth = 0.0f;
    bool _clearColor = false;  // colour writes stay on while the quad is drawn
    V3F_C4B_T2F_Quad _quad;
};

// Also fills the viewport with its colour, opaque whatever the colour's alpha.
class CameraBackgroundColorBrush : public CameraBackgroundDepthBrush {
public:
    static CameraBackgroundColorBrush* create(const Color4F& color, float depth);

    CameraBackgroundColorBrush() = default;
    ~CameraBackgroundColorBrush() override = default;

    BrushType getBrushType() const override { return BrushType::COLOR; }
    bool init() override;

    // Stored in the four corners of the quad as bytes.
    void setColor(const Color4F& color);
};

}  // namespace tern

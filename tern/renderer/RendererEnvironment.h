#pragma once
// What render commands, the renderer, the texture atlas and render targets read from the engine around
// them: the director's renderer, the camera that is visiting, the visible rectangle of the running
// scene, and the texture services (a texture's GL name, the texture cache, textures made from pixels).
//
// The director installs its own environment with RendererEnvironment::set once it exists; until then
// (and in tests) the default below answers: no renderer, no visiting camera, no textures.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tern/renderer/Texture2D.h"

namespace tern {

class Mat4;
class Rect;
class Renderer;
class Size;
class Vec2;
class Vec3;

class RendererEnvironment {
public:
    virtual ~RendererEnvironment() = default;

    // The installed environment, or the built-in default when none is installed. Never null.
    static RendererEnvironment* get();
    // Installs an environment; not owned, it must outlive its installation. Null restores the default.
    static void set(RendererEnvironment* environment);

    // The director's renderer: group commands take their queue ids from it, the texture atlas counts its
    // draws in it. Default: null.
    virtual Renderer* getRenderer() const { return nullptr; }

    // When a camera is visiting: true, and the distance of the transform's translation in front of it.
    // Default: false (no camera).
    virtual bool getDepthInVisitingCamera(const Mat4& transform, float* depth) const;

    // True when a scene runs and its default camera is the visiting one: only that camera culls.
    // Default: false.
    virtual bool isDefaultCameraVisiting() const { return false; }
    // The director's visible origin and size, in design units. Default: empty.
    virtual Rect getVisibleRect() const;
    // A world point projected by the visiting camera into window coordinates (origin bottom left).
    // Default: the point's x and y.
    virtual Vec2 projectGL(const Vec3& point) const;
    // The three above in one call, as the culling of every node asks for them: false when the default
    // camera is not visiting; otherwise the visible rectangle and the point projected. Default: made
    // of the three.
    virtual bool projectForCulling(const Vec3& point, Rect* visibleRect, Vec2* projected) const;

    // The texture's GL texture name; 0 for null. Default: 0.
    virtual uint32_t getTextureName(const Texture2D* texture) const;
    // The texture cache's texture for a file (not retained for the caller), or null when it cannot be
    // loaded. Default: null.
    virtual Texture2D* addImage(const std::string& path);
    // A new texture made from pixel bytes, on which the caller holds one reference; null when it cannot
    // be made. Default: null.
    virtual Texture2D* createTextureWithData(const void* data, size_t length, Texture2D::PixelFormat format,
                                             uint32_t pixelsWide, uint32_t pixelsHigh, const Size& contentSize);
};

}  // namespace tern

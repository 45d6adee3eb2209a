/*
 * Holds the pointer to the environment in use and the default answers of its methods. get() hands
 * out the installed environment or else a static default object, so callers need no null check,
 * and a subclass overrides only what it can answer.
 */
#include "tern/renderer/RendererEnvironment.h"

#include "tern/math/Vec2.h"
#include "tern/math/Vec3.h"
#include "tern/math/ternGeometry.h"

namespace tern {
namespace {
RendererEnvironment s_defaultEnvironment;
RendererEnvironment* s_environment = nullptr;
}  // namespace

RendererEnvironment* RendererEnvironment::get() { return s_environment ? s_environment : &s_defaultEnvironment; }

void RendererEnvironment::set(RendererEnvironment* environment) { s_environment = environment; }

bool RendererEnvironment::getDepthInVisitingCamera(const Mat4&, float*) const { return false; }

Rect RendererEnvironment::getVisibleRect() const { return Rect::ZERO; }

Vec2 RendererEnvironment::projectGL(const Vec3& point) const { return Vec2(point.x, point.y); }

bool RendererEnvironment::projectForCulling(const Vec3& point, Rect* visibleRect, Vec2* projected) const {
    // Both outputs are left unwritten on this path, so callers must look at the result first.
    if (!isDefaultCameraVisiting()) return false;
    *visibleRect = getVisibleRect();
    *projected = projectGL(point);
    return true;
}

uint32_t RendererEnvironment::getTextureName(const Texture2D*) const { return 0; }

Texture2D* RendererEnvironment::addImage(const std::string&) { return nullptr; }

Texture2D* RendererEnvironment::createTextureWithData(const void*, size_t, Texture2D::PixelFormat, uint32_t, uint32_t,
                                                      const Size&) {
    return nullptr;
}

}  // namespace tern

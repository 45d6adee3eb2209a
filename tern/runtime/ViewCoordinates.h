#pragma once
// Input records (touches, mouse events) store points in view coordinates and convert them to scene
// coordinates on request. The conversion belongs to the director (convertToGL), which installs it
// here once it has its view; until then, and in headless tests, points pass through unchanged.
#include "tern/math/Vec2.h"

namespace tern {

using ViewToSceneConverter = Vec2 (*)(const Vec2& viewPoint);

// Null restores the pass-through conversion.
void setViewToSceneConverter(ViewToSceneConverter converter);
Vec2 convertViewToScene(const Vec2& viewPoint);

}  // namespace tern

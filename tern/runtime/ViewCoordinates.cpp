/*
 * Sends view points through one converter pointer shared by the whole program, or returns them
 * unchanged.
 */
#include "tern/runtime/ViewCoordinates.h"

namespace tern {

namespace {
ViewToSceneConverter s_converter = nullptr;
}

void setViewToSceneConverter(ViewToSceneConverter converter) { s_converter = converter; }

Vec2 convertViewToScene(const Vec2& viewPoint) { return s_converter ? s_converter(viewPoint) : viewPoint; }

}  // namespace tern

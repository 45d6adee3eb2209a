/*
 * Turns centimetres into inches, inches into pixels by the DPI, and pixels into points by the
 * view's scale, averaged over both axes.
 */
#include "game/campaign/ScreenHelper.h"

#include "game/base/GameLog.h"
#include "tern/platform/Device.h"
#include "tern/platform/GLView.h"
#include "tern/scene/Director.h"

ScreenHelper::ScreenHelper() { gameLogLifecycle("ScreenHelper", "constructor"); }
ScreenHelper::~ScreenHelper() { gameLogLifecycle("ScreenHelper", "destructor"); }

float ScreenHelper::fromCmToPoint(float cm) {
    tern::GLView* view = tern::Director::getInstance()->getOpenGLView();
    // Without a view, a point counts as one pixel.
    const float scale = view ? (view->getScaleX() + view->getScaleY()) / 2.0f : 1.0f;
    const int dpi = tern::Device::getDPI();
    // 2.54 cm at 160 DPI and scale 2 gives about 80 points.
    return float(double(cm) * 0.393701 / double(scale) * double(dpi));
}

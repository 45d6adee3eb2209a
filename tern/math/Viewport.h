#pragma once

namespace tern {
namespace experimental {

// A rectangle for viewports: left, bottom, width, height. Cameras that draw into a frame buffer read
// it as fractions of the frame buffer's size; the view builds one in pixels.
struct Viewport {
    Viewport() = default;
    Viewport(float left, float bottom, float width, float height)
        : _left(left), _bottom(bottom), _width(width), _height(height) {}

    float _left = 0;
    float _bottom = 0;
    float _width = 1;
    float _height = 1;
};

}  // namespace experimental
}  // namespace tern

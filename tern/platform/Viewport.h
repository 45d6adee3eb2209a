#pragma once
// A rectangle of a frame buffer that a camera draws into: left, bottom, width, height. The view's
// default viewport is in frame-buffer pixels; a camera drawing into its own frame buffer reads its
// viewport as fractions of that buffer. Plain value; any thread.

namespace tern {
namespace experimental {

struct Viewport {
    Viewport() = default;
    Viewport(float left, float bottom, float width, float height)
        : _left(left), _bottom(bottom), _width(width), _height(height) {}

    float _left = 0.0f;
    float _bottom = 0.0f;
    float _width = 1.0f;
    float _height = 1.0f;
};

} // namespace experimental
} // namespace tern

#pragma once
// Immediate drawing of points, lines, rectangles, polygons, circles and curves in one current colour,
// with direct GL calls outside the render queues: call them from a custom command's function or
// another place where GL runs. Each call draws at once from client memory in the current
// model-view-projection space and counts itself in the renderer's statistics; nothing is kept between
// calls. Main thread only; the namespace state is unguarded.
#include <cstdint>

#include "tern/math/Vec2.h"
#include "tern/math/ternTypes.h"

namespace tern {

class PointArray;

namespace DrawPrimitives {

// Fetches the shared program at once; every primitive also does this on first use.
void init();
// Releases the shared program; the next primitive fetches it again. Colour and point size stay.
void free();

// The colour of every later primitive except drawSolidPoly and drawSolidRect.
void setDrawColor4F(float r, float g, float b, float a);
// Each component divided by 255.
void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// In points; drawn size = size x the content scale factor.
void setPointSize(float size);

void drawPoint(const Vec2& point);
void drawPoints(const Vec2* points, unsigned int numberOfPoints);
void drawLine(const Vec2& origin, const Vec2& destination);
void drawRect(const Vec2& origin, const Vec2& destination);
void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
// A closed outline (line loop) when closePolygon, else an open line strip.
void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon);
void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, const Color4F& color);
// Angle in radians; segments + 1 outline points, and a spoke to the centre when lineToCenter.
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool lineToCenter, float scaleX,
                float scaleY);
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool lineToCenter);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX, float scaleY);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments);
void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments);
void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments);
// No control points or zero segments draw nothing.
void drawCardinalSpline(PointArray* config, float tension, unsigned int segments);
void drawCatmullRom(PointArray* points, unsigned int segments);

}  // namespace DrawPrimitives
}  // namespace tern

#include "tern/scene/PointArray.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"

namespace tern {

PointArray* PointArray::create(ptrdiff_t capacity) {
    auto* points = new PointArray();
    if (points && points->initWithCapacity(capacity)) {
        points->autorelease();
        return points;
    }
    delete points;
    return nullptr;
}

bool PointArray::initWithCapacity(ptrdiff_t /*capacity*/) {
    setControlPoints(new std::vector<Vec2*>());
    return true;
}

PointArray::PointArray() = default;

PointArray::~PointArray() {
    if (!_controlPoints) return;
    for (Vec2* point : *_controlPoints) delete point;
    delete _controlPoints;
}

void PointArray::addControlPoint(const Vec2& controlPoint) {
    if (!_controlPoints) _controlPoints = new std::vector<Vec2*>();
    _controlPoints->push_back(new Vec2(controlPoint));
}

void PointArray::insertControlPoint(const Vec2& controlPoint, ptrdiff_t index) {
    if (index < 0 || index > count()) {
        log("PointArray: insert at %td outside 0..%td; point dropped", index, count());
        return;
    }
    if (!_controlPoints) _controlPoints = new std::vector<Vec2*>();
    _controlPoints->insert(_controlPoints->begin() + index, new Vec2(controlPoint));
}

void PointArray::replaceControlPoint(const Vec2& controlPoint, ptrdiff_t index) {
    if (index < 0 || index >= count()) {
        log("PointArray: replace at %td outside 0..%td; nothing replaced", index, count() - 1);
        return;
    }
    Vec2* point = (*_controlPoints)[size_t(index)];
    point->x = controlPoint.x;
    point->y = controlPoint.y;
}

Vec2 PointArray::getControlPointAtIndex(ptrdiff_t index) const {
    // Spline actions read their neighbours' neighbours through here; the clamp keeps them in the list.
    const ptrdiff_t n = count();
    if (n == 0) return Vec2::ZERO;
    return *(*_controlPoints)[size_t(std::clamp<ptrdiff_t>(index, 0, n - 1))];
}

void PointArray::removeControlPointAtIndex(ptrdiff_t index) {
    if (index < 0 || index >= count()) {
        log("PointArray: remove at %td outside 0..%td; nothing removed", index, count() - 1);
        return;
    }
    auto it = _controlPoints->begin() + index;
    delete *it;
    _controlPoints->erase(it);
}

ptrdiff_t PointArray::count() const { return _controlPoints ? ptrdiff_t(_controlPoints->size()) : 0; }

PointArray* PointArray::reverse() const {
    auto* reversed = PointArray::create(count());
    if (!reversed) return nullptr;
    for (ptrdiff_t i = count() - 1; i >= 0; --i) reversed->addControlPoint(*(*_controlPoints)[size_t(i)]);
    return reversed;
}

void PointArray::reverseInline() {
    const ptrdiff_t n = count();
    for (ptrdiff_t i = 0; i < n / 2; ++i) {
        Vec2* a = (*_controlPoints)[size_t(i)];
        Vec2* b = (*_controlPoints)[size_t(n - 1 - i)];
        std::swap(a->x, b->x);
        std::swap(a->y, b->y);
    }
}

PointArray* PointArray::clone() const {
    auto* copy = PointArray::create(count());
    if (!copy) return nullptr;
    for (ptrdiff_t i = 0; i < count(); ++i) copy->addControlPoint(*(*_controlPoints)[size_t(i)]);
    return copy;
}

void PointArray::setControlPoints(std::vector<Vec2*>* controlPoints) {
    TN_ASSERT(controlPoints != nullptr, "control points should not be nullptr");
    if (controlPoints == _controlPoints) return;
    if (_controlPoints) {
        for (Vec2* point : *_controlPoints) delete point;
        delete _controlPoints;
    }
    _controlPoints = controlPoints;
}

Vec2 tnCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The tangent at each end is s times the chord between its neighbours.
    const float s = (1 - tension) / 2;
    const float b1 = s * ((-t3 + (2 * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);
    return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

std::vector<Vec2> tnCardinalSplinePoints(const std::vector<Vec2>& controlPoints, float tension, unsigned int segments) {
    // Without control points there is nothing to clamp an index into; without segments no step.
    if (controlPoints.empty() || segments == 0) return {};
    std::vector<Vec2> vertices(size_t(segments) + 1);
    const int64_t n = int64_t(controlPoints.size());
    const auto at = [&](int64_t index) { return controlPoints[size_t(std::clamp<int64_t>(index, 0, n - 1))]; };
    const float deltaT = 1.0f / float(n);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float dt = float(i) / float(segments);
        int64_t p;
        float lt;
        if (dt == 1) {
            p = n - 1;
            lt = 1;
        } else {
            p = int64_t(dt / deltaT);
            lt = (dt - deltaT * float(p)) / deltaT;
        }
        vertices[i] = tnCardinalSplineAt(at(p - 1), at(p), at(p + 1), at(p + 2), tension, lt);
    }
    return vertices;
}

}  // namespace tern

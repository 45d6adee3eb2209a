#pragma once
// The three text lines of the director's frame statistics: frame rate, draw calls, vertices. They are
// character-map labels, which live above the director; the folder that has them installs a maker
// with Director::setStatsLabelsFactory before main. Main thread only.
#include <string>

#include "tern/math/Vec2.h"

namespace tern {

class Renderer;

class StatsLabels {
public:
    virtual ~StatsLabels() = default;

    // Builds the labels, or builds them again keeping their texts, with the glyph texture entered
    // afresh; the vertex line two line spacings above the origin, the draw calls one, the frame rate
    // at it. False (and a log line) when the glyph image can't be used: no labels exist then.
    virtual bool build(float contentScaleFactor, const Vec2& origin) = 0;
    virtual bool isBuilt() const = 0;
    virtual void setFrameRateText(const std::string& text) = 0;
    virtual void setDrawCallsText(const std::string& text) = 0;
    virtual void setVerticesText(const std::string& text) = 0;
    virtual std::string getFrameRateText() const = 0;
    virtual std::string getDrawCallsText() const = 0;
    virtual std::string getVerticesText() const = 0;
    // Files the labels' draw commands: vertices, draw calls, frame rate.
    virtual void visit(Renderer* renderer) = 0;
};

}  // namespace tern

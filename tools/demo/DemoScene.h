#pragma once
// The demo's scene: one of each drawing piece of the engine on a 1600 x 900 design, placed where the
// demo scene test samples them. Reads "demo/ball.png" and "demo/sheet.plist" from the resources.
#include "tern/math/Vec2.h"
#include "tern/scene/Scene.h"

namespace tern {
class Sprite;
class SpriteBatchNode;
}  // namespace tern

namespace demo {

class DemoScene : public tern::Scene {
public:
    // Where the pieces sit, in design points from the bottom-left corner.
    static constexpr float kPanelX = 80, kPanelY = 80, kPanelWidth = 560, kPanelHeight = 400;
    static constexpr float kGridX = 128, kGridY = 128, kGridStep = 32;  // centre of the first cell
    static constexpr int kGridSide = 10;
    // The centre of a cell of the grid.
    static tern::Vec2 gridCell(int column, int row) {
        return {kGridX + float(column) * kGridStep, kGridY + float(row) * kGridStep};
    }
    static inline const tern::Vec2 kBallPosition{900, 250};
    static inline const tern::Vec2 kArrowPosition{1250, 300};
    static constexpr float kArrowScale = 3;
    static constexpr float kShapeLeft = 760, kShapeBottom = 520, kShapeRight = 1000, kShapeTop = 700;
    static inline const tern::Vec2 kTitlePosition{800, 820};

    // `animated` moves the pieces every frame; a still scene keeps them where the constants say.
    // Nullptr (with a log line) when a resource is missing.
    static DemoScene* create(bool animated);

    void update(float delta) override;

private:
    bool init(bool animated);

    tern::SpriteBatchNode* _grid = nullptr;
    tern::Sprite* _ball = nullptr;
    tern::Sprite* _arrow = nullptr;
    float _time = 0;
};

}  // namespace demo

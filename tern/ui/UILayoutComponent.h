#pragma once
// tern::ui::LayoutComponent keeps its owner node's position and size relative to the owner's parent:
// pinned to an edge by a margin, centred, stretched between two margins, or placed and sized by
// fractions of the parent's size. Moving or resizing the owner through the component records the
// matching margins and fractions; refreshLayout re-applies them to the parent's current size and then
// refreshes the components of the owner's children. Main thread only.
#include <string>

#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"
#include "tern/scene/Component.h"

namespace tern::ui {

class LayoutComponent : public Component {
public:
    // Every node's layout component goes by this name.
    static inline const std::string COMPONENT_NAME = "__ui_layout";

    enum class HorizontalEdge { None, Left, Right, Center };
    enum class VerticalEdge { None, Bottom, Top, Center };

    static LayoutComponent* create();
    // The node's layout component, made and attached when it has none; null when that fails.
    static LayoutComponent* bindLayoutComponent(Node* node);

    bool init() override;

    void setHorizontalEdge(HorizontalEdge hEdge);
    HorizontalEdge getHorizontalEdge() const { return _horizontalEdge; }
    void setVerticalEdge(VerticalEdge vEdge);
    VerticalEdge getVerticalEdge() const { return _verticalEdge; }

    // Margins: distances from the parent's edges to the owner's bounding edges. They move nothing
    // until the next refreshLayout.
    float getLeftMargin() const { return _leftMargin; }
    void setLeftMargin(float margin) { _leftMargin = margin; }
    float getRightMargin() const { return _rightMargin; }
    void setRightMargin(float margin) { _rightMargin = margin; }
    float getTopMargin() const { return _topMargin; }
    void setTopMargin(float margin) { _topMargin = margin; }
    float getBottomMargin() const { return _bottomMargin; }
    void setBottomMargin(float margin) { _bottomMargin = margin; }

    bool isPositionPercentXEnabled() const { return _positionPercentXEnabled; }
    void setPositionPercentXEnabled(bool isUsed);
    float getPositionPercentX() const { return _positionPercentX; }
    void setPositionPercentX(float percentMargin);
    bool isPositionPercentYEnabled() const { return _positionPercentYEnabled; }
    void setPositionPercentYEnabled(bool isUsed);
    float getPositionPercentY() const { return _positionPercentY; }
    void setPositionPercentY(float percentMargin);

    bool isPercentWidthEnabled() const { return _percentWidthEnabled; }
    void setPercentWidthEnabled(bool isUsed);
    float getPercentWidth() const { return _percentWidth; }
    void setPercentWidth(float percentWidth);
    bool isPercentHeightEnabled() const { return _percentHeightEnabled; }
    void setPercentHeightEnabled(bool isUsed);
    float getPercentHeight() const { return _percentHeight; }
    void setPercentHeight(float percentHeight);
    bool isStretchWidthEnabled() const { return _isStretchWidthEnabled; }
    void setStretchWidthEnabled(bool isUsed);
    bool isStretchHeightEnabled() const { return _isStretchHeightEnabled; }
    void setStretchHeightEnabled(bool isUsed);

    bool getUsingPercentContentSize() const { return _percentWidthEnabled && _percentHeightEnabled; }
    void setUsingPercentContentSize(bool isUsed);
    Vec2 getPercentContentSize() const { return Vec2(_percentWidth, _percentHeight); }
    void setPercentContentSize(const Vec2& percent);

    void setActiveEnabled(bool enable) { _actived = enable; }
    void setPercentOnlyEnabled(bool enable) { _usingPercentOnly = enable; }

    // The owner's geometry; the setters record margins and fractions.
    const Vec2& getAnchorPosition() const;
    void setAnchorPosition(const Vec2& point);
    const Vec2& getPosition() const;
    void setPosition(const Vec2& position);
    const Size& getSize() const;
    void setSize(const Size& size);
    float getSizeWidth() const;
    void setSizeWidth(float width);
    float getSizeHeight() const;
    void setSizeHeight(float height);

    void refreshLayout();

protected:
    LayoutComponent();

    Node* getOwnerParent() const;
    void refreshHorizontalMargin();
    void refreshVerticalMargin();

    HorizontalEdge _horizontalEdge = HorizontalEdge::None;
    VerticalEdge _verticalEdge = VerticalEdge::None;
    float _leftMargin = 0.0f;
    float _rightMargin = 0.0f;
    float _bottomMargin = 0.0f;
    float _topMargin = 0.0f;
    bool _positionPercentXEnabled = false;
    float _positionPercentX = 0.0f;
    bool _positionPercentYEnabled = false;
    float _positionPercentY = 0.0f;
    bool _isStretchWidthEnabled = false;
    bool _isStretchHeightEnabled = false;
    float _percentWidth = 0.0f;
    bool _percentWidthEnabled = false;
    float _percentHeight = 0.0f;
    bool _percentHeightEnabled = false;
    bool _actived = true;
    bool _usingPercentOnly = false;
};

}  // namespace tern::ui

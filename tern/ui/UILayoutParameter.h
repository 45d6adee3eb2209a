#pragma once
// What a widget asks of its container's layout manager: the margins around it and, for a linear
// container, its alignment across the line, or, for a relative container, its alignment against the
// container or a named sibling. A widget keeps one parameter per type (UIWidget.h). Main thread only.
#include <string>

#include "tern/base/Ref.h"

namespace tern::ui {

// Left, top, right, bottom, in points.
class Margin {
public:
    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    void setMargin(float l, float t, float r, float b);
    // Exact comparison of all four values.
    bool equals(const Margin& target) const;

    static const Margin ZERO;

    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

class LayoutParameter : public Ref {
public:
    enum class Type { NONE = 0, LINEAR, RELATIVE };

    static LayoutParameter* create();

    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }
    Type getLayoutType() const { return _layoutParameterType; }

    // A new autoreleased parameter of the same class with the same values.
    LayoutParameter* clone();
    virtual LayoutParameter* createCloneInstance();
    virtual void copyProperties(LayoutParameter* model);

    ~LayoutParameter() override = default;

protected:
    LayoutParameter() = default;

    Margin _margin;
    Type _layoutParameterType = Type::NONE;
};

// Placement along a vertical or horizontal line of children.
class LinearLayoutParameter : public LayoutParameter {
public:
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    static LinearLayoutParameter* create();

    void setGravity(LinearGravity gravity) { _linearGravity = gravity; }
    LinearGravity getGravity() const { return _linearGravity; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

protected:
    LinearLayoutParameter() { _layoutParameterType = Type::LINEAR; }

    LinearGravity _linearGravity = LinearGravity::NONE;
};

// Placement against the container or a sibling named by its relative name.
class RelativeLayoutParameter : public LayoutParameter {
public:
    enum class RelativeAlign {
        NONE,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER,
        PARENT_CENTER,
        PARENT_RIGHT_CENTER,
        PARENT_BOTTOM_LEFT,
        PARENT_BOTTOM_CENTER,
        PARENT_BOTTOM_RIGHT,
        ABOVE_LEFT,
        ABOVE_CENTER,
        ABOVE_RIGHT,
        LEFT_OF_TOP,
        LEFT_OF_CENTER,
        LEFT_OF_BOTTOM,
        RIGHT_OF_TOP,
        RIGHT_OF_CENTER,
        RIGHT_OF_BOTTOM,
        BELOW_LEFT,
        BELOW_CENTER,
        BELOW_RIGHT,
    };

    static RelativeLayoutParameter* create();

    void setAlign(RelativeAlign align) { _relativeAlign = align; }
    RelativeAlign getAlign() const { return _relativeAlign; }
    // The relative name of the sibling this widget is placed against.
    void setRelativeToWidgetName(const std::string& name) { _relativeWidgetName = name; }
    const std::string& getRelativeToWidgetName() const { return _relativeWidgetName; }
    // The name by which siblings refer to this widget.
    void setRelativeName(const std::string& name) { _relativeLayoutName = name; }
    const std::string& getRelativeName() const { return _relativeLayoutName; }

    LayoutParameter* createCloneInstance() override;
    // The placed flag is not copied.
    void copyProperties(LayoutParameter* model) override;

protected:
    friend class RelativeLayoutManager;
    RelativeLayoutParameter() { _layoutParameterType = Type::RELATIVE; }

    RelativeAlign _relativeAlign = RelativeAlign::NONE;
    std::string _relativeWidgetName;
    std::string _relativeLayoutName;
    bool _put = false;  // placed in the current relative layout pass
};

// How a layout manager reads a child's parameter.
class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

}  // namespace tern::ui

#pragma once
// Layout managers place the widget children of a container: one after another down (vertical) or
// across (horizontal) with their margins and gravity, or against the container and against named
// siblings (relative). A container makes a new manager for each pass and runs it once; managers only
// move children, never resize them. Main thread only.
#include "tern/base/Ref.h"
#include "tern/base/Vector.h"

namespace tern::ui {

class LayoutProtocol;
class RelativeLayoutParameter;
class Widget;

class LayoutManager : public Ref {
public:
    ~LayoutManager() override = default;
    virtual void doLayout(LayoutProtocol* layout) = 0;
};

class LinearVerticalLayoutManager : public LayoutManager {
public:
    static LinearVerticalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

class LinearHorizontalLayoutManager : public LayoutManager {
public:
    static LinearHorizontalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

// Runs as many passes as the container has widget children, so any chain of references resolves; a
// widget in a cycle of references is never placed and keeps its position.
class RelativeLayoutManager : public LayoutManager {
public:
    static RelativeLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

protected:
    Vector<Widget*> getAllWidgets(LayoutProtocol* layout);
    Widget* getRelativeWidget(Widget* widget);
    // False when the current widget's sibling is not placed yet.
    bool calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout);
    void calculateFinalPositionWithRelativeAlign();

    int64_t _unlayoutChildCount = 0;
    Vector<Widget*> _widgetChildren;
    Widget* _widget = nullptr;
    float _finalPositionX = 0.0f;
    float _finalPositionY = 0.0f;
    RelativeLayoutParameter* _relativeWidgetLP = nullptr;
};

}  // namespace tern::ui

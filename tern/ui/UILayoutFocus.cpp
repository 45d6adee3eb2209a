// Directional focus navigation between the children of a container: up and down through a vertical
// layout, left and right through a horizontal one, out to the container above at the ends (or around,
// with loop focus), and into a container to the child nearest the widget the focus comes from.
#include "tern/ui/UILayout.h"

#include <cfloat>
#include <utility>

#include "tern/base/Log.h"

namespace tern::ui {

namespace {

// Problems input can cause in the search are reported like assertions but do not stop the program.
void reportFocusProblem(const char* message) { log("Assert failed: %s", message); }

// The split into horizontal and vertical moves is what gets matched against a layout's type: a
// move runs along a layout's axis only when both agree.
bool isHorizontalMove(Widget::FocusDirection direction) {
    return direction == Widget::FocusDirection::LEFT || direction == Widget::FocusDirection::RIGHT;
}

bool isVerticalMove(Widget::FocusDirection direction) {
    return direction == Widget::FocusDirection::UP || direction == Widget::FocusDirection::DOWN;
}

// Any direction outside the four arrow moves counts as invalid. The searches report it, and
// findNextFocusedWidget then leaves the focus where it is.
bool isValidDirection(Widget::FocusDirection direction) {
    return isHorizontalMove(direction) || isVerticalMove(direction);
}

// Whether the focus can land somewhere in the widget: a focus-enabled widget that is no container, or
// a container holding one. Containers with nothing to focus are never entered (entering one would
// hand the search back and forth for ever).
bool hasFocusableContent(Widget* widget) {
    // Null counts as not focusable, so callers can hand in the result of a failed dynamic_cast
    // directly. The container's own flag is tested before its children, so a container with focus
    // disabled hides everything inside it.
    if (!widget || !widget->isFocusEnabled()) return false;
    auto* layout = dynamic_cast<Layout*>(widget);
    if (!layout) return true;
    for (Node* child : layout->getChildren()) {
        if (hasFocusableContent(dynamic_cast<Widget*>(child))) return true;
    }
    return false;
}

// Index of the widget among the widget children of its container (other children do not count), and
// the number of widget children.
std::pair<int64_t, int64_t> widgetIndex(const Vector<Node*>& children, Widget* widget) {
    // The index stays -1 when the widget is not among the children. For the children widget A,
    // plain node, widget B, asking for B gives index 1 and count 2, so the ends are 0 and count -
    // 1 whatever else is mixed in.
    int64_t index = -1;
    int64_t count = 0;
    for (Node* child : children) {
        if (!dynamic_cast<Widget*>(child)) continue;
        if (child == widget) index = count;
        ++count;
    }
    return {index, count};
}

}  // namespace

// One entry point serves two kinds of call. When this layout is itself focused, or a caller has
// set _isFocusPassing, the focus is being handed through the container. Otherwise current is a
// child asking for its neighbour, and the layout type together with the direction decides between
// a step along the axis and a move out of the container.
Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    if (_isFocusPassing || isFocused()) {
        // The focus enters this container from a neighbour, or leaves it.
        auto* parent = dynamic_cast<Layout*>(getParent());
        // The flag is good for one call: whoever passes the focus sets it just before calling, and
        // it is cleared here before the search goes on. Left set, it would make a child's next
        // request look like another entry from outside.
        _isFocusPassing = false;
        if (_passFocusToChild) {
            Widget* widget = passFocusToChild(direction, current);
            // A plain widget as the result means that a child took the focus. A layout as the
            // result means nothing inside did, so the parent carries on with this layout as the
            // starting point.
            if (dynamic_cast<Layout*>(widget) && parent) {
                parent->_isFocusPassing = true;
                return parent->findNextFocusedWidget(direction, this);
            }
            return widget;
        }
        if (parent) {
            parent->_isFocusPassing = true;
            return parent->findNextFocusedWidget(direction, this);
        }
        return this;
    }
    // A move may start from the focused widget, or from a container standing in for it while the
    // search climbs. Another widget gets itself back, null gives null, and no focus event is sent.
    if (!current || !(current->isFocused() || dynamic_cast<Layout*>(current))) return current;

    if (!isValidDirection(direction)) {
        reportFocusProblem("Invalid Focus Direction");
        return current;
    }
    const bool alongAxis = (_layoutType == Type::HORIZONTAL && isHorizontalMove(direction)) ||
                           (_layoutType == Type::VERTICAL && isVerticalMove(direction));
    if (_layoutType != Type::HORIZONTAL && _layoutType != Type::VERTICAL) {
        reportFocusProblem("Un Supported Layout type, please use VBox and HBox instead!!!");
        return current;
    }
    if (alongAxis) {
        // LEFT and UP walk towards index 0, because the linear layout managers put the first child
        // leftmost in a row and topmost in a column.
        const bool backwards = direction == FocusDirection::LEFT || direction == FocusDirection::UP;
        return backwards ? getPreviousFocusedWidget(direction, current) : getNextFocusedWidget(direction, current);
    }
    // Across the layout's axis the move leaves it.
    if (isLastWidgetInContainer(this, direction) && !isWidgetAncestorSupportLoopFocus(current, direction))
        return current;
    // The qualified call runs the base class's search instead of recursing into this override, and
    // this layout takes the child's place as the widget the move starts from.
    return Widget::findNextFocusedWidget(direction, this);
}

// Picks the child that receives a focus coming from outside and returns what finally got it;
// returning this tells the caller that nothing inside can be focused. The searching function has
// to be chosen before onPassFocusToChild is called, since the choice depends on where the
// currently focused widget lies.
Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current) {
    if (!checkFocusEnabledChild()) return this;
    Widget* previousWidget = Widget::getCurrentFocusedWidget();
    findProperSearchingFunctor(direction, previousWidget);
    const int index = onPassFocusToChild(direction, previousWidget);
    Widget* widget = getChildWidgetByIndex(index);
    if (auto* layout = dynamic_cast<Layout*>(widget)) {
        // A nested container repeats the entry one level down, and this level returns without
        // sending an event of its own. The event goes out where a plain widget is chosen.
        layout->_isFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, widget);
    return widget;
}

// Compares the direction with the side the focus comes from. Arriving from the side the move leads
// away from is an ordinary step and takes the nearest child; arriving from the opposite side is a
// wrap-around and takes the farthest. With no base widget, the function set earlier stays in
// place.
void Layout::findProperSearchingFunctor(FocusDirection dir, Widget* baseWidget) {
    if (baseWidget == nullptr) return;
    auto nearest = [this](FocusDirection d, Widget* w) { return findNearestChildWidgetIndex(d, w); };
    auto farthest = [this](FocusDirection d, Widget* w) { return findFarthestChildWidgetIndex(d, w); };

    // The reference only shows on which side this container lies, so it need not be focusable
    // itself.
    Widget* reference = findFirstNonLayoutWidget();
    // Without a plain widget inside there is no side to compare with: take the nearest child.
    if (!reference) {
        onPassFocusToChild = nearest;
        return;
    }
    const Vec2 previous = getWorldCenterPoint(baseWidget);
    const Vec2 position = getWorldCenterPoint(reference);
    switch (dir) {
    // Moving LEFT from x = 500 to a reference at x = 300 is an ordinary step and takes the nearest
    // child. From x = 100 the focus has wrapped round and has to enter at the right end, which is
    // the farthest child.
    case FocusDirection::LEFT:
        // The two lambdas have different types, so one branch is converted to the member's type to
        // give the conditional expression a common type.
        onPassFocusToChild = previous.x > position.x ? decltype(onPassFocusToChild)(nearest) : farthest;
        break;
    case FocusDirection::RIGHT:
        onPassFocusToChild = previous.x > position.x ? decltype(onPassFocusToChild)(farthest) : nearest;
        break;
    // World y grows upwards, so a widget above has the larger y: DOWN from y = 400 to a reference
    // at y = 200 takes the nearest child. UP uses the reverse comparison.
    case FocusDirection::DOWN:
        onPassFocusToChild = previous.y > position.y ? decltype(onPassFocusToChild)(nearest) : farthest;
        break;
    case FocusDirection::UP:
        onPassFocusToChild = previous.y < position.y ? decltype(onPassFocusToChild)(nearest) : farthest;
        break;
    default:
        reportFocusProblem("invalid direction!");
        break;
    }
}

// Measures from centre to centre in world space. With no base widget, or with this container as
// its own base, there is no distance to compare and the first focusable child wins. The direction
// is checked but does not influence the result.
int Layout::findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget) {
    if (baseWidget == nullptr || baseWidget == this) return findFirstFocusEnabledWidgetIndex();
    if (!isValidDirection(direction)) reportFocusProblem("invalid focus direction!!!");
    const Vec2 widgetPosition = getWorldCenterPoint(baseWidget);
    float distance = FLT_MAX;
    int found = findFirstFocusEnabledWidgetIndex();
    for (int64_t index = 0; index < _children.size(); ++index) {
        auto* widget = dynamic_cast<Widget*>(_children.at(index));
        if (!hasFocusableContent(widget)) continue;
        float length;
        if (auto* layout = dynamic_cast<Layout*>(widget)) {
            // A nested container is as near as its nearest focusable widget. A wide row whose
            // centre is 300 away but whose first button is 50 away counts as 50.
            length = layout->calculateNearestDistance(baseWidget);
        } else {
            length = (getWorldCenterPoint(widget) - widgetPosition).length();
        }
        // The strict comparison keeps the earlier child on a tie: distances of 120, 80 and 80 give
        // index 1.
        if (length < distance) {
            found = int(index);
            distance = length;
        }
    }
    return found;
}

int Layout::findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget) {
    if (baseWidget == nullptr || baseWidget == this) return findFirstFocusEnabledWidgetIndex();
    if (!isValidDirection(direction)) reportFocusProblem("invalid focus direction!!!");
    const Vec2 widgetPosition = getWorldCenterPoint(baseWidget);
    // Starts below any real length, so even a candidate at distance 0 replaces it.
    float distance = -FLT_MAX;
    int found = findFirstFocusEnabledWidgetIndex();
    for (int64_t index = 0; index < _children.size(); ++index) {
        auto* widget = dynamic_cast<Widget*>(_children.at(index));
        if (!hasFocusableContent(widget)) continue;
        float length;
        if (auto* layout = dynamic_cast<Layout*>(widget)) {
            length = layout->calculateFarthestDistance(baseWidget);
        } else {
            length = (getWorldCenterPoint(widget) - widgetPosition).length();
        }
        if (length > distance) {
            found = int(index);
            distance = length;
        }
    }
    return found;
}

// FLT_MAX comes back when nothing inside qualifies; the callers' strict comparison then passes
// over it.
float Layout::calculateNearestDistance(Widget* baseWidget) {
    float distance = FLT_MAX;
    const Vec2 widgetPosition = getWorldCenterPoint(baseWidget);
    for (Node* node : _children) {
        float length;
        // Layout is tested before Widget because a layout is also a widget and would otherwise be
        // measured by its own centre.
        if (auto* layout = dynamic_cast<Layout*>(node)) {
            length = layout->calculateNearestDistance(baseWidget);
        } else if (auto* widget = dynamic_cast<Widget*>(node); widget && widget->isFocusEnabled()) {
            length = (getWorldCenterPoint(widget) - widgetPosition).length();
        } else {
            continue;
        }
        if (length < distance) distance = length;
    }
    return distance;
}

// Mirrors calculateNearestDistance, with -FLT_MAX as the result when nothing inside qualifies.
float Layout::calculateFarthestDistance(Widget* baseWidget) {
    float distance = -FLT_MAX;
    const Vec2 widgetPosition = getWorldCenterPoint(baseWidget);
    for (Node* node : _children) {
        float length;
        if (auto* layout = dynamic_cast<Layout*>(node)) {
            length = layout->calculateFarthestDistance(baseWidget);
        } else if (auto* widget = dynamic_cast<Widget*>(node); widget && widget->isFocusEnabled()) {
            length = (getWorldCenterPoint(widget) - widgetPosition).length();
        } else {
            continue;
        }
        if (length > distance) distance = length;
    }
    return distance;
}

// Takes half the size in the widget's own coordinates and converts it to world space, so that
// widgets from different containers can be compared. A layout is measured by what its children add
// up to, which can differ from its content size.
Vec2 Layout::getWorldCenterPoint(Widget* widget) const {
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size size = layout ? layout->getLayoutAccumulatedSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// Sums the children's widths and heights, then brings the sum across the axis back to an average.
// Nested layouts add to the sums but not to widgetCount, so a layout holding only layouts falls
// back to its own content size.
Size Layout::getLayoutAccumulatedSize() const {
    Size size;
    int widgetCount = 0;
    for (Node* node : _children) {
        if (auto* layout = dynamic_cast<Layout*>(node)) {
            const Size inner = layout->getLayoutAccumulatedSize();
            size = Size(size.width + inner.width, size.height + inner.height);
        } else if (auto* widget = dynamic_cast<Widget*>(node)) {
            ++widgetCount;
            const Size& content = widget->getContentSize();
            size = Size(size.width + content.width, size.height + content.height);
            // A child without a parameter (possible in an absolute layout) adds no margin.
            if (LayoutParameter* parameter = widget->getLayoutParameter()) {
                const Margin& m = parameter->getMargin();
                // Each pair of margins counts by half: left 10 and right 10 widen the sum by 10.
                size = Size(size.width + (m.left + m.right) / 2, size.height + (m.top + m.bottom) / 2);
            }
        }
    }
    // Without widget children there is nothing to average over: the layout's own size.
    if (widgetCount == 0) return _contentSize;
    const float n = float(widgetCount);
    // Taking away n - 1 of n equal shares leaves the average. Three widgets of 100 by 40 in a row,
    // without margins, sum to 300 by 120, and 120 - 40 * 2 gives a height of 40.
    if (_layoutType == Type::HORIZONTAL) size.height = size.height - size.height / n * (n - 1);
    if (_layoutType == Type::VERTICAL) size.width = size.width - size.width / n * (n - 1);
    return size;
}

// Finding nothing is reported and still yields 0, so a result of 0 alone does not prove that child
// 0 is focusable. passFocusToChild avoids this case by calling checkFocusEnabledChild first.
int Layout::findFirstFocusEnabledWidgetIndex() {
    for (int64_t index = 0; index < _children.size(); ++index) {
        if (hasFocusableContent(dynamic_cast<Widget*>(_children.at(index)))) return int(index);
    }
    reportFocusProblem("invalid operation");
    return 0;
}

// Searches from index to the end and then the children before it, so null means there is no widget
// child at all. An index past the end starts over: 5 with three children begins at child 0.
Widget* Layout::getChildWidgetByIndex(int64_t index) const {
    const int64_t size = _children.size();
    for (int64_t i = index; i < size; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(_children.at(i))) return widget;
    }
    for (int64_t i = 0; i < index && i < size; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(_children.at(i))) return widget;
    }
    return nullptr;
}

Widget* Layout::findFocusEnabledChildWidgetByIndex(int64_t index) {
    // At most one round over the children.
    for (int64_t step = 0; step < _children.size(); ++step) {
        Widget* widget = getChildWidgetByIndex(index + step);
        if (!widget) return nullptr;
        if (widget->isFocusEnabled()) return widget;
    }
    return nullptr;
}

// Goes depth first in child order and ignores whether the widget can take the focus.
Widget* Layout::findFirstNonLayoutWidget() {
    for (Node* node : _children) {
        if (auto* layout = dynamic_cast<Layout*>(node)) {
            if (Widget* widget = layout->findFirstNonLayoutWidget()) return widget;
        } else if (auto* widget = dynamic_cast<Widget*>(node)) {
            return widget;
        }
    }
    return nullptr;
}

bool Layout::checkFocusEnabledChild() const {
    for (Node* node : _children) {
        if (hasFocusableContent(dynamic_cast<Widget*>(node))) return true;
    }
    return false;
}

// The answer when a move has nowhere to go. A container that stood in for the focused widget is
// returned as it is; for a plain widget the answer is _focusedWidget.
Widget* Layout::focusStays(Widget* current) {
    if (dynamic_cast<Layout*>(current)) return current;
    return _focusedWidget;
}

// Recurses with getNextFocusedWidget and getPreviousFocusedWidget to skip targets that cannot be
// focused. For A, a disabled B, and C, RIGHT from A reaches B, continues from B in the same
// direction, and lands on C.
Widget* Layout::moveOnto(Widget* target, FocusDirection direction, Widget* current, bool forward) {
    if (!hasFocusableContent(target))
        return forward ? getNextFocusedWidget(direction, target) : getPreviousFocusedWidget(direction, target);
    if (auto* layout = dynamic_cast<Layout*>(target)) {
        layout->_isFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, target);
    return target;
}

Widget* Layout::getNextFocusedWidget(FocusDirection direction, Widget* current) {
    // The first widget after the current child; other children are passed over, never wrapped to.
    const int64_t position = _children.getIndex(current);
    for (int64_t i = position + 1; i < _children.size(); ++i) {
        if (auto* next = dynamic_cast<Widget*>(_children.at(i))) return moveOnto(next, direction, current, true);
    }
    if (!_loopFocus) {
        // The focus stays only when current is at the end of the enclosing layouts along this
        // direction and no layout above this one loops along it. Otherwise the base class's search
        // goes on from this layout.
        if (isLastWidgetInContainer(current, direction) && !isWidgetAncestorSupportLoopFocus(this, direction))
            return focusStays(current);
        return Widget::findNextFocusedWidget(direction, this);
    }
    // Must come before wrapping: with no focusable child, moveOnto would skip from child to child
    // round the loop without end.
    if (!checkFocusEnabledChild()) return focusStays(current);
    Widget* first = getChildWidgetByIndex(0);
    return first ? moveOnto(first, direction, current, true) : focusStays(current);
}

Widget* Layout::getPreviousFocusedWidget(FocusDirection direction, Widget* current) {
    // The first widget before the current child, searching backwards.
    const int64_t position = _children.getIndex(current);
    for (int64_t i = position - 1; i >= 0; --i) {
        if (auto* previous = dynamic_cast<Widget*>(_children.at(i)))
            return moveOnto(previous, direction, current, false);
    }
    if (!_loopFocus) {
        if (isLastWidgetInContainer(current, direction) && !isWidgetAncestorSupportLoopFocus(this, direction))
            return focusStays(current);
        return Widget::findNextFocusedWidget(direction, this);
    }
    if (!checkFocusEnabledChild()) return focusStays(current);
    // Searches from the back for a widget, since the last child may be a plain node.
    for (int64_t i = _children.size() - 1; i >= 0; --i) {
        if (auto* last = dynamic_cast<Widget*>(_children.at(i))) return moveOnto(last, direction, current, false);
    }
    return focusStays(current);
}

// Climbs to the outermost layout. A layout along the direction requires the widget to be at its
// end; one across it is passed through. For RIGHT in a row inside a column, the row is checked,
// the column is not, and the search goes on above.
bool Layout::isLastWidgetInContainer(Widget* widget, FocusDirection direction) const {
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (!parent) return true;
    // Positions among the widget children: other children are passed over by the moves.
    const auto [index, count] = widgetIndex(parent->getChildren(), widget);
    const int64_t last = count - 1;
    switch (parent->getLayoutType()) {
    case Type::HORIZONTAL:
        if (direction == FocusDirection::LEFT) return index == 0 && isLastWidgetInContainer(parent, direction);
        if (direction == FocusDirection::RIGHT) return index == last && isLastWidgetInContainer(parent, direction);
        return isLastWidgetInContainer(parent, direction);
    case Type::VERTICAL:
        if (direction == FocusDirection::UP) return index == 0 && isLastWidgetInContainer(parent, direction);
        if (direction == FocusDirection::DOWN) return index == last && isLastWidgetInContainer(parent, direction);
        return isLastWidgetInContainer(parent, direction);
    default:
        reportFocusProblem("invalid layout Type");
        return false;
    }
}

// Starts at the widget's parent, so a layout given as the widget does not count its own loop
// setting. One looping ancestor whose axis matches the direction is enough.
bool Layout::isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const {
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (!parent) return false;
    if (parent->isLoopFocus()) {
        const Type type = parent->getLayoutType();
        if (type == Type::HORIZONTAL && isHorizontalMove(direction)) return true;
        if (type == Type::VERTICAL && isVerticalMove(direction)) return true;
        if (type != Type::HORIZONTAL && type != Type::VERTICAL) reportFocusProblem("invalid layout type");
    }
    return isWidgetAncestorSupportLoopFocus(parent, direction);
}

}  // namespace tern::ui

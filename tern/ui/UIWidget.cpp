/*
 * Resolves a screen element's size, position, look and scale, and copies whole widget trees.
 * Points and fractions of the parent are kept side by side: updateSizeAndPosition takes the one
 * named by the size or position type as the source and derives the other, on entering the scene
 * and when a widget parent changes size. Size changes go through setContentSize, whose
 * onSizeChanged call hands them down the tree. _customSize remembers the size asked for, while
 * _contentSize may follow the renderer instead. With the layout component enabled, the percent
 * values live in that component and the automatic resolving here is skipped.
 */
#include "tern/ui/UIWidget.h"

#include <cmath>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/ScriptSupport.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/ui/UILayoutComponent.h"

namespace tern::ui {

namespace {

// Fraction of `value` in `whole`, 0 when the whole is not positive.
float fractionOf(float value, float whole) { return whole > 0.0f ? value / whole : 0.0f; }

}  // namespace

Widget::Widget() = default;

// The static focus pointers hold no reference, so a widget that goes must take itself out of them
// here.
Widget::~Widget() {
    if (_touchListener) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    // The navigator holds its start widget without a reference: it must not keep a dead one.
    if (_focusNavigationController && _focusNavigationController->getFirstFocusedWidget() == this)
        _focusNavigationController->setFirstFocusedWidget(nullptr);
    // When the focused widget dies the navigator goes with it, so directional-pad navigation stays
    // off until enableDpadNavigation(true) creates a new one.
    if (_focusedWidget == this) {
        delete _focusNavigationController;
        _focusNavigationController = nullptr;
        _focusedWidget = nullptr;
    }
}

Widget* Widget::create() {
    auto* w = new Widget();
    return autoreleasedOrNull(w, w->init());
}

bool Widget::init() {
    if (!ProtectedNode::init()) return false;
    initRenderer();
    // Runs after initRenderer because it calls the press-state hook for the normal look, which
    // subclasses apply to their renderers.
    setBright(true);
    // This default callback is what moves the focus: dispatchFocusEvent only calls onFocusChanged
    // and sends the event. Code that replaces it must call onFocusChange itself, or rely on the
    // other widget's callback to do so.
    onFocusChanged = [this](Widget* lost, Widget* gained) { onFocusChange(lost, gained); };
    onNextFocusedWidget = nullptr;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The flag starts as false, so this call passes the early return and takes on the renderer's
    // size.
    ignoreContentAdaptWithSize(true);
    return true;
}

std::string Widget::getDescription() const { return "Widget"; }

// A script that handles the event replaces the whole method, including the size resolving and the
// base class call.
void Widget::onEnter() {
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter))
        return;
    // Values set while the widget was off the scene were stored without the parent's size; they
    // are resolved against it now.
    if (!_layoutComponentEnabled) updateSizeAndPosition();
    ProtectedNode::onEnter();
}

void Widget::onExit() {
    if (_scriptType == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnExit))
        return;
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Subclasses bring their renderers in line with the current size here, so it has to come
    // before the base class visits them. Invisible widgets skip the work.
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

// Null both without a parent and when the parent is a plain node; parentContentSize, in contrast,
// accepts either kind of parent.
Widget* Widget::getWidgetParent() { return dynamic_cast<Widget*>(getParent()); }

Size Widget::parentContentSize() const {
    const Node* parent = getParent();
    return parent ? parent->getContentSize() : Size::ZERO;
}

// Sizes and positions

void Widget::setContentSize(const Size& contentSize) {
    // An unchanged size ends here, which also stops the walk down the tree started by
    // onSizeChanged. Callers that need _customSize or _sizePercent updated regardless must write
    // them afterwards.
    if (_contentSize.equals(contentSize)) return;
    ProtectedNode::setContentSize(contentSize);
    // Records the request before the renderer's size may replace it. Asking for 200x50 with a
    // renderer of 120x40 leaves _customSize at 200x50 and _contentSize at 120x40 while the
    // renderer's size is followed.
    _customSize = contentSize;
    if (!_unifySizeEnabled && _ignoreContentAdaptWithSize) ProtectedNode::setContentSize(getVirtualRendererSize());
    // The fraction comes from the requested size: 200x50 in a parent of 400x100 gives (0.5, 0.5).
    // Off the scene it is left alone.
    if (!_layoutComponentEnabled && _running) {
        const Size parentSize = parentContentSize();
        _sizePercent =
            Vec2(fractionOf(_customSize.width, parentSize.width), fractionOf(_customSize.height, parentSize.height));
    }
    onSizeChanged();
}

void Widget::setSizePercent(const Vec2& percent) {
    if (_layoutComponentEnabled) {
        LayoutComponent* component = getOrCreateLayoutComponent();
        component->setUsingPercentContentSize(true);
        component->setPercentContentSize(percent);
        component->refreshLayout();
        return;
    }
    _sizePercent = percent;
    // Off the scene the fraction is only stored and the old custom size stands until onEnter
    // resolves it.
    Size size = _customSize;
    if (_running) {
        const Size parentSize = parentContentSize();
        size = Size(parentSize.width * percent.x, parentSize.height * percent.y);
    }
    setContentSize(_ignoreContentAdaptWithSize ? getVirtualRendererSize() : size);
    // setContentSize may have put the renderer's size into _customSize, or returned early without
    // touching it, so the resolved size is written last.
    _customSize = size;
}

const Vec2& Widget::getSizePercent() {
    // Copied into the member because the method returns a reference.
    if (_layoutComponentEnabled) _sizePercent = getOrCreateLayoutComponent()->getPercentContentSize();
    return _sizePercent;
}

// Changes only how later resolving works; the current size stays until the next
// updateSizeAndPosition.
void Widget::setSizeType(SizeType type) {
    _sizeType = type;
    if (_layoutComponentEnabled) getOrCreateLayoutComponent()->setUsingPercentContentSize(type == SizeType::PERCENT);
}

void Widget::setPosition(const Vec2& pos) {
    if (!_layoutComponentEnabled && _running) {
        if (Widget* parent = getWidgetParent()) {
            const Size& parentSize = parent->getContentSize();
            // A parent without area has no meaningful fraction, and this check avoids dividing by
            // zero.
            if (parentSize.width <= 0.0f || parentSize.height <= 0.0f) {
                _positionPercent = Vec2::ZERO;
            } else {
                _positionPercent = Vec2(pos.x / parentSize.width, pos.y / parentSize.height);
            }
        }
    }
    ProtectedNode::setPosition(pos);
}

void Widget::setPositionPercent(const Vec2& percent) {
    if (_layoutComponentEnabled) {
        LayoutComponent* component = getOrCreateLayoutComponent();
        component->setPositionPercentX(percent.x);
        component->setPositionPercentY(percent.y);
        component->refreshLayout();
        return;
    }
    _positionPercent = percent;
    // Off the scene the value waits for onEnter, which applies it only under
    // PositionType::PERCENT; under ABSOLUTE it is recomputed from the position.
    if (_running) {
        if (Widget* parent = getWidgetParent()) {
            const Size& parentSize = parent->getContentSize();
            setPosition(Vec2(parentSize.width * percent.x, parentSize.height * percent.y));
        }
    }
}

const Vec2& Widget::getPositionPercent() {
    if (_layoutComponentEnabled) {
        LayoutComponent* component = getOrCreateLayoutComponent();
        _positionPercent = Vec2(component->getPositionPercentX(), component->getPositionPercentY());
    }
    return _positionPercent;
}

void Widget::setPositionType(PositionType type) {
    _positionType = type;
    if (_layoutComponentEnabled) {
        LayoutComponent* component = getOrCreateLayoutComponent();
        const bool percent = type != PositionType::ABSOLUTE;
        component->setPositionPercentXEnabled(percent);
        component->setPositionPercentYEnabled(percent);
    }
}

// Looks the component up by name first, so repeated calls share one component and its settings.
LayoutComponent* Widget::getOrCreateLayoutComponent() {
    if (auto* component = dynamic_cast<LayoutComponent*>(getComponent(LayoutComponent::COMPONENT_NAME)))
        return component;
    LayoutComponent* component = LayoutComponent::create();
    addComponent(component);
    return component;
}

void Widget::updateSizeAndPosition() { updateSizeAndPosition(parentContentSize()); }

// The type decides which value is the source. In a parent of 400x200, a PERCENT size of (0.5,
// 0.25) resolves to 200x50, while an ABSOLUTE size of 200x50 yields those fractions.
void Widget::updateSizeAndPosition(const Size& parentSize) {
    switch (_sizeType) {
    case SizeType::ABSOLUTE:
        setContentSize(_ignoreContentAdaptWithSize ? getVirtualRendererSize() : _customSize);
        // Written here as well because setContentSize skips it for an unchanged size and before
        // the widget is running, though the parent's size may differ.
        _sizePercent =
            Vec2(fractionOf(_customSize.width, parentSize.width), fractionOf(_customSize.height, parentSize.height));
        break;
    case SizeType::PERCENT: {
        const Size size(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        setContentSize(_ignoreContentAdaptWithSize ? getVirtualRendererSize() : size);
        _customSize = size;
        break;
    }
    }

    Vec2 position = getPosition();
    switch (_positionType) {
    case PositionType::ABSOLUTE:
        if (parentSize.width <= 0.0f || parentSize.height <= 0.0f) {
            _positionPercent = Vec2::ZERO;
        } else {
            _positionPercent = Vec2(position.x / parentSize.width, position.y / parentSize.height);
        }
        break;
    case PositionType::PERCENT:
        position = Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
        break;
    }
    setPosition(position);
}

void Widget::onSizeChanged() {
    if (_layoutComponentEnabled) return;
    // Each widget child resolves against the new size through its own setContentSize, so the
    // change travels down until a size stays the same. Plain nodes among the children are passed
    // over.
    for (Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) widget->updateSizeAndPosition();
    }
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (_unifySizeEnabled) {
        setContentSize(_customSize);
        return;
    }
    if (_ignoreContentAdaptWithSize == ignore) return;
    // Set before setContentSize, which reads the flag to choose between the requested size and the
    // renderer's.
    _ignoreContentAdaptWithSize = ignore;
    setContentSize(ignore ? getVirtualRendererSize() : _customSize);
}

void Widget::updateContentSizeWithTextureSize(const Size& size) {
    setContentSize(_unifySizeEnabled || _ignoreContentAdaptWithSize ? size : _customSize);
}

// The boundaries are in the parent's coordinates and leave scale out. Position 100, anchor 0.5 and
// width 40 give a left edge of 80 and a right edge of 120.
float Widget::getLeftBoundary() const { return getPosition().x - getAnchorPoint().x * _contentSize.width; }
float Widget::getBottomBoundary() const { return getPosition().y - getAnchorPoint().y * _contentSize.height; }
float Widget::getRightBoundary() const { return getLeftBoundary() + _contentSize.width; }
float Widget::getTopBoundary() const { return getBottomBoundary() + _contentSize.height; }

Vec2 Widget::getWorldPosition() const {
    // The anchor is a fraction, so it is first turned into a local point: (0.5, 0.5) of a 100x40
    // widget is (50, 20).
    return convertToWorldSpace(Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height));
}

// Press look

void Widget::setBright(bool bright) {
    _bright = bright;
    if (_bright) {
        // The disabled look leaves _brightStyle as it was, often NORMAL. Without this reset
        // setBrightStyle would see no change and the disabled look would stay.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (_brightStyle == style) return;
    _brightStyle = style;
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        onPressStateChangedToNormal();
        break;
    case BrightStyle::HIGHLIGHT:
        onPressStateChangedToPressed();
        break;
    default:
        break;
    }
}

void Widget::setHighlighted(bool highlight) {
    if (highlight == _highlighted) return;
    _highlighted = highlight;
    if (_bright) {
        setBrightStyle(_highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        // A widget that is not bright keeps the disabled look; only the highlight flag changes.
        onPressStateChangedToDisabled();
    }
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    setBright(enabled);
}

// Scale and flipping

void Widget::setScaleX(float scaleX) { ProtectedNode::setScaleX(_flippedX ? -scaleX : scaleX); }

// Mirroring is stored as the sign of the node's scale and undone on reading: a flipped widget set
// to 2 holds -2 in the node and reports 2.
float Widget::getScaleX() const {
    const float scale = ProtectedNode::getScaleX();
    return _flippedX ? -scale : scale;
}

void Widget::setScaleY(float scaleY) { ProtectedNode::setScaleY(_flippedY ? -scaleY : scaleY); }

float Widget::getScaleY() const {
    const float scale = ProtectedNode::getScaleY();
    return _flippedY ? -scale : scale;
}

void Widget::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
    setScaleZ(scale);
}

void Widget::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

float Widget::getScale() const {
    const float scaleX = getScaleX();
    if (scaleX != getScaleY())
        log("Widget: scaleX should be equal to scaleY. getScale returns scaleX, %g", double(scaleX));
    return scaleX;
}

void Widget::setFlippedX(bool flippedX) {
    // Read under the old flag and written back under the new one. Scale 2 is read as 2, then
    // stored as -2; changing the flag first would read -2 and store 2, leaving the node
    // unmirrored.
    const float scale = getScaleX();
    _flippedX = flippedX;
    setScaleX(scale);
}

void Widget::setFlippedY(bool flippedY) {
    const float scale = getScaleY();
    _flippedY = flippedY;
    setScaleY(scale);
}

// Layout parameters

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (!parameter) return;
    // Keyed by type, so parameters of different types coexist on one widget.
    _layoutParameters.insert(int(parameter->getLayoutType()), parameter);
    _layoutParameterType = parameter->getLayoutType();
}

LayoutParameter* Widget::getLayoutParameter() const { return _layoutParameters.at(int(_layoutParameterType)); }

LayoutParameter* Widget::getLayoutParameter(LayoutParameter::Type type) const {
    return _layoutParameters.at(int(type));
}

// Cloning

Widget* Widget::createCloneInstance() { return Widget::create(); }

Widget* Widget::clone() {
    // Virtual, so a subclass supplies an object of its own type for the copy to fill.
    Widget* clonedWidget = createCloneInstance();
    clonedWidget->copyProperties(this);
    clonedWidget->copyClonedWidgetChildren(this);
    return clonedWidget;
}

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : model->getChildren()) {
        // The recursion copies whole subtrees, but children that are not widgets are left out of
        // the clone.
        if (auto* widget = dynamic_cast<Widget*>(child)) addChild(widget->clone());
    }
}

void Widget::copyProperties(Widget* model) {
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    // Comes after setEnabled, which forces the bright state to match the enabled one; a model may
    // hold the two apart.
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    _ignoreContentAdaptWithSize = model->_ignoreContentAdaptWithSize;
    setContentSize(model->_contentSize);
    // setContentSize has just overwritten the custom size with the model's content size, so the
    // requested size is restored after it.
    _customSize = model->_customSize;
    _sizeType = model->getSizeType();
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotationSkewX());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    // The scales above were read without the mirroring sign; these calls put it back.
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    _touchEventCallback = model->_touchEventCallback;
    _touchEventTarget = model->_touchEventTarget;
    _touchEventSelector = model->_touchEventSelector;
    _clickEventCallback = model->_clickEventCallback;
    _focused = model->_focused;
    _focusEnabled = model->_focusEnabled;
    _propagateTouchEvents = model->_propagateTouchEvents;

    // Subclass state is copied once the common properties are in place.
    copySpecialProperties(model);

    // Each parameter is cloned so that changing one on the copy leaves the model's alone.
    for (const auto& entry : model->_layoutParameters) setLayoutParameter(entry.second->clone());
}

// Renderers

GLProgramState* Widget::getNormalGLProgramState() const {
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

GLProgramState* Widget::getGrayGLProgramState() const {
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
}

void Widget::updateChildrenDisplayedRGBA() {
    setColor(getColor());
    setOpacity(getOpacity());
}

}  // namespace tern::ui

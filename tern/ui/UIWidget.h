#pragma once
// The widget toolkit (tern::ui) builds every touchable screen element on tern::ui::Widget: a node with
// sizes and positions relative to its parent, a press look (normal, highlighted, disabled), touch
// handling through the event dispatcher with hit tests through the visiting camera and the clipping of
// its containers, touch and click callbacks, and one process-wide focus. Containers, buttons, scroll,
// list and page views and the edit box derive from it; so do the game's screens.
//
// Subclasses fill the hooks (initRenderer, the press-state hooks, adaptRenderers, getVirtualRenderer,
// getVirtualRendererSize, createCloneInstance, copySpecialProperties) rather than override the public
// operations. Everything runs on the main thread, inside the director's frame and the dispatcher's
// touch and keyboard dispatch; nothing is locked.
#include <functional>
#include <string>

#include "tern/base/Map.h"
#include "tern/scene/ProtectedNode.h"
#include "tern/ui/UILayoutParameter.h"

namespace tern {

class Camera;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class GLProgramState;
class Touch;

// An image a widget was given: its TextureResType value and its name.
struct ResourceData {
    int type = 0;
    std::string file;
    std::string plist;
};

namespace ui {

class LayoutComponent;

// The phases of the older target-and-selector touch listener (same numbers as Widget::TouchEventType).
enum TouchEventType { TOUCH_EVENT_BEGAN = 0, TOUCH_EVENT_MOVED, TOUCH_EVENT_ENDED, TOUCH_EVENT_CANCELED };
using SEL_TouchEvent = void (Ref::*)(Ref*, TouchEventType);
#define toucheventselector(_SELECTOR) (tern::ui::SEL_TouchEvent)(&_SELECTOR)

class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class FocusDirection { LEFT, RIGHT, UP, DOWN };
    enum class PositionType { ABSOLUTE, PERCENT };
    enum class SizeType { ABSOLUTE, PERCENT };
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // LOCAL: the name is an image file; SPRITE_FRAME: a name in the sprite-frame cache.
    enum class TextureResType { LOCAL = 0, SPRITE_FRAME = 1 };
    enum class BrightStyle { NONE = -1, NORMAL, HIGHLIGHT };

    using ccWidgetTouchCallback = std::function<void(Ref*, Widget::TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;
    using ccWidgetEventCallback = std::function<void(Ref*, int)>;

    // Autoreleased widget, or null when init fails.
    static Widget* create();

    ~Widget() override;
    std::string getDescription() const override;

    // Enabling also shows the normal look, disabling the disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // False shows the disabled look; true restores the normal look.
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlight);

    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;

    // Sizes and positions; the percent forms are fractions of the parent's content size.
    void setContentSize(const Size& contentSize) override;
    virtual void setSize(const Size& size) { setContentSize(size); }
    const Size& getSize() const { return getContentSize(); }
    const Size& getCustomSize() const { return _customSize; }
    virtual void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent();
    void setSizeType(SizeType type);
    SizeType getSizeType() const { return _sizeType; }
    void setPosition(const Vec2& pos) override;
    using Node::getPosition;
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent();
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return _positionType; }
    virtual const Size& getLayoutSize() { return getContentSize(); }
    // Re-resolves the size and position against the parent's content size.
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);
    // The anchor point in world space.
    Vec2 getWorldPosition() const;

    // True: the content size follows the renderer's natural size.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreContentAdaptWithSize; }
    void setUnifySizeEnabled(bool enable) { _unifySizeEnabled = enable; }
    bool isUnifySizeEnabled() const { return _unifySizeEnabled; }
    void setLayoutComponentEnabled(bool enable) { _layoutComponentEnabled = enable; }
    bool isLayoutComponentEnabled() const { return _layoutComponentEnabled; }

    // Mirroring keeps the visible size: scales read and written through the widget stay positive.
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    // With unequal X and Y scales logs and returns the X scale.
    float getScale() const override;

    // Layout parameters: one per parameter type; the one set last is the current one. Retained.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const override;
    LayoutParameter* getLayoutParameter(LayoutParameter::Type type) const;

    // Touch. Enabling registers a swallowing one-by-one listener with scene-graph priority.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // Forwarded to the listener; lost while touch is disabled.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    void setPropagateTouchEvents(bool isPropagate) { _propagateTouchEvents = isPropagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    // The point (director's coordinates) inside the widget's rectangle as the camera sees it.
    virtual bool hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const;
    // Every clipping container above the widget contains the point.
    bool isClippingParentContainsPoint(const Vec2& pt);
    virtual bool onTouchBegan(Touch* touch, Event* unusedEvent);
    virtual void onTouchMoved(Touch* touch, Event* unusedEvent);
    virtual void onTouchEnded(Touch* touch, Event* unusedEvent);
    virtual void onTouchCancelled(Touch* touch, Event* unusedEvent);
    // Hands a phase of a touch of `sender` (this or a descendant) to the widget parent.
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    // The listener calls; each keeps the widget alive until its callbacks are done.
    void pushDownEvent();
    void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addTouchEventListener(Ref* target, SEL_TouchEvent selector);
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }
    virtual void addEditorEventListener(const ccWidgetEventCallback& callback) { _editorEventCallback = callback; }
    // World (director) coordinates of the last press, move and release.
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    bool isAncestorsEnabled();
    bool isAncestorsVisible(Node* node);
    Widget* getAncestorWidget(Node* node);
    Widget* getWidgetParent();

    // Focus: at most one widget is focused process-wide.
    bool isFocused() const { return _focused; }
    void setFocused(bool focus);
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enable) { _focusEnabled = enable; }
    // Focuses this widget through the focus event path; nothing when it is focused already.
    void requestFocus();
    static Widget* getCurrentFocusedWidget();
    // The widget that the move in `direction` from `current` focuses.
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    // Creates or destroys the keyboard navigator that moves focus with the directional-pad keys.
    static void enableDpadNavigation(bool enable);
    void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);
    void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);

    std::function<void(Widget*, Widget*)> onFocusChanged;
    std::function<Widget*(FocusDirection)> onNextFocusedWidget;

    // A copy of the widget and its widget children (autoreleased).
    Widget* clone();
    void copyProperties(Widget* model);

    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    GLProgramState* getNormalGLProgramState() const;
    GLProgramState* getGrayGLProgramState() const;
    // Re-applies the colour and opacity so that renderers made since take the cascade.
    void updateChildrenDisplayedRGBA();
    LayoutComponent* getOrCreateLayoutComponent();

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    bool init() override;

    // The keyboard navigator of enableDpadNavigation. Holds its start widget without a reference.
    class FocusNavigationController {
    public:
        FocusNavigationController() = default;
        ~FocusNavigationController();
        FocusNavigationController(const FocusNavigationController&) = delete;
        FocusNavigationController& operator=(const FocusNavigationController&) = delete;

        void enableFocusNavigation(bool flag);
        void setFirstFocusedWidget(Widget* widget) { _firstFocusedWidget = widget; }
        Widget* getFirstFocusedWidget() const { return _firstFocusedWidget; }
        void onKeypadKeyPressed(int keyCode, Event* event);

    private:
        void addKeyboardEventListener();
        void removeKeyboardEventListener();

        EventListenerKeyboard* _keyboardListener = nullptr;  // retained
        Widget* _firstFocusedWidget = nullptr;               // weak; cleared when that widget goes
        bool _enableFocusNavigation = false;
        int _keyboardEventPriority = 1;
    };
    static FocusNavigationController* getFocusNavigationController() { return _focusNavigationController; }

protected:
    Widget();

    virtual void onSizeChanged();
    virtual void initRenderer() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void adaptRenderers() {}
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model) { (void)model; }
    virtual void copyClonedWidgetChildren(Widget* model);
    void updateContentSizeWithTextureSize(const Size& size);
    // The parent's content size: the widget parent's, else the plain parent node's, else zero.
    Size parentContentSize() const;

    bool _layoutComponentEnabled = false;
    bool _unifySizeEnabled = false;
    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlighted = false;
    bool _affectedByClipping = false;
    bool _ignoreContentAdaptWithSize = false;
    bool _propagateTouchEvents = true;
    BrightStyle _brightStyle = BrightStyle::NONE;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;
    int _actionTag = 0;
    Size _customSize;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    bool _touchHit = false;
    const Camera* _hitCamera = nullptr;                    // not owned
    EventListenerTouchOneByOne* _touchListener = nullptr;  // retained while touch is enabled
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    Map<int, LayoutParameter*> _layoutParameters;
    LayoutParameter::Type _layoutParameterType = LayoutParameter::Type::NONE;
    bool _focused = false;
    bool _focusEnabled = true;
    Ref* _touchEventTarget = nullptr;  // target of the older listener; not retained
    SEL_TouchEvent _touchEventSelector = nullptr;
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;
    ccWidgetEventCallback _editorEventCallback;

    static Widget* _focusedWidget;                                 // not retained
    static FocusNavigationController* _focusNavigationController;  // owned
};

}  // namespace ui
}  // namespace tern

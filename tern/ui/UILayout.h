#pragma once
// tern::ui::Layout, the container widget: a background (solid colour, gradient, image, or image over
// colour), one of four layout types applied to its widget children by a layout manager, clipping of
// everything it draws to its rectangle by stencil or scissor, and directional focus navigation between
// its children. Setters mark the layout dirty; the children are placed once at the next visit (or at
// once by forceDoLayout). A layout's anchor is its bottom-left corner. Main thread only.
#include <functional>
#include <string>

#include "tern/base/ObjectFactory.h"
#include "tern/renderer/CustomCommand.h"
#include "tern/renderer/GroupCommand.h"
#include "tern/ui/UIWidget.h"

namespace tern {

class DrawNode;
class LayerColor;
class LayerGradient;
class StencilStateManager;

namespace ui {

class LayoutManager;
class Scale9Sprite;

// The container as a layout manager sees it.
class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;
    virtual LayoutManager* createLayoutManager() = 0;
    virtual Size getLayoutContentSize() const = 0;
    virtual const Vector<Node*>& getLayoutElements() const = 0;
    virtual void doLayout() = 0;
};

class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class ClippingType { STENCIL, SCISSOR };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    static Layout* create();
    static Ref* createInstance();

    ~Layout() override;
    std::string getDescription() const override;

    // Background image: a nine-slice sprite under the children.
    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
    void setBackGroundImageOpacity(uint8_t opacity);
    uint8_t getBackGroundImageOpacity() const { return _backGroundImageOpacity; }
    void removeBackGroundImage();
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    ResourceData getRenderFile();

    // Background colour: a colour or gradient layer under the image.
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _cColor; }
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundStartColor() const { return _gStartColor; }
    const Color3B& getBackGroundEndColor() const { return _gEndColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _cOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }

    // Clipping to the layout's rectangle (world space).
    virtual void setClippingEnabled(bool enabled);
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    // The clip in world points, reduced by the clipping containers above; cached until dirty.
    const Rect& getClippingRect();

    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    virtual void forceDoLayout();
    virtual void requestDoLayout();

    // Focus navigation between the children (vertical and horizontal layouts).
    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Widget::visit;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    void onEnter() override;
    void onExit() override;
    bool init() override;

    // The focus-pass chooser: picks the index of the child that receives the focus.
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;

    static ObjectFactory::TInfo __Type;

    // LayoutProtocol
    LayoutManager* createLayoutManager() override;
    Size getLayoutContentSize() const override { return getContentSize(); }
    const Vector<Node*>& getLayoutElements() const override { return getChildren(); }
    void doLayout() override;

protected:
    Layout();

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void supplyTheLayoutParameterLackToChild(Widget* child);
    void addBackGroundImage();
    void updateBackGroundImageColor();
    void updateBackGroundImageOpacity();
    void updateBackGroundImageRGBA();
    void setStencilClippingSize(const Size& size);

    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void onBeforeVisitScissor();
    void onAfterVisitScissor();

    // Focus navigation (UILayoutFocus.cpp).
    Size getLayoutAccumulatedSize() const;
    int findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    int findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    float calculateNearestDistance(Widget* baseWidget);
    float calculateFarthestDistance(Widget* baseWidget);
    void findProperSearchingFunctor(FocusDirection dir, Widget* baseWidget);
    Widget* findFirstNonLayoutWidget();
    int findFirstFocusEnabledWidgetIndex();
    Widget* findFocusEnabledChildWidgetByIndex(int64_t index);
    Vec2 getWorldCenterPoint(Widget* node) const;
    Widget* getNextFocusedWidget(FocusDirection direction, Widget* current);
    Widget* getPreviousFocusedWidget(FocusDirection direction, Widget* current);
    // The focus stays where it is: the current widget when it is a container, else the focused one.
    Widget* focusStays(Widget* current);
    // How a move onto the child reached from `current` ends: skipped when disabled, entered when a
    // container, focused otherwise.
    Widget* moveOnto(Widget* target, FocusDirection direction, Widget* current, bool forward);
    Widget* getChildWidgetByIndex(int64_t index) const;
    bool isLastWidgetInContainer(Widget* widget, FocusDirection direction) const;
    bool isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const;
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    bool checkFocusEnabledChild() const;

    bool _backGroundScale9Enabled = false;
    Scale9Sprite* _backGroundImage = nullptr;  // protected child
    std::string _backGroundImageFileName;
    Rect _backGroundImageCapInsets;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    TextureResType _bgImageTexType = TextureResType::LOCAL;
    Size _backGroundImageTextureSize;
    Color3B _backGroundImageColor = Color3B::WHITE;
    uint8_t _backGroundImageOpacity = 255;
    LayerColor* _colorRender = nullptr;        // protected child
    LayerGradient* _gradientRender = nullptr;  // protected child
    Color3B _cColor = Color3B::WHITE;
    Color3B _gStartColor = Color3B::WHITE;
    Color3B _gEndColor = Color3B::WHITE;
    Vec2 _alongVector = Vec2(0.0f, -1.0f);
    uint8_t _cOpacity = 255;
    bool _clippingEnabled = false;
    Type _layoutType = Type::ABSOLUTE;
    ClippingType _clippingType = ClippingType::STENCIL;
    DrawNode* _clippingStencil = nullptr;  // retained while stencil clipping is on; never a child
    bool _scissorOldState = false;
    Rect _clippingOldRect;
    Rect _clippingRect;
    Layout* _clippingParent = nullptr;  // found by the last clipping-rect computation; not retained
    bool _clippingRectDirty = true;
    StencilStateManager* _stencileStateManager = nullptr;  // owned
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmdStencil;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmdStencil;
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;
    bool _doLayoutDirty = true;
    bool _isInterceptTouch = false;
    bool _loopFocus = false;
    bool _passFocusToChild = true;
    bool _isFocusPassing = false;
};

}  // namespace ui
}  // namespace tern

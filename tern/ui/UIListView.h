#pragma once
// tern::ui::ListView, a scroll view whose children are items laid out one after another along the
// scroll direction with a gap between them and an alignment across it. It keeps the items in order,
// inserts and removes them, reports which item a touch selects, and can snap the content so that an
// item lines up with a point of the view (magnetic scrolling). Main thread only.
#include "tern/ui/UIScrollView.h"

namespace tern::ui {

// The events of the older target-and-selector selection listener.
enum ListViewEventType { LISTVIEW_SELECTION_STARTED = 0, LISTVIEW_SELECTION_ENDED };
using SEL_ListViewEvent = void (Ref::*)(Ref*, ListViewEventType);

class ListView : public ScrollView {
public:
    // LEFT, RIGHT and CENTER_HORIZONTAL align the items of a vertical list; the others a horizontal one.
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { SELECTION_STARTED, SELECTION_ENDED };
    enum class MagneticType { NONE, CENTER, EITHER_END, LEFT, RIGHT, TOP, BOTTOM };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();
    static Ref* createInstance();

    ~ListView() override;
    std::string getDescription() const override;

    // The template of the default-item operations; retained. Null is refused with a log line.
    void setItemModel(Widget* model);
    void pushBackDefaultItem();
    void insertDefaultItem(int64_t index);
    void pushBackCustomItem(Widget* item);
    // 0 <= index <= the item count (asserted).
    void insertCustomItem(Widget* item, int64_t index);
    void removeLastItem();
    void removeItem(int64_t index);
    void removeAllItems();
    // Null for an index out of range.
    Widget* getItem(int64_t index) const;
    Vector<Widget*>& getItems() { return _items; }
    // -1 for null or a widget that is no item.
    int64_t getIndex(Widget* item) const;

    void setGravity(Gravity gravity);
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setMagneticType(MagneticType magneticType);
    MagneticType getMagneticType() const { return _magneticType; }
    void setMagneticAllowedOutOfBoundary(bool magneticAllowedOutOfBoundary) {
        _magneticAllowedOutOfBoundary = magneticAllowedOutOfBoundary;
    }
    bool getMagneticAllowedOutOfBoundary() const { return _magneticAllowedOutOfBoundary; }

    // Items nearest a point: in the inner container's space, or as fractions of the view's size.
    Widget* getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint) const;
    Widget* getClosestItemToPositionInCurrentView(const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) const;
    Widget* getCenterItemInCurrentView() const;
    Widget* getLeftmostItemInCurrentView() const;
    Widget* getRightmostItemInCurrentView() const;
    Widget* getTopmostItemInCurrentView() const;
    Widget* getBottommostItemInCurrentView() const;

    // Moves the container so that the item's anchor point lies on that point of the view.
    void jumpToItem(int64_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    virtual void scrollToItem(int64_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    virtual void scrollToItem(int64_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                              float timeInSec);
    int64_t getCurSelectedIndex() const { return _curSelectedIndex; }

    void jumpToBottom() override;
    void jumpToTop() override;
    void jumpToLeft() override;
    void jumpToRight() override;
    void jumpToTopLeft() override;
    void jumpToTopRight() override;
    void jumpToBottomLeft() override;
    void jumpToBottomRight() override;
    void jumpToPercentVertical(float percent) override;
    void jumpToPercentHorizontal(float percent) override;
    void jumpToPercentBothDirection(const Vec2& percent) override;

    using ScrollView::addEventListener;
    void addEventListener(const ccListViewCallback& callback);
    void addEventListenerListView(Ref* target, SEL_ListViewEvent selector);

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;

    // Lays the items out now.
    void refreshView();
    void requestDoLayout() override;
    void doLayout() override;
    void setDirection(Direction dir) override;
    Vec2 getHowMuchOutOfBoundary(const Vec2& addition = Vec2::ZERO) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    bool init() override;

    static ObjectFactory::TInfo __Type;

protected:
    ListView();

    virtual void onItemListChanged();
    virtual void remedyLayoutParameter(Widget* item);
    void updateInnerContainerSize();
    void remedyVerticalLayoutParameter(LinearLayoutParameter* layoutParameter, int64_t itemIndex);
    void remedyHorizontalLayoutParameter(LinearLayoutParameter* layoutParameter, int64_t itemIndex);

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void selectedItemEvent(TouchEventType event);
    void handleReleaseLogic(Touch* touch) override;
    void startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity) override;
    void startMagneticScroll();

    Vec2 calculateItemPositionWithAnchor(Widget* item, const Vec2& itemAnchorPoint) const;
    Vec2 calculateItemDestination(const Vec2& positionRatioInView, Widget* item, const Vec2& itemAnchorPoint) const;
    static Vec2 anchorOf(MagneticType magneticType);

    Widget* _itemModel = nullptr;  // retained
    Vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    MagneticType _magneticType = MagneticType::NONE;
    bool _magneticAllowedOutOfBoundary = true;
    float _itemsMargin = 0.0f;
    int64_t _curSelectedIndex = -1;
    bool _listLayoutDirty = true;
    Ref* _legacySelectionTarget = nullptr;  // not retained
    SEL_ListViewEvent _legacySelectionSelector = nullptr;
    ccListViewCallback _selectionCallback;
};

}  // namespace tern::ui

#pragma once
// tern::ui::PageView, a list view whose items are pages the size of the view: a swipe faster than 500
// points per second turns one page, a slower release snaps to the page under the centre, and an
// optional indicator shows one dot per page. Main thread only.
#include "tern/ui/UIListView.h"

namespace tern::ui {

class PageViewIndicator;

enum PageViewEventType { PAGEVIEW_EVENT_TURNING = 0 };
using SEL_PageViewEvent = void (Ref::*)(Ref*, PageViewEventType);

class PageView : public ListView {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static PageView* create();
    static Ref* createInstance();

    ~PageView() override;
    std::string getDescription() const override;

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void addWidgetToPage(Widget* widget, int64_t pageIdx, bool forceCreate);
    void removePage(Widget* page);
    void removePageAtIndex(int64_t index);
    void removeAllPages();
    // Jumps without animation.
    void setCurrentPageIndex(int64_t index);
    void setCurPageIndex(int64_t index) { setCurrentPageIndex(index); }
    // Scrolls with animation.
    void scrollToPage(int64_t idx);
    void scrollToItem(int64_t itemIndex);
    using ListView::scrollToItem;
    // The page under the view's centre, computed afresh.
    int64_t getCurPageIndex() const;
    int64_t getCurrentPageIndex() const { return getCurPageIndex(); }
    // Every page must be a Layout (asserted). Obsolete: logs.
    Vector<Layout*>& getPages();
    // Null for an index out of range.
    Layout* getPage(int64_t index);

    // Obsolete: no effect.
    void setCustomScrollThreshold(float threshold);
    float getCustomScrollThreshold() const { return 0; }
    void setUsingCustomScrollThreshold(bool flag);
    bool isUsingCustomScrollThreshold() const { return false; }
    void setAutoScrollStopEpsilon(float epsilon) { _autoScrollStopEpsilon = epsilon; }

    void addEventListener(const ccPageViewCallback& callback);
    void addEventListenerPageView(Ref* target, SEL_PageViewEvent selector);

    void setIndicatorEnabled(bool enabled);
    bool getIndicatorEnabled() const { return _indicator != nullptr; }
    void setIndicatorPositionAsAnchorPoint(const Vec2& positionAsAnchorPoint);
    const Vec2& getIndicatorPositionAsAnchorPoint() const { return _indicatorPositionAsAnchorPoint; }
    void setIndicatorPosition(const Vec2& position);
    const Vec2& getIndicatorPosition();
    void setIndicatorSpaceBetweenIndexNodes(float spaceBetweenIndexNodes);
    float getIndicatorSpaceBetweenIndexNodes() const;
    void setIndicatorSelectedIndexColor(const Color3B& color);
    const Color3B& getIndicatorSelectedIndexColor() const;
    void setIndicatorIndexNodesColor(const Color3B& color);
    const Color3B& getIndicatorIndexNodesColor() const;
    void setIndicatorIndexNodesScale(float indexNodesScale);
    float getIndicatorIndexNodesScale() const;
    void setIndicatorIndexNodesTexture(const std::string& texName, TextureResType texType = TextureResType::LOCAL);
    PageViewIndicator* getIndicator() const { return _indicator; }

    void setDirection(Direction direction) override;
    void doLayout() override;
    bool init() override;

    static ObjectFactory::TInfo __Type;

protected:
    PageView();

    void pageTurningEvent();
    void refreshIndicatorPosition();
    void onItemListChanged() override;
    void onSizeChanged() override;
    void remedyLayoutParameter(Widget* item) override;
    void moveInnerContainer(const Vec2& deltaMove, bool canStartBounceBack) override;
    void handleReleaseLogic(Touch* touch) override;
    float getAutoScrollStopEpsilon() const override { return _autoScrollStopEpsilon; }
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    PageViewIndicator* _indicator = nullptr;  // protected child
    Vec2 _indicatorPositionAsAnchorPoint = Vec2(0.5f, 0.1f);
    int64_t _currentPageIndex = -1;
    Ref* _pageViewEventListener = nullptr;  // not retained
    SEL_PageViewEvent _pageViewEventSelector = nullptr;
    ccPageViewCallback _pageEventCallback;
    Vector<Layout*> _pages;     // refilled by getPages
    Vector<Layout*> _pageList;  // refilled by getPage
    float _autoScrollStopEpsilon = 0.001f;
};

}  // namespace tern::ui

#include "tern/ui/UIPageView.h"

#include <algorithm>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/ui/UIPageViewIndicator.h"
#include "tern/ui/UIRetainInternal.h"

namespace tern::ui {

ObjectFactory::TInfo PageView::__Type("PageView", &PageView::createInstance);

namespace {
// A release slower than this (points per second) snaps to the nearest page instead of turning one.
constexpr float kPageTurnSpeed = 500.0f;
}  // namespace

PageView::PageView() = default;

PageView::~PageView() {
    _pageViewEventListener = nullptr;
    _pageViewEventSelector = nullptr;
}

PageView* PageView::create() {
    auto* view = new PageView();
    return autoreleasedOrNull(view, view->init());
}

Ref* PageView::createInstance() { return PageView::create(); }

Widget* PageView::createCloneInstance() { return PageView::create(); }

std::string PageView::getDescription() const { return "PageView"; }

bool PageView::init() {
    if (!ListView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    setMagneticType(MagneticType::CENTER);
    setScrollBarEnabled(false);
    return true;
}

void PageView::setDirection(Direction direction) {
    ListView::setDirection(direction);
    if (direction == Direction::HORIZONTAL) {
        _indicatorPositionAsAnchorPoint = Vec2(0.5f, 0.1f);
    } else if (direction == Direction::VERTICAL) {
        _indicatorPositionAsAnchorPoint = Vec2(0.1f, 0.5f);
    }
    if (_indicator) {
        _indicator->setDirection(direction);
        refreshIndicatorPosition();
    }
}

// Pages

void PageView::addPage(Widget* page) { pushBackCustomItem(page); }

void PageView::insertPage(Widget* page, int index) { insertCustomItem(page, index); }

void PageView::addWidgetToPage(Widget* widget, int64_t pageIdx, bool /*forceCreate*/) {
    insertCustomItem(widget, pageIdx);
}

void PageView::removePage(Widget* page) { removeItem(getIndex(page)); }

void PageView::removePageAtIndex(int64_t index) { removeItem(index); }

void PageView::removeAllPages() { removeAllItems(); }

void PageView::setCurrentPageIndex(int64_t index) { jumpToItem(index, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f)); }

void PageView::scrollToPage(int64_t idx) { scrollToItem(idx); }

void PageView::scrollToItem(int64_t itemIndex) {
    ListView::scrollToItem(itemIndex, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
}

int64_t PageView::getCurPageIndex() const {
    Widget* widget = getCenterItemInCurrentView();
    return widget ? _items.getIndex(widget) : -1;
}

Vector<Layout*>& PageView::getPages() {
    log("This method is obsolete!");
    _pages.clear();
    for (Widget* item : _items) _pages.pushBack(dynamic_cast<Layout*>(item));
    return _pages;
}

Layout* PageView::getPage(int64_t index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    _pageList.clear();
    for (Widget* item : _items) _pageList.pushBack(dynamic_cast<Layout*>(item));
    return _pageList.at(index);
}

void PageView::setCustomScrollThreshold(float /*threshold*/) {
    log("PageView::setCustomScrollThreshold() has no effect!");
}

void PageView::setUsingCustomScrollThreshold(bool /*flag*/) {
    log("PageView::setUsingCustomScrollThreshold() has no effect!");
}

// Layout and tracking

void PageView::remedyLayoutParameter(Widget* item) {
    item->setContentSize(getContentSize());
    ListView::remedyLayoutParameter(item);
}

void PageView::doLayout() {
    if (!_listLayoutDirty) return;
    ListView::doLayout();
    if (_indicator) _indicator->indicate(getIndex(getCenterItemInCurrentView()));
    _listLayoutDirty = false;
}

void PageView::onItemListChanged() {
    ListView::onItemListChanged();
    if (_indicator) _indicator->reset(_items.size());
}

void PageView::onSizeChanged() {
    ListView::onSizeChanged();
    refreshIndicatorPosition();
}

void PageView::moveInnerContainer(const Vec2& deltaMove, bool canStartBounceBack) {
    ListView::moveInnerContainer(deltaMove, canStartBounceBack);
    _currentPageIndex = getIndex(getCenterItemInCurrentView());
    if (_indicator) _indicator->indicate(_currentPageIndex);
}

void PageView::handleReleaseLogic(Touch* touch) {
    // The scroll view's release; whatever it starts is replaced below.
    ScrollView::handleReleaseLogic(touch);
    if (_items.empty()) return;

    const Vec2 touchMoveVelocity = flattenVectorByDirection(calculateTouchMoveVelocity());
    if (touchMoveVelocity.length() < kPageTurnSpeed) {
        startMagneticScroll();
        return;
    }
    // No current page yet, or one removed since: the nearest page in range.
    const int64_t lastPage = _items.size() - 1;
    _currentPageIndex = std::clamp<int64_t>(_currentPageIndex, 0, lastPage);
    Widget* currentPage = getItem(_currentPageIndex);
    const Vec2 destination = calculateItemDestination(Vec2(0.5f, 0.5f), currentPage, Vec2(0.5f, 0.5f));
    const Vec2 deltaToCurrentPage = flattenVectorByDirection(destination - getInnerContainerPosition());

    // A swipe towards the current page's centred position only snaps back.
    if (touchMoveVelocity.x * deltaToCurrentPage.x > 0 || touchMoveVelocity.y * deltaToCurrentPage.y > 0) {
        startMagneticScroll();
        return;
    }
    if (touchMoveVelocity.x < 0 || touchMoveVelocity.y > 0) {
        ++_currentPageIndex;
    } else {
        --_currentPageIndex;
    }
    _currentPageIndex = std::clamp<int64_t>(_currentPageIndex, 0, lastPage);
    scrollToItem(_currentPageIndex);
}

// Events

void PageView::addEventListener(const ccPageViewCallback& callback) {
    _pageEventCallback = callback;
    const ccPageViewCallback pageViewCallback = callback;
    ScrollView::addEventListener([pageViewCallback](Ref* ref, ScrollView::EventType type) {
        if (type == ScrollView::EventType::AUTO_SCROLL_ENDED && pageViewCallback)
            pageViewCallback(ref, PageView::EventType::TURNING);
    });
}

void PageView::addEventListenerPageView(Ref* target, SEL_PageViewEvent selector) {
    _pageViewEventListener = target;
    _pageViewEventSelector = selector;
}

void PageView::pageTurningEvent() {
    RetainWhile keep(this);
    if (_pageViewEventListener && _pageViewEventSelector)
        (_pageViewEventListener->*_pageViewEventSelector)(this, PAGEVIEW_EVENT_TURNING);
    if (_pageEventCallback) _pageEventCallback(this, EventType::TURNING);
    if (_editorEventCallback) _editorEventCallback(this, int(EventType::TURNING));
}

// Indicator

void PageView::setIndicatorEnabled(bool enabled) {
    if (enabled == (_indicator != nullptr)) return;
    if (enabled) {
        _indicator = PageViewIndicator::create();
        _indicator->setDirection(getDirection());
        addProtectedChild(_indicator, 10000);
        setIndicatorSelectedIndexColor(Color3B(100, 100, 255));
        refreshIndicatorPosition();
    } else {
        removeProtectedChild(_indicator, true);
        _indicator = nullptr;
    }
}

void PageView::refreshIndicatorPosition() {
    if (!_indicator) return;
    const Size& size = getContentSize();
    _indicator->setPosition(
        Vec2(size.width * _indicatorPositionAsAnchorPoint.x, size.height * _indicatorPositionAsAnchorPoint.y));
}

void PageView::setIndicatorPositionAsAnchorPoint(const Vec2& positionAsAnchorPoint) {
    _indicatorPositionAsAnchorPoint = positionAsAnchorPoint;
    refreshIndicatorPosition();
}

void PageView::setIndicatorPosition(const Vec2& position) {
    if (!_indicator) return;
    const Size& size = getContentSize();
    _indicatorPositionAsAnchorPoint = Vec2(position.x / size.width, position.y / size.height);
    _indicator->setPosition(position);
}

const Vec2& PageView::getIndicatorPosition() {
    TN_ASSERT(_indicator != nullptr, "");
    return _indicator->getPosition();
}

void PageView::setIndicatorSpaceBetweenIndexNodes(float spaceBetweenIndexNodes) {
    if (_indicator) _indicator->setSpaceBetweenIndexNodes(spaceBetweenIndexNodes);
}

float PageView::getIndicatorSpaceBetweenIndexNodes() const {
    TN_ASSERT(_indicator != nullptr, "");
    return _indicator->getSpaceBetweenIndexNodes();
}

void PageView::setIndicatorSelectedIndexColor(const Color3B& color) {
    if (_indicator) _indicator->setSelectedIndexColor(color);
}

const Color3B& PageView::getIndicatorSelectedIndexColor() const {
    TN_ASSERT(_indicator != nullptr, "");
    return _indicator->getSelectedIndexColor();
}

void PageView::setIndicatorIndexNodesColor(const Color3B& color) {
    if (_indicator) _indicator->setIndexNodesColor(color);
}

const Color3B& PageView::getIndicatorIndexNodesColor() const {
    TN_ASSERT(_indicator != nullptr, "");
    return _indicator->getIndexNodesColor();
}

void PageView::setIndicatorIndexNodesScale(float indexNodesScale) {
    if (!_indicator) return;
    _indicator->setIndexNodesScale(indexNodesScale);
    _indicator->indicate(_currentPageIndex);
}

float PageView::getIndicatorIndexNodesScale() const {
    TN_ASSERT(_indicator != nullptr, "");
    return _indicator->getIndexNodesScale();
}

void PageView::setIndicatorIndexNodesTexture(const std::string& texName, TextureResType texType) {
    if (!_indicator) return;
    _indicator->setIndexNodesTexture(texName, texType);
    _indicator->indicate(_currentPageIndex);
}

// Cloning

void PageView::copySpecialProperties(Widget* widget) {
    auto* pageView = dynamic_cast<PageView*>(widget);
    if (!pageView) return;
    ListView::copySpecialProperties(widget);
    _pageEventCallback = pageView->_pageEventCallback;
    _editorEventCallback = pageView->_editorEventCallback;
    _pageViewEventListener = pageView->_pageViewEventListener;
    _pageViewEventSelector = pageView->_pageViewEventSelector;
}

}  // namespace tern::ui

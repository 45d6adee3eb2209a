#include "tern/ui/UIListView.h"

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/ui/UIRetainInternal.h"

namespace tern::ui {

ObjectFactory::TInfo ListView::__Type("ListView", &ListView::createInstance);

ListView::ListView() { setTouchEnabled(true); }

ListView::~ListView() {
    _legacySelectionTarget = nullptr;
    _legacySelectionSelector = nullptr;
    _items.clear();
    TN_SAFE_RELEASE(_itemModel);
}

ListView* ListView::create() {
    auto* view = new ListView();
    return autoreleasedOrNull(view, view->init());
}

Ref* ListView::createInstance() { return ListView::create(); }

Widget* ListView::createCloneInstance() { return ListView::create(); }

std::string ListView::getDescription() const { return "ListView"; }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

// Items

void ListView::setItemModel(Widget* model) {
    if (!model) {
        log("Can't set a nullptr to item model!");
        return;
    }
    TN_SAFE_RELEASE_NULL(_itemModel);
    _itemModel = model;
    _itemModel->retain();
}

void ListView::pushBackDefaultItem() {
    if (!_itemModel) return;
    Widget* newItem = _itemModel->clone();
    remedyLayoutParameter(newItem);
    addChild(newItem);
    requestDoLayout();
}

void ListView::insertDefaultItem(int64_t index) {
    if (!_itemModel) return;
    insertCustomItem(_itemModel->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) {
    remedyLayoutParameter(item);
    addChild(item);
    requestDoLayout();
}

void ListView::insertCustomItem(Widget* item, int64_t index) {
    if (_curSelectedIndex != -1 && _curSelectedIndex >= index) ++_curSelectedIndex;
    _items.insert(index, item);
    onItemListChanged();
    // Through the scroll view, so that the item is not appended to the list a second time.
    ScrollView::addChild(item);
    remedyLayoutParameter(item);
    requestDoLayout();
}

void ListView::removeItem(int64_t index) {
    Widget* item = getItem(index);
    if (!item) return;
    removeChild(item, true);
    requestDoLayout();
}

void ListView::removeLastItem() { removeItem(_items.size() - 1); }

void ListView::removeAllItems() { removeAllChildren(); }

Widget* ListView::getItem(int64_t index) const {
    if (index < 0 || index >= _items.size()) return nullptr;
    return _items.at(index);
}

int64_t ListView::getIndex(Widget* item) const {
    if (!item) return -1;
    return _items.getIndex(item);
}

// Children

void ListView::addChild(Node* child) { ListView::addChild(child, child->getLocalZOrder(), child->getName()); }

void ListView::addChild(Node* child, int localZOrder) { ListView::addChild(child, localZOrder, child->getName()); }

void ListView::addChild(Node* child, int localZOrder, int tag) {
    ScrollView::addChild(child, localZOrder, tag);
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        _items.pushBack(widget);
        onItemListChanged();
    }
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    ScrollView::addChild(child, localZOrder, name);
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        _items.pushBack(widget);
        onItemListChanged();
    }
}

void ListView::removeChild(Node* child, bool cleanup) {
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        if (_curSelectedIndex != -1) {
            const int64_t index = getIndex(widget);
            if (_curSelectedIndex > index) {
                --_curSelectedIndex;
            } else if (_curSelectedIndex == index) {
                _curSelectedIndex = -1;
            }
        }
        _items.eraseObject(widget);
        onItemListChanged();
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _curSelectedIndex = -1;
    _items.clear();
    onItemListChanged();
}

// Layout

void ListView::remedyVerticalLayoutParameter(LinearLayoutParameter* layoutParameter, int64_t itemIndex) {
    TN_ASSERT(layoutParameter != nullptr, "Layout parameter can't be nullptr!");
    using LG = LinearLayoutParameter::LinearGravity;
    switch (_gravity) {
    case Gravity::LEFT:
        layoutParameter->setGravity(LG::LEFT);
        break;
    case Gravity::RIGHT:
        layoutParameter->setGravity(LG::RIGHT);
        break;
    case Gravity::CENTER_HORIZONTAL:
        layoutParameter->setGravity(LG::CENTER_HORIZONTAL);
        break;
    default:
        break;
    }
    layoutParameter->setMargin(itemIndex == 0 ? Margin::ZERO : Margin(0.0f, _itemsMargin, 0.0f, 0.0f));
}

void ListView::remedyHorizontalLayoutParameter(LinearLayoutParameter* layoutParameter, int64_t itemIndex) {
    TN_ASSERT(layoutParameter != nullptr, "Layout parameter can't be nullptr!");
    using LG = LinearLayoutParameter::LinearGravity;
    switch (_gravity) {
    case Gravity::TOP:
        layoutParameter->setGravity(LG::TOP);
        break;
    case Gravity::BOTTOM:
        layoutParameter->setGravity(LG::BOTTOM);
        break;
    case Gravity::CENTER_VERTICAL:
        layoutParameter->setGravity(LG::CENTER_VERTICAL);
        break;
    default:
        break;
    }
    layoutParameter->setMargin(itemIndex == 0 ? Margin::ZERO : Margin(_itemsMargin, 0.0f, 0.0f, 0.0f));
}

void ListView::remedyLayoutParameter(Widget* item) {
    TN_ASSERT(item != nullptr, "ListView Item can't be nullptr!");
    auto* linearLayoutParameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
    const bool existed = linearLayoutParameter != nullptr;
    if (!existed) linearLayoutParameter = LinearLayoutParameter::create();
    const int64_t itemIndex = getIndex(item);
    switch (_direction) {
    case Direction::VERTICAL:
        remedyVerticalLayoutParameter(linearLayoutParameter, itemIndex);
        break;
    case Direction::HORIZONTAL:
        remedyHorizontalLayoutParameter(linearLayoutParameter, itemIndex);
        break;
    default:
        break;
    }
    if (!existed) item->setLayoutParameter(linearLayoutParameter);
}

void ListView::setGravity(Gravity gravity) {
    if (_gravity == gravity) return;
    _gravity = gravity;
    requestDoLayout();
}

void ListView::setItemsMargin(float margin) {
    if (_itemsMargin == margin) return;
    _itemsMargin = margin;
    requestDoLayout();
}

void ListView::setDirection(Direction dir) {
    switch (dir) {
    case Direction::VERTICAL:
        setLayoutType(Type::VERTICAL);
        break;
    case Direction::HORIZONTAL:
        setLayoutType(Type::HORIZONTAL);
        break;
    case Direction::NONE:
    case Direction::BOTH:
        break;
    default:
        return;
    }
    ScrollView::setDirection(dir);
}

void ListView::requestDoLayout() { _listLayoutDirty = true; }

void ListView::refreshView() { forceDoLayout(); }

void ListView::doLayout() {
    if (!_listLayoutDirty) return;
    for (int64_t i = 0; i < _items.size(); ++i) {
        Widget* item = _items.at(i);
        item->setLocalZOrder(int(i));
        remedyLayoutParameter(item);
    }
    updateInnerContainerSize();
    _innerContainer->forceDoLayout();
    _listLayoutDirty = false;
}

void ListView::updateInnerContainerSize() {
    const int64_t gaps = _items.empty() ? 0 : _items.size() - 1;
    switch (_direction) {
    case Direction::VERTICAL: {
        float totalHeight = float(gaps) * _itemsMargin;
        for (Widget* item : _items) totalHeight += item->getContentSize().height;
        setInnerContainerSize(Size(_contentSize.width, totalHeight));
        break;
    }
    case Direction::HORIZONTAL: {
        float totalWidth = float(gaps) * _itemsMargin;
        for (Widget* item : _items) totalWidth += item->getContentSize().width;
        setInnerContainerSize(Size(totalWidth, _contentSize.height));
        break;
    }
    default:
        break;
    }
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    requestDoLayout();
}

void ListView::onItemListChanged() { _outOfBoundaryCacheDirty = true; }

// Jumps lay the items out first.

void ListView::jumpToBottom() {
    doLayout();
    ScrollView::jumpToBottom();
}

void ListView::jumpToTop() {
    doLayout();
    ScrollView::jumpToTop();
}

void ListView::jumpToLeft() {
    doLayout();
    ScrollView::jumpToLeft();
}

void ListView::jumpToRight() {
    doLayout();
    ScrollView::jumpToRight();
}

void ListView::jumpToTopLeft() {
    doLayout();
    ScrollView::jumpToTopLeft();
}

void ListView::jumpToTopRight() {
    doLayout();
    ScrollView::jumpToTopRight();
}

void ListView::jumpToBottomLeft() {
    doLayout();
    ScrollView::jumpToBottomLeft();
}

void ListView::jumpToBottomRight() {
    doLayout();
    ScrollView::jumpToBottomRight();
}

void ListView::jumpToPercentVertical(float percent) {
    doLayout();
    ScrollView::jumpToPercentVertical(percent);
}

void ListView::jumpToPercentHorizontal(float percent) {
    doLayout();
    ScrollView::jumpToPercentHorizontal(percent);
}

void ListView::jumpToPercentBothDirection(const Vec2& percent) {
    doLayout();
    ScrollView::jumpToPercentBothDirection(percent);
}

// Finding and moving to items

Vec2 ListView::anchorOf(MagneticType magneticType) {
    switch (magneticType) {
    case MagneticType::CENTER:
        return Vec2(0.5f, 0.5f);
    case MagneticType::EITHER_END:
        return Vec2(0.0f, 1.0f);
    case MagneticType::LEFT:
        return Vec2(0.0f, 0.5f);
    case MagneticType::RIGHT:
        return Vec2(1.0f, 0.5f);
    case MagneticType::TOP:
        return Vec2(0.5f, 1.0f);
    case MagneticType::BOTTOM:
        return Vec2(0.5f, 0.0f);
    default:
        return Vec2::ZERO;
    }
}

Vec2 ListView::calculateItemPositionWithAnchor(Widget* item, const Vec2& itemAnchorPoint) const {
    const Vec2 origin(item->getLeftBoundary(), item->getBottomBoundary());
    const Size& size = item->getContentSize();
    return origin + Vec2(size.width * itemAnchorPoint.x, size.height * itemAnchorPoint.y);
}

Vec2 ListView::calculateItemDestination(const Vec2& positionRatioInView, Widget* item,
                                        const Vec2& itemAnchorPoint) const {
    const Vec2 positionInView(_contentSize.width * positionRatioInView.x, _contentSize.height * positionRatioInView.y);
    return -(calculateItemPositionWithAnchor(item, itemAnchorPoint) - positionInView);
}

Widget* ListView::getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint) const {
    if (_items.empty()) return nullptr;
    // A bisection: the distance falls and then rises along the list.
    int64_t first = 0;
    int64_t last = _items.size() - 1;
    float distanceFromFirst =
        (targetPosition - calculateItemPositionWithAnchor(_items.at(first), itemAnchorPoint)).length();
    float distanceFromLast =
        (targetPosition - calculateItemPositionWithAnchor(_items.at(last), itemAnchorPoint)).length();
    while (true) {
        TN_ASSERT(first >= 0 && last < _items.size() && first <= last, "Closest-item search out of the item range");
        if (first == last) return _items.at(first);
        if (last - first == 1) return distanceFromFirst <= distanceFromLast ? _items.at(first) : _items.at(last);
        const int64_t mid = (first + last) / 2;
        const float distanceFromMid =
            (targetPosition - calculateItemPositionWithAnchor(_items.at(mid), itemAnchorPoint)).length();
        if (distanceFromFirst <= distanceFromLast) {
            last = mid;
            distanceFromLast = distanceFromMid;
        } else {
            first = mid;
            distanceFromFirst = distanceFromMid;
        }
    }
}

Widget* ListView::getClosestItemToPositionInCurrentView(const Vec2& positionRatioInView,
                                                        const Vec2& itemAnchorPoint) const {
    const Vec2 targetPosition = -_innerContainer->getPosition() + Vec2(_contentSize.width * positionRatioInView.x,
                                                                       _contentSize.height * positionRatioInView.y);
    return getClosestItemToPosition(targetPosition, itemAnchorPoint);
}

Widget* ListView::getCenterItemInCurrentView() const {
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
}

Widget* ListView::getLeftmostItemInCurrentView() const {
    if (_direction != Direction::HORIZONTAL) return nullptr;
    return getClosestItemToPositionInCurrentView(Vec2(0.0f, 0.5f), Vec2(0.5f, 0.5f));
}

Widget* ListView::getRightmostItemInCurrentView() const {
    if (_direction != Direction::HORIZONTAL) return nullptr;
    return getClosestItemToPositionInCurrentView(Vec2(1.0f, 0.5f), Vec2(0.5f, 0.5f));
}

Widget* ListView::getTopmostItemInCurrentView() const {
    if (_direction != Direction::VERTICAL) return nullptr;
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 1.0f), Vec2(0.5f, 0.5f));
}

Widget* ListView::getBottommostItemInCurrentView() const {
    if (_direction != Direction::VERTICAL) return nullptr;
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 0.0f), Vec2(0.5f, 0.5f));
}

void ListView::jumpToItem(int64_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) {
    Widget* item = getItem(itemIndex);
    if (!item) return;
    doLayout();
    Vec2 destination = calculateItemDestination(positionRatioInView, item, itemAnchorPoint);
    if (!_bounceEnabled) destination += getHowMuchOutOfBoundary(destination - _innerContainer->getPosition());
    jumpToDestination(destination);
}

void ListView::scrollToItem(int64_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) {
    scrollToItem(itemIndex, positionRatioInView, itemAnchorPoint, 1.0f);
}

void ListView::scrollToItem(int64_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                            float timeInSec) {
    Widget* item = getItem(itemIndex);
    if (!item) return;
    const Vec2 destination = calculateItemDestination(positionRatioInView, item, itemAnchorPoint);
    startAutoScrollToDestination(destination, timeInSec, true);
}

// Magnetic scrolling

void ListView::setMagneticType(MagneticType magneticType) {
    _magneticType = magneticType;
    _outOfBoundaryCacheDirty = true;
    startMagneticScroll();
}

void ListView::startMagneticScroll() {
    if (_items.empty() || _magneticType == MagneticType::NONE) return;
    const Vec2 anchor = anchorOf(_magneticType);
    const Vec2 magneticPosition =
        -_innerContainer->getPosition() + Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    Widget* item = getClosestItemToPosition(magneticPosition, anchor);
    scrollToItem(getIndex(item), anchor, anchor);
}

void ListView::handleReleaseLogic(Touch* touch) {
    ScrollView::handleReleaseLogic(touch);
    if (!_autoScrolling) startMagneticScroll();
}

void ListView::startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity) {
    Vec2 adjustedDeltaMove = deltaMove;
    if (!_items.empty() && _magneticType != MagneticType::NONE) {
        adjustedDeltaMove = flattenVectorByDirection(deltaMove);
        // Only a coast that stays inside the boundaries ends on an item.
        if (getHowMuchOutOfBoundary(adjustedDeltaMove) == Vec2::ZERO) {
            MagneticType magType = _magneticType;
            if (magType == MagneticType::EITHER_END) {
                if (_direction == Direction::HORIZONTAL) {
                    magType = adjustedDeltaMove.x > 0 ? MagneticType::LEFT : MagneticType::RIGHT;
                } else if (_direction == Direction::VERTICAL) {
                    magType = adjustedDeltaMove.y > 0 ? MagneticType::BOTTOM : MagneticType::TOP;
                }
            }
            const Vec2 anchor = anchorOf(magType);
            const Vec2 magneticPosition =
                -_innerContainer->getPosition() + Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
            Widget* item = getClosestItemToPosition(magneticPosition - adjustedDeltaMove, anchor);
            adjustedDeltaMove = magneticPosition - calculateItemPositionWithAnchor(item, anchor);
        }
    }
    ScrollView::startAttenuatingAutoScroll(adjustedDeltaMove, initialVelocity);
}

Vec2 ListView::getHowMuchOutOfBoundary(const Vec2& addition) {
    if (!_magneticAllowedOutOfBoundary || _items.empty() || _magneticType == MagneticType::NONE ||
        _magneticType == MagneticType::EITHER_END)
        return ScrollView::getHowMuchOutOfBoundary(addition);
    if (addition == Vec2::ZERO && !_outOfBoundaryCacheDirty) return _outOfBoundaryCache;

    // The magnet point may move the first and last items past the plain boundaries.
    const Size& view = _contentSize;
    const Size& first = _items.front()->getContentSize();
    const Size& last = _items.back()->getContentSize();
    Vec2 firstAdjustment, lastAdjustment;
    switch (_magneticType) {
    case MagneticType::CENTER:
        firstAdjustment = Vec2((view.width - first.width) / 2, (view.height - first.height) / 2);
        lastAdjustment = Vec2((view.width - last.width) / 2, (view.height - last.height) / 2);
        break;
    case MagneticType::LEFT:
    case MagneticType::TOP:
        lastAdjustment = Vec2(view.width - last.width, view.height - last.height);
        break;
    case MagneticType::RIGHT:
    case MagneticType::BOTTOM:
        firstAdjustment = Vec2(view.width - first.width, view.height - first.height);
        break;
    default:
        break;
    }
    const Vec2 outOfBoundary =
        outOfBoundaryAgainst(addition, _leftBoundary + firstAdjustment.x, _rightBoundary - lastAdjustment.x,
                             _topBoundary - firstAdjustment.y, _bottomBoundary + lastAdjustment.y);
    if (addition == Vec2::ZERO) {
        _outOfBoundaryCache = outOfBoundary;
        _outOfBoundaryCacheDirty = false;
    }
    return outOfBoundary;
}

// Selection

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (!_touchEnabled || event == TouchEventType::MOVED) return;
    for (Widget* parent = sender; parent; parent = dynamic_cast<Widget*>(parent->getParent())) {
        if (parent->getParent() == _innerContainer) {
            _curSelectedIndex = getIndex(parent);
            break;
        }
    }
    if (sender->isHighlighted()) selectedItemEvent(event);
}

void ListView::selectedItemEvent(TouchEventType event) {
    RetainWhile keep(this);
    if (event == TouchEventType::BEGAN) {
        if (_legacySelectionTarget && _legacySelectionSelector)
            (_legacySelectionTarget->*_legacySelectionSelector)(this, LISTVIEW_SELECTION_STARTED);
        if (_selectionCallback) _selectionCallback(this, EventType::SELECTION_STARTED);
        if (_editorEventCallback) _editorEventCallback(this, 0);
    } else {
        if (_legacySelectionTarget && _legacySelectionSelector)
            (_legacySelectionTarget->*_legacySelectionSelector)(this, LISTVIEW_SELECTION_ENDED);
        if (_selectionCallback) _selectionCallback(this, EventType::SELECTION_ENDED);
        if (_editorEventCallback) _editorEventCallback(this, 1);
    }
}

void ListView::addEventListener(const ccListViewCallback& callback) { _selectionCallback = callback; }

void ListView::addEventListenerListView(Ref* target, SEL_ListViewEvent selector) {
    _legacySelectionTarget = target;
    _legacySelectionSelector = selector;
}

// Cloning

void ListView::copyClonedWidgetChildren(Widget* model) {
    auto* listView = dynamic_cast<ListView*>(model);
    if (!listView) return;
    for (Widget* item : listView->getItems()) pushBackCustomItem(item->clone());
}

void ListView::copySpecialProperties(Widget* widget) {
    auto* listView = dynamic_cast<ListView*>(widget);
    if (!listView) return;
    ScrollView::copySpecialProperties(widget);
    setItemModel(listView->_itemModel);
    setItemsMargin(listView->_itemsMargin);
    setGravity(listView->_gravity);
    _legacySelectionTarget = listView->_legacySelectionTarget;
    _legacySelectionSelector = listView->_legacySelectionSelector;
    _selectionCallback = listView->_selectionCallback;
}

}  // namespace tern::ui

// Widget focus: the one focused widget, focus events, the widget-level focus search and the keyboard
// navigator.
#include "tern/ui/UIWidget.h"

#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventFocus.h"
#include "tern/runtime/EventKeyboard.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/scene/Director.h"
#include "tern/ui/UILayout.h"

namespace tern::ui {

Widget* Widget::_focusedWidget = nullptr;
Widget::FocusNavigationController* Widget::_focusNavigationController = nullptr;

// Losing focus clears only the flag. _focusedWidget keeps pointing at this widget until another
// one gains focus or this one is destroyed.
void Widget::setFocused(bool focus) {
    _focused = focus;
    if (focus) {
        _focusedWidget = this;
        if (_focusNavigationController) _focusNavigationController->setFirstFocusedWidget(this);
    }
}

Widget* Widget::getCurrentFocusedWidget() { return _focusedWidget; }

void Widget::requestFocus() {
    if (this == _focusedWidget) return;
    dispatchFocusEvent(_focusedWidget, this);
}

void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus) {
    // A caller may name a widget that has already lost focus; the real holder then takes its
    // place. If A is passed but B holds the focus, B is told of the loss. A null loser stays null.
    if (widgetLoseFocus && !widgetLoseFocus->isFocused()) widgetLoseFocus = _focusedWidget;
    if (widgetGetFocus == widgetLoseFocus) return;

    // Both widgets are told, the gaining one first. With the default callbacks onFocusChange runs
    // twice with the same pair, which gives the same result as once.
    if (widgetGetFocus && widgetGetFocus->onFocusChanged)
        widgetGetFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    if (widgetLoseFocus && widgetLoseFocus->onFocusChanged)
        widgetLoseFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);

    // The event lives on the stack, so listeners may use it only during the dispatch.
    EventFocus event(widgetLoseFocus, widgetGetFocus);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus) {
    // The loser goes first, so the gaining widget's flag and the static pointer are written last.
    if (widgetLostFocus) widgetLostFocus->setFocused(false);
    if (widgetGetFocus) widgetGetFocus->setFocused(true);
}

// The widget's own hook is asked first, and a null answer falls through to the container search.
// That search climbs through parent containers with `current` unchanged. Returning `current` means
// the focus does not move.
Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    if (onNextFocusedWidget) {
        if (Widget* next = onNextFocusedWidget(direction)) {
            dispatchFocusEvent(this, next);
            return next;
        }
    }
    auto* currentLayout = dynamic_cast<Layout*>(current);
    // A widget that is neither focused nor searching for a container has no move to make.
    if (!isFocused() && !currentLayout) return current;
    if (auto* parentLayout = dynamic_cast<Layout*>(getParent()))
        return parentLayout->findNextFocusedWidget(direction, current);
    // No container above: the outermost container wraps the search around.
    if (currentLayout) return currentLayout->findNextFocusedWidget(direction, current);
    return current;
}

void Widget::enableDpadNavigation(bool enable) {
    if (enable) {
        if (!_focusNavigationController) {
            // A new navigator starts from the widget focused now; later changes reach it through
            // setFocused.
            _focusNavigationController = new FocusNavigationController();
            if (_focusedWidget) _focusNavigationController->setFirstFocusedWidget(_focusedWidget);
        }
    } else {
        delete _focusNavigationController;
        _focusNavigationController = nullptr;
    }
    if (_focusNavigationController) _focusNavigationController->enableFocusNavigation(enable);
}

// The listener's callback captures this object, so it must be removed before the navigator is
// gone.
Widget::FocusNavigationController::~FocusNavigationController() { removeKeyboardEventListener(); }

void Widget::FocusNavigationController::enableFocusNavigation(bool flag) {
    if (_enableFocusNavigation == flag) return;
    _enableFocusNavigation = flag;
    if (flag) {
        addKeyboardEventListener();
    } else {
        removeKeyboardEventListener();
    }
}

void Widget::FocusNavigationController::addKeyboardEventListener() {
    if (_keyboardListener) return;
    _keyboardListener = EventListenerKeyboard::create();
    _keyboardListener->retain();
    // Navigation reacts to the key's release, so holding a key down moves the focus once.
    _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode code, Event* event) {
        onKeypadKeyPressed(int(code), event);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_keyboardListener,
                                                                                     _keyboardEventPriority);
}

void Widget::FocusNavigationController::removeKeyboardEventListener() {
    if (!_keyboardListener) return;
    // At shutdown the director may be gone already, and getInstance could create a new one. The
    // reference taken on adding is released either way.
    if (Director* director = Director::getInstanceIfCreated())
        director->getEventDispatcher()->removeEventListener(_keyboardListener);
    _keyboardListener->release();
    _keyboardListener = nullptr;
}

void Widget::FocusNavigationController::onKeypadKeyPressed(int keyCode, Event* /*event*/) {
    // Without a start widget there is nothing to search from, so keys are ignored until some
    // widget gains focus.
    if (!_enableFocusNavigation || !_firstFocusedWidget) return;
    // The directional-pad key codes; the desktop key table produces none of them.
    enum { DPAD_LEFT = 159, DPAD_RIGHT = 160, DPAD_UP = 161, DPAD_DOWN = 162 };
    FocusDirection direction;
    switch (keyCode) {
    case DPAD_DOWN:
        direction = FocusDirection::DOWN;
        break;
    case DPAD_UP:
        direction = FocusDirection::UP;
        break;
    case DPAD_LEFT:
        direction = FocusDirection::LEFT;
        break;
    case DPAD_RIGHT:
        direction = FocusDirection::RIGHT;
        break;
    default:
        // Other keys leave the focus alone, and `direction` is set on each path that goes on.
        return;
    }
    // The result becomes the next start, so successive presses continue from where the last one
    // ended. Code 160 searches to the right of the current start; if nothing is found, the same
    // widget comes back.
    _firstFocusedWidget = _firstFocusedWidget->findNextFocusedWidget(direction, _firstFocusedWidget);
}

}  // namespace tern::ui

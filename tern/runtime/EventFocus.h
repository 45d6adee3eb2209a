#pragma once
#include "tern/runtime/Event.h"

namespace tern {

namespace ui {
class Widget;
}

// The focused widget changed. Neither widget is retained.
class EventFocus : public Event {
public:
    // Note the order: the widget losing focus comes first.
    EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus);

    ui::Widget* getWidgetLoseFocus() const { return _widgetLoseFocus; }
    ui::Widget* getWidgetGetFocus() const { return _widgetGetFocus; }

private:
    ui::Widget* _widgetGetFocus;
    ui::Widget* _widgetLoseFocus;
};

}  // namespace tern

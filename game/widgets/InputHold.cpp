#include "game/widgets/InputHold.h"

#include "game/widgets/ButtonContainer.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/ui/UIWidget.h"

namespace {

// The tag of the action that ends a hold.
constexpr int kHoldTag = 0x1d1e;

}  // namespace

void InputHold::takeInput(tern::Node* node, bool on) {
    auto* widget = dynamic_cast<tern::ui::Widget*>(node);
    if (!widget) return;
    // A hold still running would switch it on again later.
    widget->stopActionByTag(kHoldTag);
    widget->setEnabled(on);
    if (!on) ButtonContainer::sharedInstance()->unselectUnreachableButtons();
}

void InputHold::holdInput(tern::Node* node, float seconds) {
    auto* widget = dynamic_cast<tern::ui::Widget*>(node);
    if (!widget) return;
    takeInput(widget, false);
    // The widget runs the action, so it is alive when the action runs.
    tern::Action* release = tern::Sequence::create(
        tern::DelayTime::create(seconds), tern::CallFunc::create([widget] { widget->setEnabled(true); }), nullptr);
    release->setTag(kHoldTag);
    widget->runAction(release);
}

#include "tern/ui/UILayoutParameter.h"

#include "tern/base/Create.h"

namespace tern::ui {

const Margin Margin::ZERO = Margin(0, 0, 0, 0);

void Margin::setMargin(float l, float t, float r, float b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
}

bool Margin::equals(const Margin& target) const {
    return left == target.left && top == target.top && right == target.right && bottom == target.bottom;
}

LayoutParameter* LayoutParameter::create() { return autoreleasedOrNull(new LayoutParameter(), true); }

LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* clone = createCloneInstance();
    clone->copyProperties(this);
    return clone;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return LayoutParameter::create(); }

void LayoutParameter::copyProperties(LayoutParameter* model) { _margin = model->_margin; }

LinearLayoutParameter* LinearLayoutParameter::create() { return autoreleasedOrNull(new LinearLayoutParameter(), true); }

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return LinearLayoutParameter::create(); }

void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) setGravity(linear->_linearGravity);
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return autoreleasedOrNull(new RelativeLayoutParameter(), true);
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return RelativeLayoutParameter::create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        setAlign(relative->_relativeAlign);
        setRelativeName(relative->_relativeLayoutName);
        setRelativeToWidgetName(relative->_relativeWidgetName);
    }
}

}  // namespace tern::ui

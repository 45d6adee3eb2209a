/*
 * Completes in a single step by passing progress 1 to the script hook and, unless that returns
 * true, to update.
 */
#include "tern/2d/ActionInstant.h"

namespace tern {

ActionInstant* ActionInstant::clone() const { detail::refuseAction(""); }

ActionInstant* ActionInstant::reverse() const { detail::refuseAction(""); }

bool ActionInstant::isDone() const { return true; }

void ActionInstant::step(float) {
    float updateDt = 1.0f;
    if (!sendUpdateEventToScript(updateDt, this)) update(updateDt);
}

void ActionInstant::update(float) {}

} // namespace tern

/*
 * Holds a handler and one value until execute passes them on; copies are made through
 * initWithFunction.
 */
#include "game/bridge/CallFuncNV.h"

#include "tern/base/Create.h"

CallFuncNV* CallFuncNV::create(const NativeSelector& func) {
    auto* carrier = new CallFuncNV();
    return tern::autoreleasedOrNull(carrier, carrier->initWithFunction(func));
}

bool CallFuncNV::initWithFunction(const NativeSelector& func) {
    _functionNV = func;
    return true;
}

// The value is passed as a copy, so the carrier keeps its own and can execute again.
void CallFuncNV::execute() {
    if (_functionNV) _functionNV(getTarget(), _value);
}

CallFuncNV* CallFuncNV::clone() const {
    auto* carrier = new CallFuncNV();
    // A carrier without a function clones into one without a function.
    return tern::autoreleasedOrNull(carrier, !_functionNV || carrier->initWithFunction(_functionNV));
}

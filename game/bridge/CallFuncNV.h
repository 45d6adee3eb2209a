#pragma once
// The carrier of one queued bridge call: a handler and the parameters it will get. It is an instant
// action only by descent; the bridge runs it itself with execute and never starts it on a node, so
// its target stays null.
#include "game/bridge/NativeHelper.h"
#include "tern/action/ActionCallFunc.h"

class CallFuncNV : public tern::CallFunc {
public:
    // Autoreleased carrier of a copy of the handler.
    static CallFuncNV* create(const NativeSelector& func);

    [[nodiscard]] bool initWithFunction(const NativeSelector& func);
    void setValue(tern::Value value) { _value = std::move(value); }

    // Calls the handler, when there is one, with the (null) target and a copy of the value.
    void execute() override;
    // A carrier of the same handler; the value is not carried over.
    CallFuncNV* clone() const override;

private:
    NativeSelector _functionNV;
    tern::Value _value;
};

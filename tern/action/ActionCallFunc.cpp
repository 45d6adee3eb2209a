/*
 * Runs program call-backs as actions. The action's update calls the virtual execute, which each
 * subclass overrides to pass its own arguments, so update and reverse are written once in
 * CallFunc. The object called on is held in the shared _callTarget, while each subclass keeps its
 * own typed function pointer beside it. A clone goes through the same init methods as a new action
 * and so takes its own references.
 */
#include "tern/action/ActionCallFunc.h"

#include <new>

#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/scene/Node.h"

namespace tern {

// CallFunc

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto* ret = new CallFunc();
    return autoreleasedOrNull(ret, ret && ret->initWithFunction(func));
}

// A null object still gives an action rather than a null result; it has nothing to call when it
// runs.
CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    auto* ret = new CallFunc();
    if (ret && ret->initWithTarget(target)) ret->_memberFunction = selector;
    return autoreleasedOrNull(ret, ret != nullptr);
}

CallFunc::~CallFunc() { TN_SAFE_RELEASE(_callTarget); }

bool CallFunc::initWithFunction(const std::function<void()>& func) {
    _function = func;
    return true;
}

// Retaining before releasing lets the object already held be passed in again: the other order
// could drop its last reference and destroy it before it is stored.
bool CallFunc::initWithTarget(Ref* target) {
    TN_SAFE_RETAIN(target);
    TN_SAFE_RELEASE(_callTarget);
    _callTarget = target;
    return true;
}

// The member-function calls below read the object and the arguments into locals first: GCC 12's
// -fsanitize=vptr miscompiles a call through a member-function pointer whose object is a base-class
// member read through this and whose argument is another member (the check, and under some flags
// the call, takes the argument for the object).

void CallFunc::execute() {
    // The selector alone picks the branch. A member function with a null object does nothing and
    // does not fall back to _function.
    if (_memberFunction) {
        if (Ref* object = _callTarget) (object->*_memberFunction)();
    } else if (_function) {
        _function();
    }
}

// Progress is ignored, so a call happens on any update, not just at progress 1.
void CallFunc::update(float) { execute(); }

// clone is virtual, so reversing a subclass object gives a copy of that subclass with its own
// call-back.
CallFunc* CallFunc::reverse() const { return clone(); }

CallFunc* CallFunc::clone() const {
    auto* a = new CallFunc();
    if (a == nullptr) return nullptr;
    if (_callTarget) {
        (void)a->initWithTarget(_callTarget);
        a->_memberFunction = _memberFunction;
    } else if (_function) {
        (void)a->initWithFunction(_function);
    }
    a->autorelease();
    return a;
}

// CallFuncN

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* ret = new CallFuncN();
    return autoreleasedOrNull(ret, ret && ret->initWithFunction(func));
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    auto* ret = new CallFuncN();
    return autoreleasedOrNull(ret, ret && ret->initWithTarget(target, selector));
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func) {
    _nodeFunction = func;
    return true;
}

// The inherited _memberFunction stays null here; execute below reads only _memberFunctionN and
// _nodeFunction, whose signatures take the node.
bool CallFuncN::initWithTarget(Ref* target, SEL_CallFuncN selector) {
    if (!CallFunc::initWithTarget(target)) return false;
    _memberFunctionN = selector;
    return true;
}

void CallFuncN::execute() {
    if (_memberFunctionN) {
        Ref* object = _callTarget;
        Node* node = _target;
        if (object) (object->*_memberFunctionN)(node);
    } else if (_nodeFunction) {
        _nodeFunction(_target);
    }
}

CallFuncN* CallFuncN::clone() const {
    auto* a = new CallFuncN();
    if (a == nullptr) return nullptr;
    if (_callTarget) {
        (void)a->initWithTarget(_callTarget, _memberFunctionN);
    } else if (_nodeFunction) {
        (void)a->initWithFunction(_nodeFunction);
    }
    a->autorelease();
    return a;
}

// __TNCallFuncND

__TNCallFuncND* __TNCallFuncND::create(Ref* target, SEL_CallFuncND selector, void* d) {
    auto* ret = new __TNCallFuncND();
    return autoreleasedOrNull(ret, ret && ret->initWithTarget(target, selector, d));
}

// Only the pointer d is stored, and clone hands the same one on, so the data has to outlive the
// action and its copies for as long as the call-back uses it.
bool __TNCallFuncND::initWithTarget(Ref* target, SEL_CallFuncND selector, void* d) {
    if (!CallFunc::initWithTarget(target)) return false;
    _data = d;
    _memberFunctionND = selector;
    return true;
}

void __TNCallFuncND::execute() {
    Ref* object = _callTarget;
    Node* node = _target;
    void* data = _data;
    if (_memberFunctionND && object) (object->*_memberFunctionND)(node, data);
}

__TNCallFuncND* __TNCallFuncND::clone() const {
    auto* a = new __TNCallFuncND();
    if (a == nullptr) return nullptr;
    if (_callTarget) (void)a->initWithTarget(_callTarget, _memberFunctionND, _data);
    a->autorelease();
    return a;
}

// __TNCallFuncO

__TNCallFuncO* __TNCallFuncO::create(Ref* target, SEL_CallFuncO selector, Ref* object) {
    auto* ret = new __TNCallFuncO();
    return autoreleasedOrNull(ret, ret && ret->initWithTarget(target, selector, object));
}

// Gives up the argument only; the base destructor then releases the call target.
__TNCallFuncO::~__TNCallFuncO() { TN_SAFE_RELEASE(_object); }

bool __TNCallFuncO::initWithTarget(Ref* target, SEL_CallFuncO selector, Ref* object) {
    if (!CallFunc::initWithTarget(target)) return false;
    setObject(object);
    _memberFunctionO = selector;
    return true;
}

// A null argument is passed on as null; only a missing target or selector suppresses the call.
void __TNCallFuncO::execute() {
    Ref* object = _callTarget;
    Ref* argument = _object;
    if (_memberFunctionO && object) (object->*_memberFunctionO)(argument);
}

__TNCallFuncO* __TNCallFuncO::clone() const {
    auto* a = new __TNCallFuncO();
    if (a == nullptr) return nullptr;
    if (_callTarget) (void)a->initWithTarget(_callTarget, _memberFunctionO, _object);
    a->autorelease();
    return a;
}

// The new object is retained first because the old one may hold the last other reference to it.
void __TNCallFuncO::setObject(Ref* obj) {
    if (obj == _object) return;
    TN_SAFE_RETAIN(obj);
    TN_SAFE_RELEASE(_object);
    _object = obj;
}

}  // namespace tern

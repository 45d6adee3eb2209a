#pragma once
// Instant actions that call back into the program: CallFunc (no argument), CallFuncN (the node the
// action runs on), __TNCallFuncND (the node and a data pointer) and __TNCallFuncO (an object).
//
// A call-back through a member function retains its object for the action's whole life. The call
// runs each time the action is updated (an enclosing spawn or repeat may update it more than once),
// inside the action manager's pass: it may run, stop and remove actions and nodes, its own included.
// The reverse of a call-back action is a copy of itself. Main thread only.
#include <functional>

#include "tern/action/ActionInstant.h"

namespace tern {

class Node;

using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);
using SEL_CallFuncO = void (Ref::*)(Ref*);

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    // Retains the object.
    static CallFunc* create(Ref* target, SEL_CallFunc selector);

    ~CallFunc() override;

    [[nodiscard]] bool initWithFunction(const std::function<void()>& func);
    // Retains the object (releasing the one held before).
    [[nodiscard]] bool initWithTarget(Ref* target);

    // Calls the member function on the object, else the function; nothing without either.
    virtual void execute();

    Ref* getTargetCallback() { return _callTarget; }

    void update(float time) override;
    CallFunc* reverse() const override;
    CallFunc* clone() const override;

protected:
    CallFunc() = default;

    Ref* _callTarget = nullptr;  // retained
    SEL_CallFunc _memberFunction = nullptr;
    std::function<void()> _function;
};

class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);

    [[nodiscard]] bool initWithFunction(const std::function<void(Node*)>& func);
    [[nodiscard]] bool initWithTarget(Ref* target, SEL_CallFuncN selector);

    // Hands over the node the action runs on.
    void execute() override;
    CallFuncN* clone() const override;

protected:
    CallFuncN() = default;

    SEL_CallFuncN _memberFunctionN = nullptr;
    std::function<void(Node*)> _nodeFunction;
};

class __TNCallFuncND : public CallFunc {
public:
    // The data pointer is not owned.
    static __TNCallFuncND* create(Ref* target, SEL_CallFuncND selector, void* d);
    [[nodiscard]] bool initWithTarget(Ref* target, SEL_CallFuncND selector, void* d);

    void execute() override;
    __TNCallFuncND* clone() const override;

protected:
    __TNCallFuncND() = default;

    SEL_CallFuncND _memberFunctionND = nullptr;
    void* _data = nullptr;
};

class __TNCallFuncO : public CallFunc {
public:
    // Retains the target and the object.
    static __TNCallFuncO* create(Ref* target, SEL_CallFuncO selector, Ref* object);
    ~__TNCallFuncO() override;
    [[nodiscard]] bool initWithTarget(Ref* target, SEL_CallFuncO selector, Ref* object);

    void execute() override;
    __TNCallFuncO* clone() const override;

    Ref* getObject() const { return _object; }
    // Retained.
    void setObject(Ref* obj);

protected:
    __TNCallFuncO() = default;

    Ref* _object = nullptr;  // retained
    SEL_CallFuncO _memberFunctionO = nullptr;
};

}  // namespace tern

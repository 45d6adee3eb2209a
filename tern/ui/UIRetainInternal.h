#pragma once
// Keeps a reference-counted object alive for a scope: widgets hold themselves while their callbacks
// run, since a callback may drop the last other reference.
#include "tern/base/Ref.h"

namespace tern::ui {

class RetainWhile {
public:
    explicit RetainWhile(Ref* ref) : _ref(ref) { _ref->retain(); }
    ~RetainWhile() { _ref->release(); }
    RetainWhile(const RetainWhile&) = delete;
    RetainWhile& operator=(const RetainWhile&) = delete;

private:
    Ref* _ref;
};

}  // namespace tern::ui

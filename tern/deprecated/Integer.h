#pragma once
// __Integer, an older value object: one int in a reference-counted Ref, for places that carry
// objects. Immutable. Main thread only, like every Ref.
#include "tern/base/Ref.h"

namespace tern {

class DataVisitor;

class __Integer : public Ref, public Clonable {
public:
    // Autoreleased; null when memory runs out.
    static __Integer* create(int value);

    explicit __Integer(int value) : _value(value) {}

    int getValue() const { return _value; }

    virtual void acceptVisitor(DataVisitor& visitor);
    // Autoreleased copy.
    __Integer* clone() const override;

private:
    const int _value;
};

}  // namespace tern

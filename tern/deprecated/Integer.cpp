/*
 * Builds autoreleased integer objects; cloning goes through create, so a copy is a separate object
 * under the same autorelease rule.
 */
#include "tern/deprecated/Integer.h"

#include <new>

#include "tern/deprecated/DataVisitor.h"

namespace tern {

__Integer* __Integer::create(int value) {
    auto* integer = new __Integer(value);
    if (integer) integer->autorelease();
    return integer;
}

void __Integer::acceptVisitor(DataVisitor& visitor) { visitor.visit(this); }

__Integer* __Integer::clone() const { return create(_value); }

}  // namespace tern

/*
 * Keeps two function pointers through which the view and run loop reach the director; until
 * install sets them, both getters return null instead of calling.
 */
#include "tern/platform/ViewOwner.h"

namespace tern {

namespace {
ViewOwner* (*s_getOrCreate)() = nullptr;
ViewOwner* (*s_getIfCreated)() = nullptr;
}  // namespace

ViewOwner* ViewOwner::getIfCreated() { return s_getIfCreated ? s_getIfCreated() : nullptr; }

ViewOwner* ViewOwner::get() { return s_getOrCreate ? s_getOrCreate() : nullptr; }

void ViewOwner::install(ViewOwner* (*getOrCreate)(), ViewOwner* (*getIfCreated)()) {
    s_getOrCreate = getOrCreate;
    s_getIfCreated = getIfCreated;
}

}  // namespace tern

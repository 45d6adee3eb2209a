#pragma once
// Replacing a retained pointer member: the same object again changes nothing; otherwise the new
// object (when not null) is retained before the old one (when not null) is released.
namespace game {

template <class T>
void assignRetained(T*& member, T* object) {
    if (object == member) return;
    if (object) object->retain();
    if (member) member->release();
    member = object;
}

} // namespace game

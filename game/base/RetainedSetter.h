#pragma once
// The setter of a member that holds a reference-counted object: nothing for the object it holds
// already, otherwise it retains the new one (null allowed), releases the old one and keeps the new.
namespace game {

template <class T>
void setRetained(T*& member, T* value) {
    if (member == value) return;
    if (value) value->retain();
    if (member) member->release();
    member = value;
}

}  // namespace game

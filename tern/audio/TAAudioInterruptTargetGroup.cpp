/*
 * Keeps a list of targets and hands every change of mute or enabled down to them. A new target
 * first gets the current values, so it agrees with the group from the start; a value equal to the
 * stored one stops here.
 */
#include "tern/audio/TAAudioInterruptTargetGroup.h"

#include <algorithm>

namespace {
// The cast finds the reference-counted side of a target. One without it is held as a bare pointer
// and must outlive its entry.
void retainTarget(TAAudioInterruptProtocol* target) {
    if (auto* ref = dynamic_cast<tern::Ref*>(target)) ref->retain();
}
void releaseTarget(TAAudioInterruptProtocol* target) {
    if (auto* ref = dynamic_cast<tern::Ref*>(target)) ref->release();
}
}  // namespace

TAAudioInterruptTargetGroup::~TAAudioInterruptTargetGroup() {
    for (TAAudioInterruptProtocol* target : children_) releaseTarget(target);
}

bool TAAudioInterruptTargetGroup::init() {
    mute_ = false;
    enabled_ = true;
    children_.reserve(32);
    return true;
}

void TAAudioInterruptTargetGroup::addAudioInterruptTarget(TAAudioInterruptProtocol* target) {
    if (!target) return;
    target->setMute(mute_);
    target->setEnabled(enabled_);
    retainTarget(target);
    children_.push_back(target);
}

void TAAudioInterruptTargetGroup::removeAudioInterruptTarget(TAAudioInterruptProtocol* target) {
    // Releasing may destroy the target, so it waits until the list is whole again. An object added
    // twice was retained twice and is released twice.
    std::vector<TAAudioInterruptProtocol*> removed;
    std::erase_if(children_, [&](TAAudioInterruptProtocol* child) {
        if (child != target) return false;
        removed.push_back(child);
        return true;
    });
    for (TAAudioInterruptProtocol* child : removed) releaseTarget(child);
}

void TAAudioInterruptTargetGroup::setMute(bool muteValue) {
    if (muteValue == mute_) return;
    mute_ = muteValue;
    for (TAAudioInterruptProtocol* target : children_) target->setMute(muteValue);
}

void TAAudioInterruptTargetGroup::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    for (TAAudioInterruptProtocol* target : children_) target->setEnabled(enabledValue);
}

#pragma once
// Passes its mute and enabled settings on to every object in it, so that a set of sounds can be
// silenced or disabled at once. Main thread only.
#include <vector>

#include "tern/audio/AudioProtocols.h"
#include "tern/base/Ref.h"

class TAAudioInterruptTargetGroup : public tern::Ref, public TAAudioInterruptProtocol {
public:
    ~TAAudioInterruptTargetGroup() override;
    bool init();

    // Gives the target the group's settings, then keeps it (retained when it is a reference-counted
    // object, which every sound object is).
    void addAudioInterruptTarget(TAAudioInterruptProtocol* target);
    // Removes every entry of this very object; an object not in the group changes nothing.
    void removeAudioInterruptTarget(TAAudioInterruptProtocol* target);

    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

private:
    bool mute_ = false;
    bool enabled_ = true;
    std::vector<TAAudioInterruptProtocol*> children_;
};

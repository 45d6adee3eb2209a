#pragma once
// The executors of the host's smaller changes: named properties of one element (respawn blinking,
// regained hit points, reset input, the referee's whistles, tank ammunition), what one player
// collected, sprites on the pitch, sounds on every peer, and the two kinds nothing sends (teleport,
// item use).
#include "game/commands/DefaultApplyCommand.h"

// "EVENT_APPLY_ELEMENT_PROPERTY_UPDATE": the named property of an element, or of the character
// driving a player tank, one row per name of ElementProperties (game/net/CommandNames.h); a name no
// row holds is dropped with a line. A blink without its "blink" value is dropped.
class ApplyElementPropertyUpdateCMD : public DefaultApplyCommand {
public:
    static constexpr float kWhistleDelaySec = 0.5f;

    ApplyElementPropertyUpdateCMD() : DefaultApplyCommand("ApplyElementPropertyUpdateCMD") {}
    void run(void* command) override;

private:
    // The element of that UID, or the driver of that UID in a player tank; null when neither.
    DefaultElementLayer* findElement(int uid);
};

// "EVENT_APPLY_PLAYER_PROPERTY_UPDATE": coins, keys, kills, tank ammunition and boosters collected by
// the local player whose character or vehicle has the operator UID.
class ApplyPlayerPropertyUpdateCMD : public DefaultApplyCommand {
public:
    ApplyPlayerPropertyUpdateCMD() : DefaultApplyCommand("ApplyPlayerPropertyUpdateCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_ADD_SPRITE": 1 the hit effect (with its sound), 2 a barrel explosion, 3 a team's
// doormat; any other number adds nothing.
class ApplyAddSpriteCMD : public DefaultApplyCommand {
public:
    static constexpr float kDoormatOffset = 96.0f;  // points, in both axes

    ApplyAddSpriteCMD() : DefaultApplyCommand("ApplyAddSpriteCMD") {}
    void run(void* command) override;
    // The doormat picture of a look; null for a look without one.
    static const char* doormatImage(int style);
};

// "EVENT_APPLY_PLAY_SOUND".
class ApplyPlaySoundCMD : public DefaultApplyCommand {
public:
    ApplyPlaySoundCMD() : DefaultApplyCommand("ApplyPlaySoundCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_TELEPORT": forgets the items applied in the level and ends the current speech.
class ApplyTeleportCMD : public DefaultApplyCommand {
public:
    ApplyTeleportCMD() : DefaultApplyCommand("ApplyTeleportCMD") {}
    void run(void* command) override;
};

// "EVENT_APPLY_ITEM_APPLY": nothing.
class ApplyItemApplyCMD : public DefaultApplyCommand {
public:
    ApplyItemApplyCMD() : DefaultApplyCommand("ApplyItemApplyCMD") {}
    void run(void*) override {}
};

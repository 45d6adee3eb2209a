#pragma once
// The host's commands on weapons: a fire start or stop, a weapon and its ammunition, a weapon's
// direction. One family of the host's messages (HostCommands.h). Main thread only.
#include <cstdint>
#include <string>

#include "game/net/CommandData.h"
#include "game/net/TimedRecordCommand.h"
#include "game/net/WireMessage.h"

class FireStartCommand : public WireMessage<FireStartCommand, TimedRecordCommand<FireStartData>> {
public:
    static constexpr const char* kName = "FireStartCommand";
};

class UpdateWeaponCommand : public WireMessage<UpdateWeaponCommand, TimedRecordCommand<UpdateWeaponData>> {
public:
    static constexpr const char* kName = "UpdateWeaponCommand";
};

class UpdateWeaponDirectionCommand : public WireMessage<UpdateWeaponDirectionCommand> {
public:
    static constexpr const char* kName = "UpdateWeaponDirectionCommand";
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v("angle", angle);
        v("elementUID", elementUID);
    }

    int64_t applyTime = 0;
    int elementUID = 0;
    float angle = 0.0f;
};

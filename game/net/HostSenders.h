#pragma once
// The host's senders: every host command the host makes goes out through here, with the next apply
// time, into the frame's batch (flushed as one JSON array, or as several when one would grow past
// what a client reads) or at once to one client (a pong, the map, the record asked for, a player's
// update). It holds the batch, the apply times handed out and the sizes of the last map and record,
// which are what the next answer of either will cost its asker (HostIntake reads them).
//
// ServerModel owns the one set of senders the game sends with; the match hands them to the rules
// and the layers that serve the host. The senders read the match record and the role through the
// CurrentMatch they are given, never the model, and write through the bridge's platform messages.
// Main thread only; host only where a member says so (a programming error elsewhere).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/net/CommandNames.h"
#include "game/net/HostCommands.h"
#include "game/sound/SoundRows.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"

class CurrentMatch;

class HostSenders {
public:
    // The network play's (ServerModel's), made on first use and never destroyed.
    static HostSenders* sharedInstance();

    // `match` is read for the record and the role; not owned, and it outlives the senders.
    explicit HostSenders(CurrentMatch& match);
    HostSenders(const HostSenders&) = delete;
    HostSenders& operator=(const HostSenders&) = delete;

    // Ms between sending a host command and applying it.
    static int64_t delayApply() { return 100; }

    // The envelope.
    // Host only: appends one command to this frame's batch.
    void sendCommandToAllClientsViaHost(const std::string& text);
    // Sends the batch as one JSON array when it holds a command, split into arrays of at most
    // wire::kMaxHostMessageBytes (what every client reads); a command longer than that alone is
    // dropped with a log line.
    void flushOutgoingHostData();
    // A client's request made the host write `bytes` into this frame's batch (what its answer to
    // everyone was charged): the batch tells the platform so (bridge::param::kCausedBy), whose server
    // counts them as that client's own doing among what it leaves unread. Dropped with the batch.
    void chargeBatch(const std::string& clientUID, size_t bytes);
    // The host's local clock + 100 ms, and at least 1 ms after the last one handed out.
    int64_t getNextApplyTime();
    // Drops (with a log line) a text longer than wire::kMaxHostMessageBytes, what a client reads.
    void sendCommandToSingleClientViaHost(const std::string& clientUID, const std::string& text);

    // The record arguments are retained by the command they travel in.
    // The record goes once per batch: a later send in the same frame replaces the batch's last
    // record where it stands, unless the match state changed meanwhile (the flows wait for each
    // state), so that no number of requests makes a batch carry the record more than that.
    void sendMatchFromHost();
    // The current record as a match command to that one client, now, on the single-client path (not
    // in the batch); a client takes a record on arrival.
    void sendMatchToClient(const std::string& clientUID);
    // Tells the platform which clients' players hold slots, when that changed: its server never
    // closes their connections to make room for a newcomer.
    void reportSlotHolders();
    void sendPongCommandFromHost(const std::string& clientUID, int sequenceNum);
    // Pause only a running match, resume only a paused one; then the record and "pause" go out.
    void sendPauseFromHost(bool pause);
    void sendPlaySoundFromHost(SoundID soundID);
    void sendAddSpriteFromHost(int spriteNum, tern::Vec2 pos, int zSort, int userData);
    // The sprites that make the match's pitch (the doormats): sent like any sprite and kept, since a
    // client's world is built after the match starts. Each one kept goes again to every client whose
    // world is ready later (sendPitchToClient); forgetPitch drops them when a new pitch begins or the
    // map goes.
    void sendPitchSpriteFromHost(int spriteNum, tern::Vec2 pos, int zSort, int userData);
    // The pitch's sprites to that one client, now, on the single-client path, with new apply times.
    void sendPitchToClient(const std::string& clientUID);
    void forgetPitch() { _pitch.clear(); }
    size_t pitchSprites() const { return _pitch.size(); }
    void sendElementPositionCorrectionFromHost(tern::Vector<ElementData*> list);
    // A null record goes as an empty one.
    void sendElementPropertyUpdateFromHost(int64_t delayMs, ElementProperty property, int elementUID,
                                           ElementData* data);
    // UNDEFINED_VALUE for a position or velocity and 999 for an angle that stays as it is.
    void sendElementBodyUpdateFromHost(int elementUID, tern::Vec2 pos, tern::Vec2 velocity, int angleDeg,
                                       int64_t delayMs);
    // A null record goes as an empty one.
    void sendGameModeUpdateFromHost(GameModeAction action, GameModeData* data);
    // To the one client that holds the gamepad; its apply time stays 0.
    void sendPlayerPropertyUpdateFromHost(const std::string& gamepadName, PlayerPropertyUpdateCommand* command);
    void sendElementPickupCommandFromHost(int operatorElementUID, int pickupElementUID);
    void sendElementPickdownCommandFromHost(int operatorElementUID, int pickupElementUID, tern::Vec2 pos);
    void sendNewElementFromHost(ElementData* data, float delaySec);
    void sendMoveCommandFromHost(MoveCommandData* data);
    void sendHitFromHost(HitCommand* command);
    void sendElementRemoveFromHost(int elementUID, float delaySec);
    void sendEnterVehicleFromHost(int charUID, int vehicleUID, float lastAngle, float lastSpeed);
    void sendExitVehicleFromHost(int charUID, int vehicleUID, float lastAngle, float lastSpeed);
    void sendFireStartCommandFromHost(FireStartData* data);
    void sendUpdateWeaponCommandFromHost(UpdateWeaponData* data);
    void sendUpdateWeaponDirectionFromHost(int elementUID, float angle);
    void sendNpcUpdateFromHost(NpcUpdateCommand* command);
    void sendBoostSpeedCommandFromHost(bool start, int elementUID, float angle, tern::Vec2 pos);
    void sendDodgeAndFallFromHost(tern::Vec2 fallPos, int elementUIDFall, int elementUIDDodge);
    // Host only. To one client, at once, with the host's local clock as "serverTime".
    void sendMapFromHost(const std::string& clientUID, float curTime, const std::string& mapName,
                         tern::Vector<ElementData*>& elements);
    // Team selection on the host: a computer player into the team's first empty slot; every
    // computer player out of the team.
    void sendAddNpcFromHost(int teamIndex);
    void sendRemoveAllNpcsFromHost(int teamIndex);

    // The last map and record written, in bytes (0 before the first): what the next one will cost.
    size_t lastMapBytes() const { return _lastMapBytes; }
    size_t lastRecordBytes() const { return _lastRecordBytes; }

    // The connections closed: the batch, the apply times and the slot holders told belonged to them.
    // The sizes last written stay: they are what the next host's first answers cost.
    void forgetConnections();

private:
    static constexpr size_t kNoMatchCommand = size_t(-1);

    struct PitchSprite {
        int spriteNum;
        tern::Vec2 pos;
        int zSort;
        int userData;
    };
    // An add-sprite command with the next apply time, as its text.
    std::string addSpriteText(const PitchSprite& sprite);

    // The current record as a match command's text; what the next record will cost is its size.
    std::string writeMatchCommand();

    CurrentMatch& _match;
    // This frame's host commands, in the order made.
    std::vector<std::string> _outgoingHostData;
    // Of the batch, the bytes each client's requests were charged, by client UID.
    std::map<std::string, size_t> _batchCauses;
    // Where the frame's last match record stands in it and the match state it carries.
    size_t _matchCommandAt = kNoMatchCommand;
    int _matchCommandState = 0;
    int64_t _lastApplyTime = 0;
    int64_t _pauseStartTime = 0;
    std::string _reportedSlotHolders;  // as last sent: client UIDs, sorted, separated by spaces
    size_t _lastMapBytes = 0;
    size_t _lastRecordBytes = 0;
    std::vector<PitchSprite> _pitch;
};

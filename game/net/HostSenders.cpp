/*
 * Turns what happens in the match into command texts and hands them to the platform bridge on two
 * paths. Most senders create a command, fill it, stamp it through getNextApplyTime and append its
 * text to _outgoingHostData, which waits there until flushOutgoingHostData joins the texts into
 * JSON arrays. Answers meant for one client skip that queue and leave immediately, so they can go
 * out before commands queued earlier in the same frame. The match record is the one text that may
 * be overwritten while queued, which is why its index has to be reset whenever the queue is
 * emptied.
 */
#include "game/net/HostSenders.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "game/base/GameLog.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/bridge/WireLimits.h"
#include "game/net/CurrentMatch.h"
#include "tern/base/Macros.h"

namespace {

// A delay in seconds as whole milliseconds, truncated.
int64_t delayMs(float seconds) { return int64_t(seconds * 1000.0f); }

// Of the causes left, those that fill `bytes` of one message, as "UID=BYTES ..." (taken from them):
// each part of a batch split up carries no more than its own size, and all parts no more than the
// requests were charged.
std::string takeCauses(std::map<std::string, size_t>& causes, size_t bytes) {
    // Clients are served in the map's order, by UID, until the bytes run out. With a=300 and b=500
    // left and a message of 400 bytes, the text is "a=300 b=100"; a is erased and b keeps 400 for
    // the next part of the batch.
    std::string text;
    for (auto it = causes.begin(); it != causes.end() && bytes > 0;) {
        const size_t taken = std::min(it->second, bytes);
        bytes -= taken;
        if (!text.empty()) text += ' ';
        text += it->first + '=' + std::to_string(taken);
        it->second -= taken;
        // An entry only partly used has brought `bytes` to 0, so the loop ends after it and the
        // remainder stays in the map for the next call.
        it = it->second == 0 ? causes.erase(it) : std::next(it);
    }
    return text;
}

}  // namespace

HostSenders::HostSenders(CurrentMatch& match) : _match(match) {}

// The record's index points into the batch, so both are reset together. Clearing the reported slot
// holders makes the next non-empty list count as changed and go out again. The kept pitch sprites
// are untouched, as they belong to the match and not to the connections.
void HostSenders::forgetConnections() {
    _outgoingHostData.clear();
    _batchCauses.clear();
    _matchCommandAt = kNoMatchCommand;
    _reportedSlotHolders.clear();
    _lastApplyTime = 0;
}

void HostSenders::sendCommandToAllClientsViaHost(const std::string& text) {
    TN_ASSERT(_match.isHost(), "only host is suppost to call this function");
    // Appending at the end is relied on by sendMatchFromHost, which takes the last index as the
    // place of the record it has just queued.
    _outgoingHostData.push_back(text);
}

// Charges of one client add up over the frame. Zero is skipped because the entry it would create
// would be written out by takeCauses as "UID=0".
void HostSenders::chargeBatch(const std::string& clientUID, size_t bytes) {
    if (bytes > 0) _batchCauses[clientUID] += bytes;
}

// Both containers are swapped into locals, so the members are empty and ready for the next frame
// before anything is sent. The charges are taken before the check for an empty batch: those of a
// frame without commands are dropped and do not carry over to a later one.
void HostSenders::flushOutgoingHostData() {
    std::map<std::string, size_t> causes;
    causes.swap(_batchCauses);
    if (_outgoingHostData.empty()) return;
    std::vector<std::string> commands;
    commands.swap(_outgoingHostData);
    // The old index would otherwise point into the next batch, where sendMatchFromHost could
    // overwrite some other command with a record.
    _matchCommandAt = kNoMatchCommand;
    // Closes the array, sends it and leaves `batch` as a newly opened one, so the loop can go on
    // appending.
    auto send = [&causes](std::string& batch) {
        batch += ']';
        tern::ValueMap params;
        // The size has to be read here, with the closing bracket in place and before the text is
        // moved into the parameters.
        std::string causedBy = takeCauses(causes, batch.size());
        if (!causedBy.empty()) params[bridge::param::kCausedBy] = tern::Value(std::move(causedBy));
        params[bridge::param::kMessage] = tern::Value(std::move(batch));
        sendMessageWithParams(bridge::kCppHostBroadcastMessage, tern::Value(std::move(params)));
        // The string was moved from, so its content is unspecified until it is assigned anew.
        batch.assign(1, '[');
    };
    // A size of 1 means that only the opening bracket is there, hence the tests for more than 1
    // below. As an example with a limit of 100: a batch of 60 bytes takes a command of 38, since
    // comma and closing bracket make it exactly 100, but one of 39 would make 101, so the batch is
    // sent first and the command opens the next array.
    std::string batch = "[";
    for (const std::string& command : commands) {
        // The 2 stands for the brackets around a command that travels alone. Only the oversized
        // command is skipped; the others still go out in their order.
        if (command.size() + 2 > wire::kMaxHostMessageBytes) {
            gameLog("ServerModel: a host command of %zu bytes is more than a client reads; dropped", command.size());
            continue;
        }
        // With the comma before it and the closing bracket.
        if (batch.size() > 1 && batch.size() + command.size() + 2 > wire::kMaxHostMessageBytes) send(batch);
        if (batch.size() > 1) batch += ',';
        batch += command;
    }
    // When every command was dropped, only the bracket is left and nothing is sent.
    if (batch.size() > 1) send(batch);
}

// The times handed out strictly increase, even within one millisecond or when the clock steps
// back, so commands keep the order they were made in. With the clock at 5000 the first call gives
// 5100 and a second one in the same millisecond gives 5101. A delay that a sender adds afterwards
// is not remembered here, so a delayed command can apply after commands made later.
int64_t HostSenders::getNextApplyTime() {
    int64_t applyTime = TimeUtil::msNowLocal() + delayApply();
    if (applyTime <= _lastApplyTime) applyTime = _lastApplyTime + 1;
    _lastApplyTime = applyTime;
    return applyTime;
}

void HostSenders::sendCommandToSingleClientViaHost(const std::string& clientUID, const std::string& text) {
    // As for the batch: a client refuses a longer text whole.
    if (text.size() > wire::kMaxHostMessageBytes) {
        gameLog("ServerModel: a message of %zu bytes for client %s is more than a client reads; dropped", text.size(),
                clientUID.c_str());
        return;
    }
    tern::ValueMap params;
    params[bridge::param::kMessage] = tern::Value(text);
    params[bridge::param::kClientUID] = tern::Value(clientUID);
    sendMessageWithParams(bridge::kCppHostSendMessageToSingleClient, tern::Value(std::move(params)));
}

// Needs a current match; both callers check for one first. Each record written updates the size,
// whether it goes to everyone or to a single client.
std::string HostSenders::writeMatchCommand() {
    MatchCommand* command = MatchCommand::create();
    command->setData(_match.getArenaMatchData());
    std::string text = command->toString();
    _lastRecordBytes = text.size();
    return text;
}

void HostSenders::sendMatchFromHost() {
    MatchData* match = _match.getArenaMatchData();
    if (!match) {
        gameLog("ServerModel::sendMatchFromHost without a match; nothing sent");
        return;
    }
    std::string text = writeMatchCommand();
    // Clients take a record on arrival and queue everything else by apply time, so where in the
    // batch the newer record stands changes nothing for them.
    const int state = match->matchState;
    // kNoMatchCommand is the largest size_t, so the index test also fails when no record is
    // queued. Suppose the batch holds three commands with the record at index 1: in the same
    // state, index 1 is overwritten and the batch stays at three; after a change of state the new
    // record is appended at index 3, and later ones replace it there.
    if (_matchCommandAt < _outgoingHostData.size() && _matchCommandState == state) {
        _outgoingHostData[_matchCommandAt] = std::move(text);
        return;
    }
    sendCommandToAllClientsViaHost(text);
    _matchCommandAt = _outgoingHostData.size() - 1;
    _matchCommandState = state;
}

// Leaves the queued record and its index alone, so a record already waiting in the batch still
// goes to everyone.
void HostSenders::sendMatchToClient(const std::string& clientUID) {
    if (!_match.getArenaMatchData()) {
        gameLog("ServerModel::sendMatchToClient without a match; nothing sent");
        return;
    }
    sendCommandToSingleClientViaHost(clientUID, writeMatchCommand());
}

void HostSenders::reportSlotHolders() {
    MatchData* match = _match.getArenaMatchData();
    if (!_match.isHost() || !match) return;
    // One for each slot: a relay host allows a machine's members what its players send.
    std::multiset<std::string> holders;
    // Computer players and slots without a client UID are left out. Because the set is sorted,
    // players swapping slots give the same text and cause no new message, while a client with two
    // slots is listed twice: holders b, a, a become "a a b".
    for (PlayerSlotData* slot : match->getAllSlots()) {
        if (slot->type == SLOT_TYPE_USER && !slot->clientUID.empty()) holders.insert(slot->clientUID);
    }
    std::string text;
    for (const std::string& clientUID : holders) text += (text.empty() ? "" : " ") + clientUID;
    // When the last holder leaves, the text becomes empty and differs from the one before, so the
    // empty list is reported too.
    if (text == _reportedSlotHolders) return;
    _reportedSlotHolders = text;
    tern::ValueMap params;
    params[bridge::param::kClientUIDs] = tern::Value(std::move(text));
    sendMessageWithParams(bridge::kCppHostSlotHolders, tern::Value(std::move(params)));
}

void HostSenders::sendPongCommandFromHost(const std::string& clientUID, int sequenceNum) {
    PongCommand* pong = PongCommand::create();
    pong->sequenceNum = sequenceNum;
    sendCommandToSingleClientViaHost(clientUID, pong->toString());
}

// The state is changed before the record is written, so that the record carries it. As the state
// then differs from that of any record queued earlier in the frame, the new one is appended and
// the older one stays in the batch.
void HostSenders::sendPauseFromHost(bool pause) {
    MatchData* match = _match.getArenaMatchData();
    if (!match) return;
    if (pause) {
        if (!match->isRunning()) return;
        match->updateState(MATCH_STATE_PAUSED);
        _pauseStartTime = TimeUtil::msNowServer();
    } else {
        if (!match->isPaused()) return;
        // Moves the timeout by the length of the pause, so the time left is the same as when it
        // began. Paused at 10000 with a timeout of 60000 and resumed at 15000, the match gets
        // 65000, and 50000 ms remain in both cases. Both ends of the pause must be read from the
        // same clock.
        match->setTimeoutTimestamp(match->getTimeoutTimestamp() + TimeUtil::msNowServer() - _pauseStartTime);
        match->updateState(MATCH_STATE_RUNNING);
    }
    sendMatchFromHost();
    GameModeCommand* command = GameModeCommand::create();
    // A resume sends the same action; the record queued just before tells the two apart by its
    // match state.
    command->gameModeAction = GameModeActions::PAUSE;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendPlaySoundFromHost(SoundID soundID) {
    PlaySoundCommand* command = PlaySoundCommand::create();
    command->soundID = soundID;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

// The apply time is taken anew on each call, so a kept sprite sent again later does not carry the
// time of its first sending. Positions go out as whole numbers, with halves rounded away from
// zero: 12.5 becomes 13 and -2.5 becomes -3.
std::string HostSenders::addSpriteText(const PitchSprite& sprite) {
    AddSpriteCommand* command = AddSpriteCommand::create();
    command->spriteNum = sprite.spriteNum;
    command->spritePos = tern::Vec2(std::round(sprite.pos.x), std::round(sprite.pos.y));
    command->zSort = sprite.zSort;
    command->userData = sprite.userData;
    command->applyTime = getNextApplyTime();
    return command->toString();
}

void HostSenders::sendAddSpriteFromHost(int spriteNum, tern::Vec2 pos, int zSort, int userData) {
    sendCommandToAllClientsViaHost(addSpriteText({spriteNum, pos, zSort, userData}));
}

void HostSenders::sendPitchSpriteFromHost(int spriteNum, tern::Vec2 pos, int zSort, int userData) {
    // Kept with the position as given; the rounding happens each time the command's text is
    // written.
    _pitch.push_back({spriteNum, pos, zSort, userData});
    sendAddSpriteFromHost(spriteNum, pos, zSort, userData);
}

void HostSenders::sendPitchToClient(const std::string& clientUID) {
    TN_ASSERT(_match.isHost(), "method only allowed when host");
    if (_pitch.empty()) return;
    // Builds the same array form as a flushed batch, but for one client only. Each sprite takes
    // its own apply time, so they apply in the order in which they were kept.
    std::string batch = "[";
    for (const PitchSprite& sprite : _pitch) {
        if (batch.size() > 1) batch += ',';
        batch += addSpriteText(sprite);
    }
    batch += ']';
    sendCommandToSingleClientViaHost(clientUID, batch);
}

void HostSenders::sendElementPositionCorrectionFromHost(tern::Vector<ElementData*> list) {
    ElementPositionCorrectionCommand* command = ElementPositionCorrectionCommand::create();
    command->dataList = std::move(list);
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

// The delay is in milliseconds and is added to the time handed out, so the update can apply later
// than commands queued after it.
void HostSenders::sendElementPropertyUpdateFromHost(int64_t delay, ElementProperty property, int elementUID,
                                                    ElementData* data) {
    ElementPropertyUpdateCommand* command = ElementPropertyUpdateCommand::create();
    command->propertyName = property;
    command->elementUID = elementUID;
    // setData is given a record in either case; a null `data` is replaced by a newly created one.
    command->setData(data ? data : ElementData::create());
    command->applyTime = getNextApplyTime() + delay;
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendElementBodyUpdateFromHost(int elementUID, tern::Vec2 pos, tern::Vec2 velocity, int angleDeg,
                                                int64_t delay) {
    ElementBodyUpdateCommand* command = ElementBodyUpdateCommand::create();
    command->elementUID = elementUID;
    command->position = pos;
    command->velocity = velocity;
    command->angleDeg = angleDeg;
    command->applyTime = getNextApplyTime() + delay;
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendGameModeUpdateFromHost(GameModeAction action, GameModeData* data) {
    GameModeCommand* command = GameModeCommand::create();
    command->gameModeAction = action;
    command->setData(data ? data : GameModeData::create());
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendPlayerPropertyUpdateFromHost(const std::string& gamepadName,
                                                   PlayerPropertyUpdateCommand* command) {
    MatchData* match = _match.getArenaMatchData();
    // Without a match the UID is empty as well, so both cases end in the log line below and
    // nothing is sent.
    const std::string clientUID = match ? match->getClientUIDByGamepad(gamepadName) : "";
    if (clientUID.empty()) {
        gameLog("ServerModel::sendPlayerPropertyUpdateFromHost unknown client for char %i",
                command->operatorElementUID);
        return;
    }
    sendCommandToSingleClientViaHost(clientUID, command->toString());
}

void HostSenders::sendElementPickupCommandFromHost(int operatorElementUID, int pickupElementUID) {
    PickupCommand* command = PickupCommand::create();
    // The same command class serves putting down, with -1 here. A pickup leaves the position at
    // its default, as only putting down sets one.
    command->doPickup = 1;
    command->operatorElementUID = operatorElementUID;
    command->pickupElementUID = pickupElementUID;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendElementPickdownCommandFromHost(int operatorElementUID, int pickupElementUID, tern::Vec2 pos) {
    PickupCommand* command = PickupCommand::create();
    command->doPickup = -1;
    command->operatorElementUID = operatorElementUID;
    command->pickupElementUID = pickupElementUID;
    command->position = pos;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendNewElementFromHost(ElementData* data, float delaySec) {
    NewElementCommand* command = NewElementCommand::create();
    command->setData(data);
    // The delay comes in seconds: 0.25 adds 250 ms, so a time of 5100 becomes 5350.
    command->applyTime = getNextApplyTime() + delayMs(delaySec);
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendMoveCommandFromHost(MoveCommandData* data) {
    MoveCommand* command = MoveCommand::create();
    command->setData(data);
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

// The caller fills the command; an apply time it may have set is overwritten here.
void HostSenders::sendHitFromHost(HitCommand* command) {
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

// With a delay, the element's removal applies after undelayed commands made in the meantime, so
// those can still name it.
void HostSenders::sendElementRemoveFromHost(int elementUID, float delaySec) {
    gameDetailLog("ServerModel::sendElementRemoveFromHost %i", elementUID);
    ElementRemoveCommand* command = ElementRemoveCommand::create();
    command->elementUID = elementUID;
    command->applyTime = getNextApplyTime() + delayMs(delaySec);
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendEnterVehicleFromHost(int charUID, int vehicleUID, float lastAngle, float lastSpeed) {
    gameLog("ServerModel::sendEnterVehicleFromHost");
    EnterVehicleCommand* command = EnterVehicleCommand::create();
    command->charUID = charUID;
    command->vehicleUID = vehicleUID;
    command->lastAngle = lastAngle;
    command->lastSpeed = lastSpeed;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendExitVehicleFromHost(int charUID, int vehicleUID, float lastAngle, float lastSpeed) {
    ExitVehicleCommand* command = ExitVehicleCommand::create();
    command->charUID = charUID;
    command->vehicleUID = vehicleUID;
    command->lastAngle = lastAngle;
    command->lastSpeed = lastSpeed;
    command->applyTime = getNextApplyTime();
    gameLog("ServerModel::sendExitVehicleFromHost, time %lli", static_cast<long long>(command->applyTime));
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendFireStartCommandFromHost(FireStartData* data) {
    FireStartCommand* command = FireStartCommand::create();
    command->setData(data);
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendUpdateWeaponCommandFromHost(UpdateWeaponData* data) {
    UpdateWeaponCommand* command = UpdateWeaponCommand::create();
    command->setData(data);
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendUpdateWeaponDirectionFromHost(int elementUID, float angle) {
    UpdateWeaponDirectionCommand* command = UpdateWeaponDirectionCommand::create();
    command->elementUID = elementUID;
    command->angle = angle;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

// The caller sets just the steering values that change and leaves the others at the defaults of
// NpcUpdateCommand. The apply time is set here.
void HostSenders::sendNpcUpdateFromHost(NpcUpdateCommand* command) {
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendBoostSpeedCommandFromHost(bool start, int elementUID, float angle, tern::Vec2 pos) {
    BoostSpeedCommand* command = BoostSpeedCommand::create();
    command->start = start;
    command->elementUID = elementUID;
    command->angle = angle;
    command->pos = pos;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendDodgeAndFallFromHost(tern::Vec2 fallPos, int elementUIDFall, int elementUIDDodge) {
    FallCommand* command = FallCommand::create();
    command->fallPos = fallPos;
    command->elementUIDFall = elementUIDFall;
    command->elementUIDDodge = elementUIDDodge;
    command->applyTime = getNextApplyTime();
    sendCommandToAllClientsViaHost(command->toString());
}

void HostSenders::sendMapFromHost(const std::string& clientUID, float curTime, const std::string& mapName,
                                  tern::Vector<ElementData*>& elements) {
    TN_ASSERT(_match.isHost(), "method only allowed when host");
    gameLog("ServerModel::sendMapFromHost %s", clientUID.c_str());
    MapData* map = MapData::create();
    // Taken from the same local clock that getNextApplyTime starts from, so the map's time and the
    // commands' apply times can be compared.
    map->serverTime = TimeUtil::msNowLocal();
    map->elements = elements;
    map->curTime = curTime;
    map->mapName = mapName;
    MapCommand* command = MapCommand::create();
    command->setData(map);
    const std::string text = command->toString();
    // Noted before the send, so the size is known even when the text turns out too long and is
    // dropped.
    _lastMapBytes = text.size();
    sendCommandToSingleClientViaHost(clientUID, text);
}

void HostSenders::sendAddNpcFromHost(int teamIndex) {
    MatchData* match = _match.getArenaMatchData();
    // A missing match gives a null team, so one test covers no match, no such team and a full
    // team; in each case no record is sent.
    TeamSlots* team = match ? match->getTeamByIndex(teamIndex) : nullptr;
    if (!team || !team->hasEmptySlots()) return;
    team->joinPlayer(SLOT_TYPE_NPC, "", -1);
    sendMatchFromHost();
}

void HostSenders::sendRemoveAllNpcsFromHost(int teamIndex) {
    MatchData* match = _match.getArenaMatchData();
    TeamSlots* team = match ? match->getTeamByIndex(teamIndex) : nullptr;
    if (!team) return;
    // Walks a copy of the list, so whatever emptySlot does to the team's own list cannot disturb
    // the loop. The record follows once after the loop, not once per slot.
    for (PlayerSlotData* slot : tern::Vector<PlayerSlotData*>(team->playerSlotList)) {
        if (slot->isNpc()) team->emptySlot(slot->slotUid);
    }
    sendMatchFromHost();
}

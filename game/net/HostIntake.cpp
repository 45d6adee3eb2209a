#include "game/net/HostIntake.h"

#include <algorithm>
#include <string_view>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameTypes.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/WireLimits.h"
#include "game/net/ClientRequests.h"
#include "game/net/CurrentMatch.h"
#include "game/net/ElementOwnership.h"
#include "game/net/HostSenders.h"
#include "game/net/NativeParams.h"
#include "game/net/RequestRegistry.h"
#include "game/net/SeatShares.h"
#include "game/net/WireJson.h"

using hostrequests::Cost;
using hostrequests::FanOut;
using hostrequests::Kind;
using hostrequests::Needs;
using hostrequests::Rate;
using wire::messageName;

HostIntake::HostIntake(CurrentMatch& match, HostSenders& senders, QVEventDispatcher& events)
    : _match(match), _senders(senders), _events(events) {}

void HostIntake::connectionOpened(const std::string& clientUID, const std::string& group) {
    _budgets.opened(clientUID, group, budgetNow());
}

void HostIntake::connectionClosed(const std::string& clientUID) {
    _budgets.closed(clientUID, budgetNow());
    _pitchOwed.erase(clientUID);
}

void HostIntake::sumUpDrops() {
    for (const auto& [clientUID, count] : _requestsThisFrame) {
        _droppedRequests.add(clientUID, count.dropped, count.overBudget, count.seatless, count.unknown,
                             count.lastUnknown);
    }
    _droppedRequests.report(TimeUtil::msNowLocal(), kMaxRequestsPerClientPerFrame);
    _requestsThisFrame.clear();
}

void HostIntake::answerRecordAskers() {
    for (const std::string& clientUID : _recordAskers) _senders.sendMatchToClient(clientUID);
    _recordAskers.clear();
}

void HostIntake::forgetConnections() {
    _budgets.clear();
    _recordAskers.clear();
    _pitchOwed.clear();
}

void HostIntake::takeMessage(const std::string& clientUID, const tern::Value& params) {
    // Each message counts, read or not; in an array each request counts as well.
    if (!takeRequest(clientUID)) return;
    rapidjson::Document doc;
    if (!getJsonFromIncomingNativeMessage(doc, params, wire::kMaxRequestBytes)) {
        gameLog("ServerModel::onNativeServerHostReceiveMessage has has invalid json");
        return;
    }
    if (!doc.IsArray()) {
        executeRequestCommandByHost(clientUID, doc);
        return;
    }
    // A client seats a gamepad with one request; a message moving it again and again would only
    // make the host rewrite and resend the record. Told first: of the lines the message causes, the
    // client's allowance may write only one.
    const auto joins = static_cast<size_t>(std::count_if(doc.Begin(), doc.End(), [](const rapidjson::Value& element) {
        return messageName(element) == MatchJoinRequest::kName;
    }));
    if (joins > 1) {
        gameLog("ServerModel: %zu joins in one message from client %s; all but the first refused", joins,
                clientUID.c_str());
    }
    bool joined = false;
    for (const rapidjson::Value& element : doc.GetArray()) {
        if (messageName(element) == MatchJoinRequest::kName) {
            if (joined) continue;
            joined = true;
        }
        if (takeRequest(clientUID)) executeRequestCommandByHost(clientUID, element);
    }
}

bool HostIntake::takeRequest(const std::string& clientUID) {
    RequestCount& count = _requestsThisFrame[clientUID];
    if (count.taken < kMaxRequestsPerClientPerFrame) {
        ++count.taken;
        return true;
    }
    ++count.dropped;
    ++_requestTally.pastFrame;
    return false;
}

void HostIntake::setBudgetClock(std::function<LimiterClock::time_point()> clock) {
    _budgetClock = std::move(clock);
    // Times of another clock mean nothing on this one.
    _budgets.clear();
}

LimiterClock::time_point HostIntake::budgetNow() const { return _budgetClock ? _budgetClock() : LimiterClock::now(); }

double HostIntake::costOf(const Kind& kind) const {
    // Written to every connection, it costs the sender once for each.
    const double connections = kind.fanOut == FanOut::Sender ? 1.0 : double(std::max<size_t>(1, _budgets.openCount()));
    return bytesOnceOf(kind) * connections;
}

double HostIntake::bytesOnceOf(const Kind& kind) const {
    switch (kind.cost) {
    case Cost::Element:
        return peercost::kElementRequestBytes;
    case Cost::Record:
        return _senders.lastRecordBytes() ? double(_senders.lastRecordBytes()) : peercost::kRecordBytesBeforeFirst;
    case Cost::Map:
        // A map longer than the burst would never be answered: it costs the whole burst instead.
        return std::min(_senders.lastMapBytes() ? double(_senders.lastMapBytes()) : peercost::kMapBytesBeforeFirst,
                        peercost::kHostByteBurstPerClient);
    case Cost::Pong:
        return double(std::string_view(R"({"name":"PongCommand","sequenceNum":-2147483648})").size());
    case Cost::Unset:
        break;
    }
    return peercost::kHostByteBurstPerClient;
}

TokenBucket* HostIntake::rateOf(const Kind& kind, PeerBudgets::Budget& budget) {
    switch (kind.rate) {
    case Rate::Maps:
        return &budget.maps;
    case Rate::Pongs:
        return &budget.pongs;
    case Rate::Bytes:
    case Rate::Unset:
        break;
    }
    return nullptr;
}

TokenBucket* HostIntake::fanOutOf(const Kind& kind, const std::string& clientUID, PeerBudgets::Budget& budget) {
    if (kind.fanOut != FanOut::Everyone) return nullptr;
    // A machine's players each have their share; a machine without a seat, one player's.
    int seats = 1;
    if (MatchData* match = _match.getArenaMatchData()) {
        const SeatShares shares(*match, [this](const std::string& client) { return _budgets.groupOf(client); });
        seats = std::max(1, shares.seatsOfMachine(clientUID));
    }
    budget.fanOut.setRate(peercost::kFanOutBytesPerSeatPerSecond * seats, peercost::kFanOutByteBurstPerSeat * seats);
    return &budget.fanOut;
}

bool HostIntake::holdsSeat(const std::string& clientUID) const {
    MatchData* match = _match.getArenaMatchData();
    return match && match->getSeatsOfClient(clientUID) > 0;
}

void HostIntake::executeRequestCommandByHost(const std::string& clientUID, const rapidjson::Value& doc) {
    const LimiterClock::time_point now = budgetNow();
    PeerBudgets::Budget& budget = _budgets.of(clientUID, now);
    RequestCount& count = _requestsThisFrame[clientUID];
    ++_requestTally.read;
    // Reading a request and deciding on it costs, whatever comes of it.
    if (!budget.work.take(peercost::kRequestReadBytes, now)) {
        ++count.overBudget;
        ++_requestTally.overBudget;
        return;
    }
    const std::string_view name = wire::messageName(doc);
    if (name.empty()) {
        gameLog("ServerModel: request without a name from client %s; dropped", clientUID.c_str());
        return;
    }
    const Kind* found = RequestRegistry::find(name);
    if (!found) {
        // Summed up with the drops: a crowd sending junk costs the log no more than one.
        ++count.unknown;
        count.lastUnknown.assign(name.data(), std::min<size_t>(name.size(), 64));
        return;
    }
    const Kind& kind = *found;
    // Play, readiness and the slot's look are for the match's players; a connection that holds no
    // seat has asked for none of them.
    if (kind.needs != Needs::Connection && !holdsSeat(clientUID)) {
        ++count.seatless;
        ++_requestTally.seatless;
        return;
    }
    // Charged before any work; the maps and pongs a client may have are counted apart as well, and
    // so is what an answer to everyone makes each other peer read.
    TokenBucket* rate = rateOf(kind, budget);
    TokenBucket* fanOut = fanOutOf(kind, clientUID, budget);
    const double readBytes = bytesOnceOf(kind);
    if ((rate && !rate->has(1, now)) || (fanOut && !fanOut->has(readBytes, now)) ||
        !budget.work.take(costOf(kind), now)) {
        ++count.overBudget;
        ++_requestTally.overBudget;
        return;
    }
    if (rate) rate->take(1, now);
    if (fanOut) fanOut->take(readBytes, now);
    tern::Ref* request = kind.read(doc);
    if (!request) return;
    if (kind.allowed && !kind.allowed(request, clientUID)) return;
    if (kind.element && !isSteeredBy(kind.element(request), clientUID)) {
        gameLog("ServerModel: %s for element %i from client %s, who does not steer it; refused", kind.name,
                kind.element(request), clientUID.c_str());
        return;
    }
    ++_requestTally.answered;
    // What it makes the host write to everyone is its own doing, where its server counts what a peer
    // leaves unread.
    if (fanOut) _senders.chargeBatch(clientUID, size_t(readBytes));
    if (kind.answer) (this->*kind.answer)(clientUID, request);
    if (kind.eventName) kind.eventName.post(_events, request);
}

bool HostIntake::isSteeredBy(int elementUID, const std::string& clientUID) const {
    MatchData* match = _match.getArenaMatchData();
    if (!match || clientUID.empty()) return false;
    const int charUID = _ownership ? _ownership->getSteeringCharacter(elementUID) : elementUID;
    if (charUID == -1) return false;  // also the character UID of a slot without a character
    // The slot that holds the character decides, so an emptied slot's character obeys nobody.
    for (PlayerSlotData* slot : match->getAllSlots()) {
        if (slot->type == SLOT_TYPE_USER && slot->clientUID == clientUID && slot->charElementUID == charUID) {
            return true;
        }
    }
    return false;
}

void HostIntake::answerMatchRequest(const std::string& clientUID, tern::Ref*) {
    // The asker alone, once at the frame's end however often it asked: the others get the record
    // when it changes. Written to everyone, each request would cost every reader the whole record.
    _recordAskers.insert(clientUID);
}

void HostIntake::answerMapRequest(const std::string& clientUID, tern::Ref* request) {
    stampMapRequest(clientUID, static_cast<MapCommandRequest*>(request));
    _pitchOwed.insert(clientUID);
}

void HostIntake::stampMapRequest(const std::string& clientUID, MapCommandRequest* request) {
    request->clientUID = clientUID;
    // Named after the model's member for this step, which forwards here.
    gameLog("ServerModel::executeRequestCommandByHost2 client %s", clientUID.c_str());
}

void HostIntake::answerPing(const std::string& clientUID, tern::Ref* request) {
    _senders.sendPongCommandFromHost(clientUID, static_cast<PingCommandRequest*>(request)->sequenceNum);
}

void HostIntake::handlePlayerReady(const std::string& clientUID, tern::Ref* ref) {
    auto* request = static_cast<PlayerReadyCommand*>(ref);
    MatchData* match = _match.getArenaMatchData();
    PlayerSlotData* slot = match ? match->getSlotByGamepad(request->gamepadName) : nullptr;
    if (!slot || slot->clientUID != clientUID) {
        gameLog("ServerModel: ready for gamepad \"%.*s\" from client %s, which holds no slot for it; ignored",
                int(std::min(request->gamepadName.size(), wire::kMaxGamepadNameBytes)), request->gamepadName.c_str(),
                clientUID.c_str());
        return;
    }
    // A client slower than the match before (its ready still on the wire at a rematch) reports a
    // world that is gone: this match still waits for its ready.
    if (request->matchNumber != 0 && request->matchNumber != match->getMatchNumber()) {
        gameLog("ServerModel: ready for gamepad \"%s\" from client %s for match %i, not the current match %i; dropped",
                request->gamepadName.c_str(), clientUID.c_str(), request->matchNumber, match->getMatchNumber());
        return;
    }
    slot->setAsReady();
    // Its world is built now; what the host put on the pitch before that follows it there.
    if (_pitchOwed.erase(clientUID) > 0) _senders.sendPitchToClient(clientUID);
    _events.dispatchEvent(EventNames::APPLY_PLAYER_READY);
}

void HostIntake::handleMatchJoin(const std::string& clientUID, tern::Ref* ref) {
    auto* request = static_cast<MatchJoinRequest*>(ref);
    MatchData* match = _match.getArenaMatchData();
    if (!match) {
        gameLog("ServerModel: join from client %s without a match; ignored", clientUID.c_str());
        return;
    }
    // Seats are taken while the match is prepared. A join later would add a player without a
    // character, or push a computer player out of the running match.
    if (!match->isPrepare()) {
        gameLog("ServerModel: join from client %s in match state %i, not while the match is being prepared; refused",
                clientUID.c_str(), match->matchState);
        return;
    }
    const std::string& gamepadName = request->gamepadName;
    if (gamepadName.empty() || gamepadName.size() > wire::kMaxGamepadNameBytes) {
        gameLog("ServerModel: join of gamepad \"%.*s\" from client %s refused: %s",
                int(std::min(gamepadName.size(), wire::kMaxGamepadNameBytes)), gamepadName.c_str(), clientUID.c_str(),
                gamepadName.empty() ? "no name" : "a longer name than a gamepad has");
        return;
    }
    PlayerSlotData* held = match->getSlotByGamepad(gamepadName);
    if (held && held->clientUID != clientUID) {
        gameLog("ServerModel: join of gamepad \"%s\" from client %s refused: another client holds it",
                gamepadName.c_str(), clientUID.c_str());
        return;
    }
    // Seats count by machine, however many connections it opens.
    const SeatShares shares(*match, [this](const std::string& client) { return _budgets.groupOf(client); });
    // A new gamepad of a machine that already seats as many players as one machine has is no player
    // of that machine's.
    if (!held && shares.isMachineFull(clientUID)) {
        gameLog(
            "ServerModel: join of gamepad \"%s\" from client %s refused: its machine holds %i seats, as many as "
            "one machine has players",
            gamepadName.c_str(), clientUID.c_str(), shares.seatsOfMachine(clientUID));
        return;
    }
    // A slot number no slot has finds none, and changes nothing.
    const bool anySlot = request->slotUID == -1;
    PlayerSlotData* wanted = anySlot ? nullptr : match->getSlotByUID(request->slotUID);
    PlayerSlotData* joined = anySlot || wanted ? seat(shares, clientUID, gamepadName, held, wanted) : nullptr;
    if (joined) {
        joined->clientUID = clientUID;
        match->addGamepadIfAbsent(gamepadName);
        _senders.sendMatchFromHost();
    } else {
        // A gamepad without a slot takes no part. Kept in the list, such names would pile up in every
        // record a client can make the host send.
        if (held && !match->getSlotByGamepad(gamepadName)) match->removeGamepadName(gamepadName);
        // The joiner alone learns that the match is full (the others, with the next record): its join
        // was charged the record's size, and the host writes it once.
        _senders.sendMatchToClient(clientUID);
    }
    // A summary, not the record: a client can ask for joins far faster than anyone reads records.
    if (joined) {
        gameLog("ServerModel: join of gamepad \"%s\" from client %s seated in slot %i; %i people in the match",
                gamepadName.c_str(), clientUID.c_str(), joined->slotUid, match->getTotalUsers());
    } else {
        gameLog("ServerModel: join of gamepad \"%s\" from client %s found no slot; %i people in the match",
                gamepadName.c_str(), clientUID.c_str(), match->getTotalUsers());
    }
}

PlayerSlotData* HostIntake::seat(const SeatShares& shares, const std::string& clientUID, const std::string& gamepadName,
                                 PlayerSlotData* held, PlayerSlotData* wanted) {
    MatchData* match = _match.getArenaMatchData();
    const int wantedSlotUID = wanted ? wanted->slotUid : -1;
    // Another person in the wanted slot: a move finds no slot there and keeps its own; a newcomer
    // takes it only from a machine holding more than its share. Neither empties anything first.
    if (wanted && wanted != held && !wanted->isEmpty() && !wanted->isNpc()) {
        return held ? nullptr : takeSeatGivingWay(shares, clientUID, gamepadName, wantedSlotUID);
    }
    // A gamepad holds at most one slot: asking again moves it. A character in the slot it leaves
    // goes, as a leaving player's does: nobody steers it any more.
    if (held) {
        const bool hadCharacter = held->charElementUID != -1;
        match->emptySlot(held->slotUid);
        if (hadCharacter) _events.dispatchEvent(EventNames::REQUEST_REMOVE_PLAYER, gamepadName);
    }
    // A person displaces a computer player from the wanted slot, or from any when every slot is taken.
    if (wanted && wanted->isNpc()) match->emptySlot(wanted->slotUid);
    PlayerSlotData* joined = match->joinPlayer(SLOT_TYPE_USER, gamepadName, wantedSlotUID);
    if (!joined && !wanted) {
        for (PlayerSlotData* slot : match->getAllSlots()) {
            if (!slot->isNpc()) continue;
            slot->emptySlot();
            joined = match->joinPlayer(SLOT_TYPE_USER, gamepadName, -1);
            break;
        }
    }
    // A move takes nobody's seat: the gamepad had one.
    if (!joined && !held) joined = takeSeatGivingWay(shares, clientUID, gamepadName, wantedSlotUID);
    return joined;
}

PlayerSlotData* HostIntake::takeSeatGivingWay(const SeatShares& shares, const std::string& clientUID,
                                              const std::string& gamepadName, int wantedSlotUID) {
    const SeatShares::Giving giving = shares.seatGivingWay(clientUID, wantedSlotUID);
    if (!giving.slot) return nullptr;
    PlayerSlotData* taken = giving.slot;
    const std::string loser = taken->gamepadName;
    const std::string loserClient = taken->clientUID;
    const bool hadCharacter = taken->charElementUID != -1;
    const int slotUid = taken->slotUid;
    MatchData* match = _match.getArenaMatchData();
    match->removeGamepadName(loser);
    match->emptySlot(slotUid);
    if (hadCharacter) _events.dispatchEvent(EventNames::REQUEST_REMOVE_PLAYER, loser);
    gameLog(
        "ServerModel: join of gamepad \"%s\" from client %s takes slot %i of gamepad \"%s\" from client %s, "
        "whose machine held %i of the %i seats",
        gamepadName.c_str(), clientUID.c_str(), slotUid, loser.c_str(), loserClient.c_str(), giving.held, giving.seats);
    return match->joinPlayer(SLOT_TYPE_USER, gamepadName, slotUid);
}

void HostIntake::handleMatchUpdate(const std::string& clientUID, tern::Ref* ref) {
    auto* request = static_cast<MatchUpdateRequest*>(ref);
    MatchData* match = _match.getArenaMatchData();
    TeamSlots* team = match ? match->getTeamByIndex(request->teamIndex) : nullptr;
    PlayerSlotData* received = request->getSlotData();
    PlayerSlotData* current = team ? team->getSlotByUID(received->slotUid) : nullptr;
    if (!current || current->clientUID.empty() || current->clientUID != clientUID) {
        gameLog("ServerModel: update of slot %i in team %i from client %s, which does not hold it; refused",
                received->slotUid, request->teamIndex, clientUID.c_str());
        return;
    }
    // The name travels in every record the host sends; the look names the team on the screens.
    PlayerProperties* prop = received->getPlayerProp();
    if (prop && (prop->name.size() > wire::kMaxPlayerNameBytes || !isTeamStyle(prop->charAnimationStyle))) {
        gameLog("ServerModel: update of slot %i from client %s with a %zu-byte name and look %i; refused",
                received->slotUid, clientUID.c_str(), prop->name.size(), int(prop->charAnimationStyle));
        return;
    }
    // The client chooses its player's name and look; who plays in the slot, readiness, character
    // and counters stay the host's.
    received->type = current->type;
    received->charElementUID = current->charElementUID;
    received->readyState = current->readyState;
    received->clientUID = current->clientUID;
    received->gamepadName = current->gamepadName;
    received->setPlayerStats(current->getPlayerStats());
    if (!received->getPlayerProp()) received->setPlayerProp(current->getPlayerProp());
    received->copyEmptyLookFrom(*current);
    match->updateSlot(request->teamIndex, received);
    _senders.sendMatchFromHost();
}

int HostIntake::removeClientSlots(const std::string& clientUID) {
    // Empty and computer slots have no client: an empty UID names no one.
    MatchData* match = _match.getArenaMatchData();
    if (clientUID.empty() || !match) return 0;
    int removed = 0;
    for (PlayerSlotData* slot : match->getAllSlots()) {
        if (slot->clientUID != clientUID) continue;
        std::string gamepadName = slot->gamepadName;
        match->removeGamepadName(gamepadName);
        match->emptySlot(slot->slotUid);
        _events.dispatchEvent(EventNames::REQUEST_REMOVE_PLAYER, gamepadName);
        ++removed;
    }
    return removed;
}

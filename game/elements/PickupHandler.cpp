/*
 * Turns a stream of candidate UIDs into one marked element, a pick-up hint in the level model and
 * requests to the host. update moves the marker and remembers its UID, which onUIPickup later
 * sends. Nothing here changes what the character carries; that state is only read. Until setUp has
 * run, the pointers are null and the calls have no effect.
 */
#include "game/elements/PickupHandler.h"

#include "game/base/GameLog.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/elements/PickupElements.h"
#include "game/elements/qvGameWorld.h"
#include "game/elements/qvPlayerExistance.h"
#include "game/models/LevelModel.h"
#include "game/net/ClientSenders.h"

PickupHandler::PickupHandler() { gameLogLifecycle("PickupHandler", "constructor"); }

PickupHandler::~PickupHandler() { gameLogLifecycle("PickupHandler", "destructor"); }

void PickupHandler::setUp(const std::string& gamepadName, qvGameWorld* world, qvPlayerExistance* playerExistance,
                          ClientSenders& senders) {
    _gamepadName = gamepadName;
    _gameWorld = world;
    _playerExistance = playerExistance;
    _senders = &senders;
}

// The cast yields null for an element that is no pick-up object, so marking such a UID does
// nothing.
PickupableElementLayer* PickupHandler::pickupObject(int uid) const {
    if (uid == 0 || !_gameWorld) return nullptr;
    return dynamic_cast<PickupableElementLayer*>(_gameWorld->getElementLayerByUID(uid));
}

// Null also when the player's element is not a character, so callers need just one test.
CharElementLayer* PickupHandler::localCharacter() const {
    if (!_playerExistance) return nullptr;
    qvDefaultElement* player = _playerExistance->getPlayer();
    if (!player || !player->isChar(-1)) return nullptr;
    return dynamic_cast<CharElementLayer*>(player);
}

void PickupHandler::mark(int uid) {
    if (PickupableElementLayer* pickup = pickupObject(uid)) pickup->markPrePickup(true);
}

void PickupHandler::unmark(int uid) {
    if (PickupableElementLayer* pickup = pickupObject(uid)) pickup->markPrePickup(false);
}

// With 7 marked, candidate 9 unmarks 7 and marks 9; a following 0 unmarks 9 and reports that
// nothing can be picked up, and further zeros return at once. A repeated non-zero candidate leaves
// the marker alone but is reported to the model again.
void PickupHandler::update(int candidateUID) {
    if (candidateUID == _markedElementUID && candidateUID == 0) return;
    CharElementLayer* character = localCharacter();
    if (!character || character->isCarryingElement()) return;
    if (candidateUID != _markedElementUID) {
        unmark(_markedElementUID);
        _markedElementUID = candidateUID;
        if (candidateUID != 0) mark(candidateUID);
    }
    LevelModel* model = LevelModel::getInstanceByGamepadName(_gamepadName);
    if (candidateUID == 0) {
        model->canNotPickup();
    } else {
        DefaultElementLayer* candidate = _gameWorld ? _gameWorld->getElementLayerByUID(candidateUID) : nullptr;
        model->canPickup(candidate ? static_cast<tern::Layer*>(candidate) : nullptr);
    }
}

void PickupHandler::onUIPickup() {
    PickupableElementLayer* pickup = pickupObject(_markedElementUID);
    CharElementLayer* character = localCharacter();
    if (!pickup || !character || character->isCarryingElement() || !_senders) return;
    // _playerExistance needs no test here, since localCharacter found a character through it.
    _senders->sendElementPickupRequestToHost(_playerExistance->getPlayerUID(), _markedElementUID);
}

void PickupHandler::onUIPickdown() {
    CharElementLayer* character = localCharacter();
    if (!character || !character->isCarryingElement() || !_senders) return;
    // The carried element is named by its own UID; the marked one may be another.
    _senders->sendElementPickdownRequestToHost(_playerExistance->getPlayerUID(),
                                               character->getElementPickedUp()->getElementUID());
}

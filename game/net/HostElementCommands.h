/*
 * Each class describes its message once, in fields(), which hands a visitor the wire name and a
 * reference to each member. The same list serves reading and writing, so the two cannot drift
 * apart, and the order of the calls is the order of the members in the text. Classes with a record
 * take it from a base class and pass themselves to the visitor for it. Renaming or moving an entry
 * changes what peers exchange, while reordering the data members below it does not.
 */
#pragma once
// The host's commands on the elements of a match: a new element and its removal, position
// corrections, a property, a body's place and speed, a hit, a fall, a teleport and an item's
// element. One family of the host's messages (HostCommands.h). Main thread only.
#include <cstdint>
#include <string>

#include "game/net/ElementData.h"
#include "game/net/TimedRecordCommand.h"
#include "game/net/WireMessage.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"

// One message corrects many elements, all at the same apply time.
class ElementPositionCorrectionCommand : public WireMessage<ElementPositionCorrectionCommand> {
public:
    static constexpr const char* kName = "ElementPositionCorrectionCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v.everyList("dataList", dataList);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
    tern::Vector<ElementData*> dataList;
};

class ElementPropertyUpdateCommand : public WireMessage<ElementPropertyUpdateCommand, RecordMessage<ElementData>> {
public:
    static constexpr const char* kName = "ElementPropertyUpdateCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("elementUID", elementUID);
        v("propertyName", propertyName);
        // The record is held by the RecordMessage base, so the visitor is given the command itself
        // and not a member.
        v.record("data", *this);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
    int elementUID = -1;
    std::string propertyName;
};

class ElementBodyUpdateCommand : public WireMessage<ElementBodyUpdateCommand> {
public:
    static constexpr const char* kName = "ElementBodyUpdateCommand";
    // (123456, 123456): a position, velocity or impulse that is not given.
    static const tern::Vec2& UNDEFINED_VALUE();
    // 999: an angle that is not given.
    static constexpr int kUndefinedAngle = 999;

    // The vectors are split into plain numbers, two entries each, so position (3, 4) travels as
    // posX 3 and posY 4.
    template <class V>
    void fields(V& v) {
        v.name();
        v("angleDeg", angleDeg);
        v("elementUID", elementUID);
        v("velocityX", velocity.x);
        v("velocityY", velocity.y);
        v("posX", position.x);
        v("posY", position.y);
        v("linearImpulseX", linearImpulse.x);
        v("linearImpulseY", linearImpulse.y);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
    // The markers are ordinary numbers in the message. A receiver must compare with
    // UNDEFINED_VALUE() or kUndefinedAngle before it applies a value, or a body would be sent to
    // (123456, 123456).
    tern::Vec2 velocity = UNDEFINED_VALUE();
    tern::Vec2 linearImpulse = UNDEFINED_VALUE();
    tern::Vec2 position = UNDEFINED_VALUE();
    int angleDeg = kUndefinedAngle;
    int elementUID = -1;
};

// Nothing in the game sends it.
class ItemApplyCommand : public WireMessage<ItemApplyCommand, RecordMessage<ElementData>> {
public:
    static constexpr const char* kName = "ItemApplyCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("itemType", itemType);
        v("operatorElementUID", operatorElementUID);
        // Uses optional() where the property update uses record(): this message may come without
        // its data, so code that runs the command has to allow for having none.
        v.optional("data", *this);
    }

    int operatorElementUID = -1;
    int itemType = -1;
    int64_t applyTime = 0;  // the wire form carries none
};

// Nothing in the game sends it.
class TeleportCommand : public WireMessage<TeleportCommand> {
public:
    static constexpr const char* kName = "TeleportCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v.time("applyTime", applyTime);
        v("elementsInNextLevel", elementsInNextLevel);
    }

    int64_t applyTime = 0;
    tern::Vector<ElementData*> elementsInNextLevel;
};

// Adds only the name. The record, the apply time and their order come from TimedRecordCommand, so
// a change there alters this message too.
class NewElementCommand : public WireMessage<NewElementCommand, TimedRecordCommand<ElementData>> {
public:
    static constexpr const char* kName = "NewElementCommand";
};

class HitCommand : public WireMessage<HitCommand> {
public:
    static constexpr const char* kName = "HitCommand";
    template <class V>
    void fields(V& v) {
        // The apply time comes before the name here and in ElementRemoveCommand; in the other
        // lists of this header the name is first.
        v.time("applyTime", applyTime);
        v.name();
        v("hpLeft", hpLeft);
        v("hitType", hitType);
        v("explosionSize", explosionSize);
        v("operatorPosX", operatorPos.x);
        v("operatorPosY", operatorPos.y);
        v("elementWasHitPosX", elementWasHitPos.x);
        v("elementWasHitPosY", elementWasHitPos.y);
        v("elementUID", elementUID);
    }

    // 0 is the default for the UID as well as for the numbers, so an unset element looks like
    // element 0. The sender must fill it in.
    int elementUID = 0;
    // Carries what is left after the hit, not the damage: an element going from 100 to 70 is sent
    // as 70.
    int hpLeft = 0;
    int explosionSize = 0;
    tern::Vec2 elementWasHitPos;
    tern::Vec2 operatorPos;
    int hitType = 0;
    int64_t applyTime = 0;
};

class ElementRemoveCommand : public WireMessage<ElementRemoveCommand> {
public:
    static constexpr const char* kName = "ElementRemoveCommand";
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v("elementUID", elementUID);
    }

    int64_t applyTime = 0;
    // Defaults to 0, not -1, so it has to be set before the command is sent.
    int elementUID = 0;
};

class FallCommand : public WireMessage<FallCommand> {
public:
    static constexpr const char* kName = "FallCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("elementUIDFall", elementUIDFall);
        v("elementUIDDodge", elementUIDDodge);
        v("fallPosX", fallPos.x);
        v("fallPosY", fallPos.y);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
    // Two elements take part: this one falls and the next one dodges. Either stays -1 until it is
    // set.
    int elementUIDFall = -1;
    int elementUIDDodge = -1;
    tern::Vec2 fallPos;
};

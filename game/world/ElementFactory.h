#pragma once
// Turns three kinds of input into a live element: a kind with a few values (the host making a new
// element), an element record (every peer, for elements the host announces), and a tile of the map's
// element layer (the host loading a map). The world owns one factory per match and gives new elements
// their UIDs; the factory makes none.
//
// Records come from peers: every record is checked (ElementRecordCheck) before anything is built
// from it, and a refused record is logged and gives null, never an assertion. Each kind has one entry
// in the table of ElementKindTable.cpp with its creators and the check of its own keys.
// Main thread only.
#include <string>

#include "game/base/GameTypes.h"
#include "tern/base/Ref.h"
#include "tern/base/Value.h"
#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"

class ElementData;
class qvDefaultElement;
class qvGameWorld;
class qvPlayerExistance;

// The factory's input for one element.
struct CreateData {
    int uid = 0;
    int type = 0;                 // GameElementType
    ElementData* data = nullptr;  // the record to build from, not retained; null for a new element
    tern::Vec2 pos;               // points
    // Kind-specific: character style, decoration or explodable subtype, collectable type, the UID
    // of a mobile gun's owner.
    int subtype = 0;
    // Second kind-specific value: the collectable's value.
    int extra = 0;
};

class ElementFactory;

// One kind's row of the table.
struct ElementKindEntry {
    // Builds the kind from a checked record; null refuses it (with a log line).
    qvDefaultElement* (*fromRecord)(ElementFactory& factory, ElementData* data) = nullptr;
    // Builds a new element of the kind on the host from the CreateData's values; null when the kind
    // is only built from records.
    qvDefaultElement* (*fresh)(ElementFactory& factory, const CreateData& create) = nullptr;
    // Checks the kind's own keys of a peer's record beyond the checks every record gets; false with
    // the reason in `why`. Null: no keys of its own.
    bool (*check)(ElementData* data, std::string& why) = nullptr;
    // Whether the record's "uid" must be above 0 (every element layer; static pieces have none).
    bool needsUID = true;
};

// The row of a kind, or null for a number that names no kind (0, ELEMENT_TYPE_END and above).
const ElementKindEntry* elementKindEntry(int type);

class ElementFactory : public tern::Ref {
public:
    static ElementFactory* createWithWorld(qvGameWorld* world, qvPlayerExistance* players);
    ~ElementFactory() override;

    // The kind's creator with or without record; null (and a log line) when the kind is unknown,
    // when it cannot be built that way, or when the record is refused.
    qvDefaultElement* createElement(CreateData& create);
    qvDefaultElement* createElement(int uid, GameElementType type, const tern::Vec2& pos, int subtype, int extra);
    // Checks the record (and its payload) first.
    qvDefaultElement* createElement(ElementData* data);
    // One element from a tile of the map's element layer; null (and a log line) for an id without an
    // element. tileSize in points, mapSize the layer's size in points, tileCoord (column, row) with row
    // 0 at the top, tileId relative to the layer's reference tile.
    qvDefaultElement* createElementByTmxMapID(int uid, const tern::ValueMap& properties, const tern::Size& tileSize,
                                              const tern::Size& mapSize, const tern::Vec2& tileCoord, int tileId);
    static bool hasProperty(const tern::ValueMap& properties, const std::string& key);

    // A record that passed the check, built without checking again (the kinds' payload entries).
    qvDefaultElement* buildCheckedRecord(ElementData* data);

    qvGameWorld* getWorld() const { return _world; }
    qvPlayerExistance* getPlayerExistance() const { return _playerExistance; }

protected:
    ElementFactory();

    // A computer-controlled soldier of the skill (map tiles 30 to 37).
    qvDefaultElement* createSoldierBySkill(int uid, float skill);
    // Moves a new element layer to the position; static elements keep theirs.
    static qvDefaultElement* placed(qvDefaultElement* element, const tern::Vec2& pos);

    qvGameWorld* _world = nullptr;                  // not owned
    qvPlayerExistance* _playerExistance = nullptr;  // not owned
};

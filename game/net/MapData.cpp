/*
 * Creates the map answer's record and converts it to and from its wire form, both ways through the
 * one member list in fields().
 */
#include "game/net/MapData.h"

#include "game/net/WireFields.h"
#include "tern/base/Create.h"

MapData* MapData::create() { return tern::autoreleasedOrNull(new MapData(), true); }

std::string MapData::toString() const { return wire::writeFields(*this); }

MapData* MapData::fromDocument(const rapidjson::Value& value) { return wire::readFields<MapData>(value, "MapData"); }

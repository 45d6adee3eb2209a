#include "game/net/MapData.h"

#include "game/net/WireJson.h"
#include "tern/base/Create.h"

MapData* MapData::create() { return tern::autoreleasedOrNull(new MapData(), true); }

std::string MapData::toString() const {
    std::string list = "[";
    for (int64_t i = 0; i < elements.size(); ++i) {
        if (i > 0) list += ',';
        list += elements.at(i)->toString();
    }
    list += ']';
    return wire::ObjectWriter()
        .number("curTime", curTime)
        .text("mapName", mapName)
        .time("serverTime", serverTime)
        .raw("elements", list)
        .finish();
}

MapData* MapData::fromDocument(const rapidjson::Value& value) {
    wire::ObjectReader reader(value, "MapData");
    MapData* data = create();
    if (const rapidjson::Value* list = reader.array("elements")) {
        for (const rapidjson::Value& element : list->GetArray()) {
            ElementData* record = ElementData::fromDocument(element);
            if (!record) {
                reader.fail("elements", "holds a record that cannot be read");
                break;
            }
            data->elements.pushBack(record);
        }
    }
    data->mapName = reader.text("mapName");
    data->serverTime = reader.time("serverTime");
    data->curTime = reader.number("curTime");
    return reader.ok() ? data : nullptr;
}

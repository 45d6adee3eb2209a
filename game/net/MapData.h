#pragma once
// The map answer's record: the host's match time, the map file's name, the host's clock when it
// wrote the answer and the records of every element of its world. Main thread only.
#include <cstdint>
#include <string>

#include "game/net/ElementData.h"
#include "rapidjson/fwd.h"
#include "tern/base/Ref.h"
#include "tern/base/Vector.h"

class MapData : public tern::Ref {
public:
    static MapData* create();

    std::string toString() const;
    static MapData* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v("curTime", curTime);
        v("mapName", mapName);
        v.time("serverTime", serverTime);
        v("elements", elements);
    }

    float curTime = -1.0f;    // seconds
    int64_t serverTime = -1;  // ms on the sender's clock
    tern::Vector<ElementData*> elements;
    std::string mapName;
};

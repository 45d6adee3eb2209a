#pragma once
// A host command that carries one record as "data" after its apply time and its name: a new
// element, a fire start or stop, a weapon update. Main thread only.
#include <cstdint>
#include <string>

#include "game/net/WireMessage.h"

template <class Record>
class TimedRecordCommand : public RecordMessage<Record> {
public:
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v.record("data", *this);
    }

    int64_t applyTime = 0;
};

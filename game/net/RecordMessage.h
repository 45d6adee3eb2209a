#pragma once
// A wire message that carries a record holds it retained through the virtual pair getData/setData,
// and releases it when it goes.
#include "game/base/RetainedSetter.h"
#include "tern/base/Ref.h"

template <class Record>
class RecordMessage : public tern::Ref {
public:
    ~RecordMessage() override { setData(nullptr); }

    virtual Record* getData() const { return _data; }
    // Retains the new record before releasing the old one; the record already held changes nothing.
    virtual void setData(Record* data) { game::setRetained(_data, data); }

private:
    Record* _data = nullptr;
};

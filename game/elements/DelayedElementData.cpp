#include "game/elements/DelayedElementData.h"

#include "game/net/ElementData.h"
#include "tern/base/Create.h"

DelayedElementData* DelayedElementData::create() {
    return tern::autoreleasedOrNull(new DelayedElementData(), true);
}

DelayedElementData::~DelayedElementData() { setData(nullptr); }

void DelayedElementData::setData(ElementData* data) {
    if (data == _data) return;
    if (data) data->retain();
    if (_data) _data->release();
    _data = data;
}

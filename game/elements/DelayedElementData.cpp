/*
 * Holds an element record together with its delay, retaining the record for as long as the holder
 * lives.
 */
#include "game/elements/DelayedElementData.h"

#include "game/base/RetainedSetter.h"
#include "game/net/ElementData.h"
#include "tern/base/Create.h"

DelayedElementData* DelayedElementData::create() { return tern::autoreleasedOrNull(new DelayedElementData(), true); }

// Setting null releases the held record.
DelayedElementData::~DelayedElementData() { setData(nullptr); }

void DelayedElementData::setData(ElementData* data) { game::setRetained(_data, data); }
